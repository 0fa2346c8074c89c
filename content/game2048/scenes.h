// The 2048 scenes: "2048" with instant moves and "2048timed" with moves that step cell by cell.
#pragma once

#include <string>

#include "platform/scene.h"

namespace content::game2048 {
/// Builds the 2048 scene; `delay` above 0 animates moves one cell per `delay` seconds.
void build(float delay);
void addScenes(gp::SceneList& list);
/// What the main menu's tile shows: the best score ("512 best").
std::string progress();
}  // namespace content::game2048
