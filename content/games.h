// Each game adds its scenes to the app's scene list through one function of its own.
#pragma once

#include "platform/scene.h"

namespace content {
void addDemoScenes(gp::SceneList& list);    // content/demo/
void addPipeScenes(gp::SceneList& list);    // content/pipe/
void add2048Scenes(gp::SceneList& list);    // content/game2048/
void addBarrelScenes(gp::SceneList& list);  // content/barrel/
}  // namespace content
