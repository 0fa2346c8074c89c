// The word grid board.
#include "games/words/j8i1.h"

#include <algorithm>
#include <cctype>

#include "platform/core/random.h"
#include "platform/core/tween.h"
#include "platform/media/render_data.h"
#include "platform/physics/physics2d.h"

namespace games::words {

// Runs a word puzzle from layout to win. awakeHelp records where each letter belongs, drops the
// empty cells and flies the tiles to scrambled slots; check then compares tiles with the recorded
// places, locks the right ones through checkHelp and starts win once all match. helpChkPos and
// chkString are parallel lists: entry i of both describes the same solved cell, so they must grow
// together.
gp::Ref<j8i1> j8i1::j8i1instance;

namespace {

gp::GameObject* childObject(gp::GameObject* o, int index) {
    if (!o) return nullptr;
    gp::Transform* t = o->transform().child(index);
    return t ? t->gameObject() : nullptr;
}

std::string upper(std::string s) {
    for (char& ch : s) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return s;
}

// The engine's approximate vector equality.
bool samePlace(gp::vec3 a, gp::vec3 b) {
    return glm::distance(a, b) < 0.00001f;
}

}  // namespace

gp::GameObject* letterHolder(gp::GameObject* tile) {
    return childObject(tile, 0);
}

void setTileCollider(gp::GameObject* tile, bool on) {
    if (!tile) return;
    if (auto* col = tile->getComponent<gp::BoxCollider2D>()) col->setEnabled(on);
}

gp::Text* letterText(gp::GameObject* tile) {
    gp::GameObject* t = childObject(letterHolder(tile), 0);
    return t ? t->getComponent<gp::Text>() : nullptr;
}

void j8i1::awake() {
    j8i1instance = this;
}

void j8i1::start() {
    gp::GameObject* first = childObject(gameObject(), 0);
    // The first tile's colour stands for an unlocked tile; check locks only tiles that still have
    // it.
    if (auto* sr = first ? first->getComponent<gp::SpriteRenderer>() : nullptr) c = sr->color;
}

// Each wait can outlast the board, so the reference is tested before any member is touched again.
gp::Routine j8i1::awakeHelp() {
    gp::Ref<j8i1> self = this;
    co_await gp::wait(0.5);
    if (!self) co_return;
    gp::Transform& board = transform();
    gp::GameObject* slots = friend_.get();

    // Lay out the letters: each letter tile and its slot go to the front, so the letter tiles end
    // up first in reverse reading order (indices above n still name the same tiles).
    for (int n = 0; n < 49; ++n) {
        // Cells are numbered in reading order: n = 16 is row 2, column 2.
        const std::string& cell = data.cell(n / 7, n % 7);
        if (cell.empty()) continue;
        gp::GameObject* tile = childObject(gameObject(), n);
        if (!tile) continue;
        tile->setActive(true);
        gp::Text* text = letterText(tile);
        if (text) text->text = upper(cell);
        if (gp::GameObject* holder = letterHolder(tile)) holder->setActive(false);
        // Taken before any tile moves, so this is the letter's solved place.
        helpChkPos.push_back(tile->transform().position());
        gp::GameObject* slot = childObject(slots, n);
        if (slot) {
            if (auto* sr = slot->getComponent<gp::SpriteRenderer>()) sr->color = gp::Color::black();
            // Slot and tile move to the front together, which keeps equal child indices paired.
            // Letters in cells 0, 2 and 5 end up in the order 5, 2, 0, while the two lists keep 0,
            // 2, 5; check matches by position, so the difference does no harm.
            slot->transform().setAsFirstSibling();
        }
        chkString.push_back(text ? text->text : upper(cell));
        tile->transform().setAsFirstSibling();
    }

    // Detach the tiles and slots of the empty cells.
    for (int n = board.childCount() - 1; n >= 0; --n) {
        gp::GameObject* tile = childObject(gameObject(), n);
        // Running from the last child down, a detached tile shifts only indices that were already
        // visited.
        if (!tile || tile->activeSelf()) continue;
        if (gp::GameObject* slot = childObject(slots, n))
            slot->transform().setParent(nullptr, true);
        tile->transform().setParent(nullptr, true);
    }

    // Scramble the slots among themselves.
    const int L = static_cast<int>(chkString.size());
    // Takes the front slot L times and puts it back at a random index from 0 to L - 1. A slot may
    // land where it began, so some tiles can start out solved.
    for (int s = 0; s < L; ++s)
        if (gp::GameObject* slot = childObject(slots, 0))
            slot->transform().setSiblingIndex(gp::Random::range(0, L));

    // Reveal: each tile pops up and flies to the place of its scrambled slot.
    for (i = 0; i < L; ++i) {
        gp::GameObject* tile = childObject(gameObject(), i);
        if (!tile) continue;
        if (auto* sr = tile->getComponent<gp::SpriteRenderer>()) sr->setEnabled(true);
        if (gp::GameObject* holder = letterHolder(tile)) holder->setActive(true);
        gp::Tween::punchScale(tile->transform(), {2, 2, 2}, 0.1f, 7, 0);
        if (gp::GameObject* slot = childObject(slots, i))
            gp::Tween::move(tile->transform(), slot->transform().position(), 0.1f);
        // The wait is as long as the move, so the tiles fly one after another; 20 letters take
        // about 2 s.
        co_await gp::wait(0.1);
        if (!self) co_return;
    }

    for (int n = 0; n < board.childCount(); ++n)
        setTileCollider(childObject(gameObject(), n), true);
    // Locks the tiles that the scramble left in their right place.
    check();
    co_await gp::wait(1);
}

// Counts the solved cells in k by trying every tile against every recorded place. All counts start
// over on each call, so a tile locked earlier is counted again.
void j8i1::check() {
    k = 0;
    const int L = static_cast<int>(helpChkPos.size());
    for (i = 0; i < L; ++i) {
        for (j = 0; j < L; ++j) {
            gp::GameObject* tile = childObject(gameObject(), j);
            if (!tile) continue;
            gp::Text* text = letterText(tile);
            if (!samePlace(tile->transform().position(), helpChkPos[static_cast<size_t>(i)]))
                continue;
            // The letter decides, not the tile: two tiles that both show A can trade places and
            // still count.
            if (!text || i >= static_cast<int>(chkString.size()) ||
                text->text != chkString[static_cast<size_t>(i)])
                continue;
            ++k;
            auto* sr = tile->getComponent<gp::SpriteRenderer>();
            // A tile that was recoloured when it was locked is skipped here, so it does not spin
            // again after each later swap.
            if (sr && sr->color == c) startRoutine(checkHelp(tile));
        }
    }
    // A layout without letters gives 0 == 0 and wins at once, which is why win has a branch for
    // zero tiles.
    if (k == L) startRoutine(win());
}

gp::Routine j8i1::checkHelp(gp::Ref<gp::GameObject> g) {
    if (!g) co_return;
    // With its collider off the tile is no longer found by the ray of a later drop, so it cannot
    // be swapped away.
    setTileCollider(g.get(), false);
    if (gp::Text* text = letterText(g.get())) text->color = gp::Color::white();
    if (auto* sr = g->getComponent<gp::SpriteRenderer>()) sr->color = kLockedGreen;
    gp::Tween::punchRotate(g->transform(), {0, 0, 72}, 0.5f, 10, 1);
    co_await gp::wait(0.5);
}

gp::Routine j8i1::win() {
    gp::Ref<j8i1> self = this;
    for (int n = 0; n < transform().childCount(); ++n)
        setTileCollider(childObject(gameObject(), n), false);
    co_await gp::wait(0.1);
    if (!self) co_return;
    const int tiles = transform().childCount();
    for (int n = 0; n < tiles; ++n) startRoutine(winHelp(childObject(gameObject(), n)));
    if (tiles == 0) {
        // No tile is there to show the panel, so the board shows it when a tile would have.
        co_await gp::wait(1.6);
        if (!self) co_return;
        if (winPanl) winPanl->setActive(true);
        // Together with the 1.6 s above this makes the same 5 s as the branch with tiles.
        co_await gp::wait(3.4);
        co_return;
    }
    co_await gp::wait(5);
}

gp::Routine j8i1::winHelp(gp::Ref<gp::GameObject> g) {
    gp::Ref<j8i1> self = this;
    // The random delay staggers the tiles. With the 1.5 s below, each one asks for the panel 1.6
    // to 2 s after its start; the earliest shows it and the rest repeat the same call.
    co_await gp::wait(gp::Random::range(0.1f, 0.5f));
    if (!self) co_return;
    if (g) {
        if (auto* sr = g->getComponent<gp::SpriteRenderer>()) sr->color = kWinCyan;
        if (gp::Text* text = letterText(g.get())) text->color = gp::Color::white();
        gp::Tween::punchScale(g->transform(), {3, 3, 3}, 0.5f, 10, 1);
    }
    // Runs even when the tile is gone, so the panel does not depend on it.
    co_await gp::wait(1.5);
    if (!self) co_return;
    if (winPanl) winPanl->setActive(true);
}

void j8i1::justLoadScene() {
    gp::SceneManager::loadScene(gp::SceneManager::activeSceneIndex());
}

}  // namespace games::words
