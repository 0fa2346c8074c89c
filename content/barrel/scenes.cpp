// Scenes of this game (filled in by the game's own work).
#include "content/games.h"

namespace content {
void addBarrelScenes(gp::SceneList&) {}
}  // namespace content
