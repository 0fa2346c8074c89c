// The level menus' marks of solved levels and the win panels that set them (shell/progress.h
// keeps the flags).
#pragma once

#include <string>
#include <vector>

#include "platform/media/ui.h"
#include "platform/scene.h"

namespace content {

/// A tick badge in the button's top right corner when `scene` is solved; nothing otherwise.
void markIfSolved(gp::Button* button, const std::string& scene);
/// Marks the buttons under a level menu's grid: child k stands for scenes[k].
void markSolvedButtons(gp::Transform* grid, const std::vector<std::string>& scenes);
/// Makes the win panel mark `scene` solved whenever it shows.
void markSolvedOnWin(gp::GameObject* winPanel, const std::string& scene);
/// The main menu tile's line for levels solved ("3 levels solved"), empty before the first.
std::string solvedText(const std::vector<std::string>& scenes);

}  // namespace content
