// The barrel hit scenes: twelve levels ("barrel1" ...) and their select ("barrelmenu").
#pragma once

#include <string>

#include "platform/scene.h"

namespace content::barrel {
void addScenes(gp::SceneList& list);
/// What the main menu's tile shows: the levels the level select marks as finished.
std::string progress();
}  // namespace content::barrel
