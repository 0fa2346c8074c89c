// The shell's scenes: the start scene and the picture games' chain of menus (the main menu is
// built from the game table, content/game_table.h).
#pragma once

#include "platform/scene.h"

namespace content {
void buildStartScene();
/// "menu" (the picture games), "submenu" and "subsubmenu" (the word pictures in two pages), each
/// with its way up and back to the main menu.
void buildPictureMenu(const char* sceneName);
/// A menu whose game has not arrived yet: its name, a note and the way back.
void buildPlaceholder(const char* sceneName);
}  // namespace content
