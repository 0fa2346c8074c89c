// Every deal of the sliding boards can be slid home.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "games/sliding/board.h"
#include "platform/core/random.h"
#include "platform/host/headless.h"

namespace {

/// The classic rule, counted apart from the board's own test: with the empty cell home in the
/// last cell, a deal can be solved exactly when its tiles' order has an even number of
/// inversions.
bool evenInversions(const std::vector<int>& order) {
    int inversions = 0;
    for (size_t i = 0; i < order.size(); ++i)
        for (size_t j = i + 1; j < order.size(); ++j)
            if (order[i] > order[j]) ++inversions;
    return inversions % 2 == 0;
}

TEST(SlidingDeal, TenThousandSeededDealsOfEachBoardCanAllBeSolved) {
    for (int side : {4, 3}) {
        SCOPED_TRACE(side);
        const int tiles = side * side - 1;
        gp::HeadlessHost host;
        gp::GameObject* board = gp::createObject("board");
        gp::GameObject* markers = gp::createObject("slots");
        std::vector<gp::Transform*> slots;
        for (int i = 0; i < tiles; ++i) {
            gp::vec3 at{1.f + 1.65f * (i % side), 1.f + 1.65f * (side - 1 - i / side), 0};
            gp::createObject("tile", &board->transform())->transform().setPosition(at);
            gp::GameObject* m = gp::createObject(std::to_string(i), &markers->transform());
            m->transform().setPosition(at);
            slots.push_back(&m->transform());
        }
        int raw = 0, mended = 0;
        for (int seed = 1; seed <= 10000; ++seed) {
            for (int i = 0; i < tiles; ++i) slots[static_cast<size_t>(i)]->setSiblingIndex(i);
            gp::Random::seed(static_cast<uint64_t>(seed));
            for (int pass = 0; pass < tiles; ++pass)
                markers->transform().child(0)->setSiblingIndex(gp::Random::range(0, tiles));
            std::vector<int> order;
            for (int i = 0; i < tiles; ++i)
                order.push_back(std::stoi(markers->transform().child(i)->gameObject()->name));
            if (!evenInversions(order)) ++raw;

            for (int i = 0; i < tiles; ++i) slots[static_cast<size_t>(i)]->setSiblingIndex(i);
            gp::Random::seed(static_cast<uint64_t>(seed));
            games::sliding::dealMarkers(board->transform(), markers->transform(), tiles);
            std::vector<int> dealt;
            for (int i = 0; i < tiles; ++i)
                dealt.push_back(std::stoi(markers->transform().child(i)->gameObject()->name));
            if (!evenInversions(dealt)) ++mended;
            // Every deal is the plain shuffle, with the last two crossed only when it had to be.
            if (evenInversions(order)) {
                ASSERT_EQ(dealt, order) << "seed " << seed;
            } else {
                std::swap(order[static_cast<size_t>(tiles - 2)],
                          order[static_cast<size_t>(tiles - 1)]);
                ASSERT_EQ(dealt, order) << "seed " << seed;
            }
        }
        EXPECT_GT(raw, 1000) << "the plain shuffle deals unsolvable boards often";
        EXPECT_EQ(mended, 0) << "unsolvable deals left";
    }
}

TEST(SlidingDeal, TheEmptyCellsDistanceCountsWhenTheMarkersCoverItsHome) {
    // A 2 x 2 board: tiles 1, 2, 3 home at top left, top right, bottom left; the empty cell home
    // at bottom right. Markers that cover the empty home leave another cell empty.
    struct Case {
        const char* what;
        std::vector<gp::vec2> markers;  // where tiles 1, 2 and 3 are dealt
        bool solvable;
    };
    const gp::vec2 tl{0, 1}, tr{1, 1}, bl{0, 0}, br{1, 0};
    const Case cases[] = {
        {"solved", {tl, tr, bl}, true},
        {"tile 3 slid right", {tl, tr, br}, true},
        {"tiles 1 and 2 crossed", {tr, tl, bl}, false},
        {"tile 3 moved right without a slide's swap", {tl, bl, br}, false},
        {"one turn of the ring", {tr, br, tl}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gp::HeadlessHost host;
        gp::GameObject* board = gp::createObject("board");
        gp::GameObject* markers = gp::createObject("slots");
        const gp::vec2 homes[] = {tl, tr, bl};
        for (int i = 0; i < 3; ++i) {
            gp::createObject("tile", &board->transform())
                ->transform()
                .setPosition({homes[i].x, homes[i].y, 0});
            gp::createObject("slot", &markers->transform())
                ->transform()
                .setPosition(
                    {c.markers[static_cast<size_t>(i)].x, c.markers[static_cast<size_t>(i)].y, 0});
        }
        EXPECT_EQ(games::sliding::dealSolvable(board->transform(), markers->transform(), 3),
                  c.solvable);
    }
}

}  // namespace
