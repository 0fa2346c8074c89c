// Taps on the sliding boards: only an orthogonal neighbour of the empty cell moves, and only once
// its flight has ended.
#include <gtest/gtest.h>

#include "fixture.h"

namespace {

using namespace slidingtest;

// Checks which taps swap a tile with the empty cell, on both board sizes. Each test builds a small
// board, scripts a deal that leaves every tile at home, lets the flight end with settle and then
// taps. Results are read from targetPosition and from the empty object's position.
template <class V>
class SlidingTap : public ::testing::Test {};
using Variants = ::testing::Types<Normal, Easy>;
TYPED_TEST_SUITE(SlidingTap, Variants);

TYPED_TEST(SlidingTap, OnlyAnOrthogonalNeighbourOfTheEmptyCellSwaps) {
    constexpr int s = TypeParam::side;
    struct Case {
        const char* what;
        gp::vec3 at;
        // With side 4 the left neighbour is tile 14 and the upper one 11; with side 3 they are 7
        // and 5.
        int swaps;  // the tile that swaps (by home cell), or -1
    };
    const gp::vec3 emptyCell = cellAt(s - 1, s - 1, s);
    const Case cases[] = {
        {"left neighbour", cellAt(s - 1, s - 2, s), s * s - 2},
        {"upper neighbour", cellAt(s - 2, s - 1, s), s * s - 1 - s},
        {"diagonal", cellAt(s - 2, s - 2, s), -1},
        {"two cells away", cellAt(s - 1, s - 3, s), -1},
        {"the empty cell", emptyCell, -1},
        {"beside the board", emptyCell + gp::vec3(kStep, 0, 0), -1},
        {"the gap between two tiles", (cellAt(s - 1, s - 2, s) + cellAt(s - 2, s - 2, s)) * 0.5f,
         -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new board for each case, so an earlier swap cannot move the empty cell.
        Board<TypeParam> b;
        b.scriptIdentityDeal();
        b.settle();
        b.host.tap(b.screenOf(c.at));
        // Every tile is compared, so a tap that also moved a second tile would fail.
        for (int i = 0; i < b.tiles; ++i) {
            gp::vec3 home = cellAt(i / s, i % s, s);
            EXPECT_EQ(b.tile[i]->targetPosition, i == c.swaps ? emptyCell : home)
                << "tile " << i + 1;
        }
        gp::vec3 emptyNow = c.swaps < 0 ? emptyCell : cellAt(c.swaps / s, c.swaps % s, s);
        EXPECT_EQ(b.empty->transform().position(), emptyNow);
    }
}

TYPED_TEST(SlidingTap, ATapDuringTheFlightDoesNothing) {
    constexpr int s = TypeParam::side;
    Board<TypeParam> b;
    b.scriptIdentityDeal();
    b.host.stepSeconds(0.9);
    // The neighbour is nearly home, right under the pointer, but cannot take taps yet.
    b.tapCell(s - 1, s - 2);
    // Letting the flight finish first would expose a tap that was remembered and acted on late.
    b.settle();
    EXPECT_EQ(b.tile[s * s - 2]->targetPosition, cellAt(s - 1, s - 2, s));
    EXPECT_EQ(b.empty->transform().position(), cellAt(s - 1, s - 1, s));
}

TYPED_TEST(SlidingTap, ASwappedTileTargetsTheEmptyCellInThePlaneZeroAndTheEmptyCellTakesItsTarget) {
    constexpr int s = TypeParam::side;
    Options o;
    o.markerZ = 0.4f;
    Board<TypeParam> b(o);
    // Three different depths, 0.4 for the marker, 0.7 for the empty cell and 0 for the result,
    // tell which z each side ends up with.
    b.empty->transform().setPosition(cellAt(s - 1, s - 1, s) + gp::vec3(0, 0, 0.7f));
    b.scriptIdentityDeal();
    b.settle();
    auto* t = b.tile[s * s - 2].get();
    ASSERT_EQ(t->targetPosition.z, 0.4f) << "the flight ends on the marker";
    b.tapCell(s - 1, s - 2);
    gp::vec3 e = cellAt(s - 1, s - 1, s);
    EXPECT_EQ(t->targetPosition, gp::vec3(e.x, e.y, 0));
    EXPECT_EQ(b.empty->transform().position(), cellAt(s - 1, s - 2, s) + gp::vec3(0, 0, 0.4f));
}

}  // namespace
