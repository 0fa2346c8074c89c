// The shell's scenes: the start scene and the placeholder menus (the main menu is built from the
// game table, content/game_table.h).
#pragma once

#include "platform/scene.h"

namespace content {
void buildStartScene();
/// A placeholder menu screen: a title, a note, buttons to other scenes and a way back.
void buildPlaceholder(const char* sceneName);
}  // namespace content
