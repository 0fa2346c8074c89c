// One tile of the easy sliding board.
#include "games/sliding/tiles_script_easy.h"

#include "games/sliding/tile_manager_easy.h"

namespace games::sliding {

void TilesScriptEasy::start() {
    gp::Transform* parent = transform().parent();
    auto* board = parent ? parent->gameObject()->getComponent<TileManagerEasy>() : nullptr;
    startTile(*this, board ? board->g.get() : nullptr);
}

void TilesScriptEasy::update() {
    followTarget(*this);
}

}  // namespace games::sliding
