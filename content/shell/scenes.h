// The shell's scenes: the start scene and the picture games' chain of menus (the main menu is
// built from the game table, content/game_table.h).
#pragma once

#include "platform/scene.h"

namespace content {
void buildStartScene();
/// "menu" (the picture games), "submenu" and "subsubmenu" (the word pictures in two pages), each
/// with its way up and back to the main menu.
void buildPictureMenu(const char* sceneName);
/// "settings": sound and full screen on or off, and resetting all progress behind a confirm.
void buildSettings();
}  // namespace content
