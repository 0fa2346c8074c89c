// Sliding boards: the deal, the tiles' flight and colours, the solved check of both variants.
#include <gtest/gtest.h>

#include "fixture.h"
#include "platform/core/prefs.h"

namespace {

using namespace slidingtest;

template <class V>
class SlidingBoard : public ::testing::Test {};
using Variants = ::testing::Types<Normal, Easy>;
TYPED_TEST_SUITE(SlidingBoard, Variants);

TYPED_TEST(SlidingBoard, AnUnshuffledDealPutsEveryTileHomeAndTheFirstReleaseShowsThePanel) {
    Board<TypeParam> b;
    b.scriptIdentityDeal();
    b.host.stepSeconds(0.5);
    // In flight the targets are still zero, which is no tile's home.
    for (int i = 0; i < b.tiles; ++i) {
        EXPECT_EQ(b.spriteOf(i), kAway) << "tile " << i + 1;
        EXPECT_EQ(b.numberOf(i), kAwayText) << "tile " << i + 1;
    }
    EXPECT_EQ(gp::Random::scriptedLeft(), 0u) << "the deal takes one draw a tile";
    b.settle();
    for (int i = 0; i < b.tiles; ++i) {
        EXPECT_EQ(b.spriteOf(i), kHome) << "tile " << i + 1;
        EXPECT_EQ(b.numberOf(i), kHomeText) << "tile " << i + 1;
        EXPECT_EQ(b.tile[i]->transform().localScale(), gp::vec3(1.55f));
    }
    EXPECT_FALSE(b.panelShown()) << "the check waits for a release";
    b.releaseAside();
    EXPECT_TRUE(b.panelShown());
}

TYPED_TEST(SlidingBoard, ColoursFollowTheTargetNotThePlaceReached) {
    Board<TypeParam> b;
    b.scriptIdentityDeal();
    b.settle();
    const int side = b.side, moved = b.tiles - 1;  // left of the empty cell, at home
    b.host.press(b.screenOf(cellAt(side - 1, side - 2, side)));
    b.host.step(2);
    auto* t = b.tile[moved].get();
    EXPECT_EQ(t->targetPosition, cellAt(side - 1, side - 1, side));
    EXPECT_GT(glm::distance(t->transform().position(), t->targetPosition), 0.01f)
        << "still gliding";
    EXPECT_EQ(b.spriteOf(moved), kAway);
    EXPECT_EQ(b.numberOf(moved), kAwayText);
    // Tapped again while it glides, it swaps straight back and is home again at once.
    b.host.release();
    b.host.step();
    b.tapCell(side - 1, side - 1);
    EXPECT_EQ(t->targetPosition, cellAt(side - 1, side - 2, side));
    EXPECT_EQ(b.spriteOf(moved), kHome);
    EXPECT_EQ(b.empty->transform().position(), cellAt(side - 1, side - 1, side));
}

TYPED_TEST(SlidingBoard, AShuffledDealSendsTileIToTheIthMarker) {
    Board<TypeParam> b;
    // The first pass moves the first marker one place on; every other pass keeps the order.
    // That leaves tiles 1 and 2 crossed, a deal that cannot be slid home, so the last two
    // markers cross as well.
    b.host.script({1});
    for (int i = 1; i < b.tiles; ++i) b.host.script({0});
    b.settle();
    std::vector<int> expected(static_cast<size_t>(b.tiles));
    for (int i = 0; i < b.tiles; ++i) expected[static_cast<size_t>(i)] = i;
    std::swap(expected[0], expected[1]);
    std::swap(expected[static_cast<size_t>(b.tiles - 2)],
              expected[static_cast<size_t>(b.tiles - 1)]);
    for (int i = 0; i < b.tiles; ++i) {
        int cell = expected[static_cast<size_t>(i)];
        EXPECT_EQ(b.tile[i]->targetPosition, cellAt(cell / b.side, cell % b.side, b.side))
            << "tile " << i + 1;
        EXPECT_EQ(b.spriteOf(i), cell == i ? kHome : kAway) << "tile " << i + 1;
    }
    b.releaseAside();
    EXPECT_FALSE(b.panelShown());
}

TEST(SlidingSolve, TheEasyBoardLocksAndCountsOnceTheNormalBoardShowsItsPanelAtEveryRelease) {
    {
        Board<Easy> b;
        b.scriptIdentityDeal();
        b.settle();
        b.releaseAside();
        ASSERT_TRUE(b.panelShown());
        EXPECT_EQ(gp::Prefs::getInt("123"), 1);
        b.releaseAside();
        EXPECT_EQ(gp::Prefs::getInt("123"), 1) << "no second count while the panel shows";
        b.tapCell(2, 1);  // next to the empty cell, but the tiles are locked
        EXPECT_EQ(b.tile[7]->targetPosition, cellAt(2, 1, 3));
        for (auto& t : b.tile)
            EXPECT_FALSE(t->template getComponent<gp::BoxCollider2D>()->enabled());
    }
    {
        Board<Normal> b;
        b.scriptIdentityDeal();
        b.settle();
        b.releaseAside();
        ASSERT_TRUE(b.panelShown());
        b.panel->setActive(false);
        b.releaseAside();
        EXPECT_TRUE(b.panelShown()) << "shown again at the next release";
        EXPECT_EQ(gp::Prefs::getInt("123"), 0);
        b.tapCell(3, 2);
        EXPECT_EQ(b.tile[14]->targetPosition, cellAt(3, 3, 4)) << "the solved board still plays";
    }
}

}  // namespace
