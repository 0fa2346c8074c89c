// The sliding boards' intro: the pieces shrink one by one, then the board shows.
#include <gtest/gtest.h>

#include "fixture.h"

namespace {

using namespace slidingtest;

template <class V>
class SlidingIntro : public ::testing::Test {};
using Variants = ::testing::Types<Normal, Easy>;
TYPED_TEST_SUITE(SlidingIntro, Variants);

TYPED_TEST(SlidingIntro, PiecesShrinkOneByOneAndTheBoardShowsAfterTheLast) {
    Options o;
    o.intro = true;
    Board<TypeParam> b(o);
    gp::HeadlessHost& host = b.host;
    host.frameTime = 0.01f;
    const int pieces = b.tiles;
    // 2 s, then 0.05 s a piece, then 1 s: 3.75 s with 15 pieces, 3.4 s with 8.
    const double shows = 2 + 0.05 * pieces + 1;
    auto scaleOf = [&](int i) { return b.intro->transform().child(i)->localScale().x; };
    auto shownAt = [&] { return host.engine().time(); };

    host.stepSeconds(1.99);
    EXPECT_EQ(scaleOf(0), 1.f);
    host.stepSeconds(0.085);  // 2.075 s: two pieces shrinking, the first one further
    EXPECT_GT(scaleOf(0), 0.f);
    EXPECT_LT(scaleOf(0), scaleOf(1));
    EXPECT_LT(scaleOf(1), 1.f);
    EXPECT_EQ(scaleOf(2), 1.f);
    host.stepSeconds(0.05);  // 2.125 s: the first piece is gone
    EXPECT_EQ(scaleOf(0), 0.f);
    EXPECT_GT(scaleOf(2), 0.f);

    ASSERT_TRUE(host.stepUntil([&] { return b.board->gameObject()->activeSelf(); }, 1000));
    EXPECT_NEAR(shownAt(), shows, 0.015);
    EXPECT_FALSE(b.intro->activeSelf());
    for (int i = 0; i < pieces; ++i) EXPECT_EQ(scaleOf(i), 0.f) << "piece " << i;
    // The board starts when shown: the tiles fly and then take taps.
    b.settle();
    for (auto& t : b.tile) EXPECT_TRUE(t->template getComponent<gp::BoxCollider2D>()->enabled());
}

}  // namespace
