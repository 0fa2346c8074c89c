// The normal sliding board.
#include "games/sliding/tile_manager.h"

#include "games/sliding/board.h"

namespace games::sliding {

namespace {
constexpr int kTiles = 15;
}

void TileManager::start() {
    startBoard(transform(), g.get(), kTiles);
}

void TileManager::lateUpdate() {
    if (gp::input().pointerUp()) check();
}

void TileManager::check() {
    // Colour follows a tile's target cell, not its position, so the board can count as solved
    // while the last tile still glides home.
    if (countAtHome(transform(), c) != kTiles) return;
    if (gp::GameObject* panel = winPanl.get()) panel->setActive(true);
}

}  // namespace games::sliding
