// The 2048 scenes: "2048" with instant moves and "2048timed" with moves that step cell by cell.
#pragma once

#include "platform/scene.h"

namespace content {
/// Builds the 2048 scene; `delay` above 0 animates moves one cell per `delay` seconds.
void build2048Scene(float delay);
void add2048Scenes(gp::SceneList& list);
}  // namespace content
