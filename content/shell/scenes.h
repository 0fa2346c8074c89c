// The shell's scenes: the start scene, the main menu and the placeholder menus.
#pragma once

#include "platform/scene.h"

namespace content {
void buildStartScene();
void buildMainMenu();
/// A placeholder menu screen: a title, a note, buttons to other scenes and a way back.
void buildPlaceholder(const char* sceneName);
}  // namespace content
