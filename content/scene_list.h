// The scene lists of the apps: the default gamepack list (build index = position).
#pragma once

#include "platform/scene.h"

namespace content {
gp::SceneList gamepackScenes();
}
