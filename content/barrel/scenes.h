// The barrel hit scenes: twelve levels ("barrel1" ...) and their select ("barrelmenu").
#pragma once

#include "platform/scene.h"

namespace content::barrel {
void addScenes(gp::SceneList& list);
}  // namespace content::barrel
