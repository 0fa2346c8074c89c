// The sliding boards' deal, its solvability test and the count of tiles at home.
#include "games/sliding/board.h"

#include <cmath>
#include <limits>
#include <vector>

#include "platform/core/random.h"

namespace games::sliding {
namespace {

// Cells are compared by place; scenes put them on exact grid points, this only absorbs rounding.
constexpr float kSameCell = 1e-3f;

bool sameCell(gp::vec2 a, gp::vec2 b) {
    return std::fabs(a.x - b.x) < kSameCell && std::fabs(a.y - b.y) < kSameCell;
}

int cellOf(const std::vector<gp::vec2>& cells, gp::vec2 p) {
    for (size_t i = 0; i < cells.size(); ++i)
        if (sameCell(cells[i], p)) return static_cast<int>(i);
    return -1;
}

// The smallest gap between two cells along one axis: the grid's step on that axis.
float step(const std::vector<gp::vec2>& cells, int axis) {
    float best = std::numeric_limits<float>::infinity();
    for (size_t i = 0; i < cells.size(); ++i)
        for (size_t j = i + 1; j < cells.size(); ++j) {
            float d = std::fabs(cells[i][axis] - cells[j][axis]);
            if (d >= kSameCell && d < best) best = d;
        }
    return best;
}

int cellsApart(float distance, float gridStep) {
    if (!std::isfinite(gridStep)) return 0;
    return static_cast<int>(std::lround(std::fabs(distance) / gridStep));
}

}  // namespace

bool dealSolvable(const gp::Transform& board, const gp::Transform& markers, int tiles) {
    if (tiles < 2 || board.childCount() < tiles || markers.childCount() < tiles) return true;
    std::vector<gp::vec2> homes, dealt, cells;
    for (int i = 0; i < tiles; ++i) {
        homes.emplace_back(board.child(i)->position());
        dealt.emplace_back(markers.child(i)->position());
    }
    for (gp::vec2 h : homes)
        if (cellOf(cells, h) < 0) cells.push_back(h);
    if (static_cast<int>(cells.size()) != tiles) return true;  // two tiles share a home
    for (gp::vec2 d : dealt)
        if (cellOf(cells, d) < 0) cells.push_back(d);
    // More than one cell outside the homes: the markers are not laid on the tiles' grid.
    if (static_cast<int>(cells.size()) > tiles + 1) return true;

    // The empty cell is the one cell that no home covers, and after the deal the one that no
    // marker covers. When the markers sit exactly on the homes both are the same cell, wherever
    // it is, and only the tiles' order counts.
    const int emptyCell = tiles;
    int emptyHome = emptyCell, emptyDealt = emptyCell;
    gp::vec2 emptyHomeAt{0}, emptyDealtAt{0};
    if (static_cast<int>(cells.size()) == tiles + 1) {
        std::vector<bool> covered(cells.size(), false);
        for (gp::vec2 d : dealt) covered[static_cast<size_t>(cellOf(cells, d))] = true;
        emptyHome = tiles;
        emptyHomeAt = cells[static_cast<size_t>(tiles)];
        emptyDealt = -1;
        for (size_t i = 0; i < cells.size(); ++i)
            if (!covered[i]) emptyDealt = static_cast<int>(i);
        if (emptyDealt < 0) return true;  // two markers share a cell
        emptyDealtAt = cells[static_cast<size_t>(emptyDealt)];
    }

    // Where each cell's home content is dealt to, the empty cell counted as one more tile.
    std::vector<int> to(static_cast<size_t>(tiles + 1), -1);
    for (int i = 0; i < tiles; ++i)
        to[static_cast<size_t>(cellOf(cells, homes[static_cast<size_t>(i)]))] =
            cellOf(cells, dealt[static_cast<size_t>(i)]);
    to[static_cast<size_t>(emptyHome)] = emptyDealt;
    std::vector<bool> seen(to.size(), false);
    for (int t : to) {
        if (t < 0 || seen[static_cast<size_t>(t)]) return true;  // two markers share a cell
        seen[static_cast<size_t>(t)] = true;
    }
    int cycles = 0;
    std::vector<bool> visited(to.size(), false);
    for (size_t start = 0; start < to.size(); ++start) {
        if (visited[start]) continue;
        ++cycles;
        for (size_t k = start; !visited[k]; k = static_cast<size_t>(to[k])) visited[k] = true;
    }
    const int permutationParity = (static_cast<int>(to.size()) - cycles) % 2;
    const int distanceParity = (cellsApart(emptyDealtAt.x - emptyHomeAt.x, step(cells, 0)) +
                                cellsApart(emptyDealtAt.y - emptyHomeAt.y, step(cells, 1))) %
                               2;
    return permutationParity == distanceParity;
}

void dealMarkers(gp::Transform& board, gp::Transform& markers, int tiles) {
    if (markers.childCount() == 0) {
        gp::Log::error("sliding board " + board.gameObject()->name + ": no slot markers to deal");
        return;
    }
    for (int pass = 0; pass < tiles; ++pass)
        markers.child(0)->setSiblingIndex(gp::Random::range(0, tiles));
    // Half of all deals cannot be slid home; one more swap of two tiles turns such a deal into
    // one that can.
    if (tiles >= 2 && markers.childCount() >= tiles && !dealSolvable(board, markers, tiles))
        markers.child(tiles - 1)->setSiblingIndex(tiles - 2);
}

void startBoard(gp::Transform& board, gp::GameObject* markers, int tiles) {
    if (markers)
        dealMarkers(board, markers->transform(), tiles);
    else
        gp::Log::error("sliding board " + board.gameObject()->name +
                       ": g, the slot marker object, is not set; the tiles stay home");
    for (int i = 0; i < board.childCount(); ++i) board.child(i)->gameObject()->setActive(true);
}

uint8_t countAtHome(const gp::Transform& board, gp::Color c) {
    uint8_t count = 0;
    for (int i = 0; i < board.childCount(); ++i) {
        auto* s = board.child(i)->gameObject()->getComponent<gp::SpriteRenderer>();
        if (s && s->enabled() && s->color == c) ++count;
    }
    return count;
}

gp::Routine shrinkIntro(gp::Ref<gp::GameObject> intro, gp::Ref<gp::GameObject> board) {
    co_await gp::wait(2);
    for (int i = 0; intro && i < intro->transform().childCount(); ++i) {
        gp::Tween::scale(*intro->transform().child(i), 0.f, 0.1f);
        co_await gp::wait(0.05);
    }
    co_await gp::wait(1);
    if (gp::GameObject* b = board.get())
        b->setActive(true);
    else
        gp::Log::error("sliding intro: g, the board to show, is not set");
    if (gp::GameObject* self = intro.get()) self->setActive(false);
}

gp::Text* tileNumber(gp::Transform& tile) {
    gp::Transform* holder = tile.child(0);
    gp::Transform* number = holder ? holder->child(0) : nullptr;
    return number ? number->gameObject()->getComponent<gp::Text>() : nullptr;
}

}  // namespace games::sliding
