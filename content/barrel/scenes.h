// The barrel hit scenes: twelve levels ("barrel1" ...) and their select ("barrelmenu").
#pragma once

#include "platform/scene.h"

namespace content {
void addBarrelScenes(gp::SceneList& list);
}  // namespace content
