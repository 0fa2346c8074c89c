// The demo scene ("demo"): one of every kind of renderer and interface element.
#pragma once

#include "platform/scene.h"

namespace content {
void addDemoScenes(gp::SceneList& list);
}  // namespace content
