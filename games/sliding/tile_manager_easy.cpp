// The easy sliding board.
#include "games/sliding/tile_manager_easy.h"

#include "games/sliding/board.h"
#include "platform/core/prefs.h"

namespace games::sliding {

namespace {
constexpr int kTiles = 8;
}

void TileManagerEasy::start() {
    startBoard(transform(), g.get(), kTiles);
}

void TileManagerEasy::lateUpdate() {
    if (!gp::input().pointerUp()) return;
    gp::GameObject* panel = winPanl.get();
    // The tiles still stand at home while the panel is open, so without this return each later
    // release would add another 1 to "123".
    if (panel && panel->activeInHierarchy()) return;
    check();
}

void TileManagerEasy::check() {
    if (countAtHome(transform(), c) != kTiles) return;
    // Turning off the colliders locks the solved board; a child without one is skipped.
    for (int i = 0; i < transform().childCount(); ++i)
        if (auto* box = transform().child(i)->gameObject()->getComponent<gp::BoxCollider2D>())
            box->setEnabled(false);
    gp::Prefs::setInt("123", gp::Prefs::getInt("123") + 1);
    if (gp::GameObject* panel = winPanl.get()) panel->setActive(true);
}

}  // namespace games::sliding
