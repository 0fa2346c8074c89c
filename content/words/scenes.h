// The word grid's scenes: "words", the level menu, and "words1" ... "words51", the levels.
#pragma once

#include <string>

#include "platform/core/maths.h"
#include "platform/scene.h"

namespace content::words {

/// Adds the menu and the 51 levels to a scene list.
void addScenes(gp::SceneList& list);
/// The main menu tile's line: levels solved ("3 levels solved"), empty before the first.
std::string progress();

/// World layout of a level's grid, shared with the tests that play it.
inline constexpr float kCellStep = 1.3f;
inline constexpr gp::vec2 kGridCentre{0, -2.6f};
/// The centre of cell (r, c); row 0 is the top row.
gp::vec3 cellCentre(int row, int col);

}  // namespace content::words
