// The shooter's scenes: "shooter1" ... "shooter3", then the level select "shootermenu".
#pragma once

#include "platform/scene.h"

namespace content::shooter {
void addScenes(gp::SceneList& list);
}
