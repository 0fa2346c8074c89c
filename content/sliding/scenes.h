// The sliding puzzle's scenes: "sliding", the normal 4 x 4 board, and "slidingeasy", the easy
// 3 x 3 board.
#pragma once

#include <string>

#include "platform/core/maths.h"
#include "platform/scene.h"

namespace content::sliding {

/// Adds "sliding" and "slidingeasy" to a scene list.
void addScenes(gp::SceneList& list);
/// What the main menu's tile shows: the easy puzzles solved.
std::string progress();

/// World layout of the boards, shared with the tests that play them.
inline constexpr float kCellStep = 1.65f;
/// The centre of a board's cells (the easy board is where its camera button looks).
inline constexpr gp::vec2 kNormalCentre{0, -1};
inline constexpr gp::vec2 kEasyCentre{0.8f, 0.1f};
/// A cell's centre; row 0 is the top row.
gp::vec3 cellCentre(int side, int row, int col);

}  // namespace content::sliding
