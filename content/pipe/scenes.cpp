// Scenes of this game (filled in by the game's own work).
#include "content/games.h"

namespace content {
void addPipeScenes(gp::SceneList&) {}
}  // namespace content
