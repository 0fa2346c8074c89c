// The demo scene ("demo"): one of every kind of renderer and interface element.
#pragma once

#include "platform/scene.h"

namespace content::demo {
void addScenes(gp::SceneList& list);
}  // namespace content::demo
