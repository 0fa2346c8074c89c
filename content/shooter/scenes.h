// The shooter's scenes: "shooter1" ... "shooter3", then the level select "shootermenu".
#pragma once

#include <string>

#include "platform/scene.h"

namespace content::shooter {
void addScenes(gp::SceneList& list);
/// Level n's scene name ("shooter2").
std::string levelScene(int n);
/// The main menu tile's line: levels cleared ("2 levels solved"), empty before the first.
std::string progress();
}  // namespace content::shooter
