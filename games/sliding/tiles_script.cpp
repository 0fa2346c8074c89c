// One tile of the normal sliding board.
#include "games/sliding/tiles_script.h"

#include "games/sliding/tile_manager.h"

namespace games::sliding {

void TilesScript::start() {
    gp::Transform* parent = transform().parent();
    auto* board = parent ? parent->gameObject()->getComponent<TileManager>() : nullptr;
    startTile(*this, board ? board->g.get() : nullptr);
}

void TilesScript::update() {
    followTarget(*this);
}

}  // namespace games::sliding
