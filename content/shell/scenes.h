// The shell's scenes: the start scene and the picture games' chain of menus (the main menu is
// built from the game table, content/game_table.h).
#pragma once

#include "content/ui_kit.h"
#include "platform/scene.h"

namespace content {
/// When progress is not being saved this run (another gamepack holds the data folder, or it
/// cannot be written), a banner at `place` in `parent` that says so, named "StoreNotice";
/// otherwise nothing. True when the banner was made.
bool storeNoticeBanner(gp::Transform* parent, const kit::Place& place);
void buildStartScene();
/// "menu" (the picture games), "submenu" and "subsubmenu" (the word pictures in two pages), each
/// with its way up and back to the main menu.
void buildPictureMenu(const char* sceneName);
/// "settings": sound and full screen on or off, and resetting all progress behind a confirm.
void buildSettings();
}  // namespace content
