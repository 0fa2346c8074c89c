// Ant bodies: segment followers, stepping feet, leg lines and the flip-book.
#include <gtest/gtest.h>

#include "games/ants/body_parts.h"
#include "games/ants/feet.h"
#include "games/ants/followers.h"
#include "platform/host/headless.h"
#include "platform/media/render_data.h"

namespace {

using namespace games::ants;

// The parent is attached before the position is set, and setPosition takes world coordinates, so
// an anchor or target is written where it stands in the world even when it is a child.
gp::GameObject* at(const std::string& name, gp::vec3 p, gp::Transform* parent = nullptr) {
    auto* o = gp::createObject(name, parent);
    o->transform().setPosition(p);
    return o;
}

// Only feet made here carry a line renderer. The falo1 and moveLegs tests need it because they
// read leg lines back, while the antFootSteps test makes its feet with plain at calls.
gp::GameObject* foot(const std::string& name, gp::vec3 p) {
    auto* o = at(name, p);
    o->addComponent<gp::LineRenderer>();
    return o;
}

// The segment shares its leader's spot but not its 90 degree rotation, so a turn made without any
// movement would show up at once. The position is copied in the same frame, while the rotation
// closes only a fraction of the gap.
TEST(SegmentFollow, FaloStandsOnItsLeaderAndTurnsOnlyWhenTheLeaderHasMoved) {
    gp::HeadlessHost host;
    gp::GameObject* leader = nullptr;
    falo* f = nullptr;
    host.run([&] {
        leader = at("leader", {1, 2, 0});
        leader->transform().setEulerAngles({0, 0, 90});
        f = at("segment", {1, 2, 0})->addComponent<falo>();
        f->plyr = leader;
    });
    host.step(10);
    EXPECT_EQ(f->transform().position(), gp::vec3(1, 2, 0));
    EXPECT_EQ(f->dis, 0);
    EXPECT_NEAR(f->transform().eulerAngles().z, 0, 1e-4) << "a still leader is not followed";
    // A move of one unit gives the distance that drives the turn. With a distance of 0 the
    // fraction was 0, which is why ten frames left the angle alone.
    leader->transform().setPosition({1, 3, 0});
    host.step(1);
    EXPECT_EQ(f->transform().position(), gp::vec3(1, 3, 0));
    // t = 1/60 * 1 / 0.2 * 1.01 of the way to 90 degrees.
    EXPECT_NEAR(f->transform().eulerAngles().z, 90 * (1.f / 60 / 0.2f * 1.01f), 0.05f);
}

// Two distances show both ends of the glide: 2 units closes in a single frame, while 0.02 units
// barely moves. The position uses ten times the follow factor, so the cap of a half on the factor
// does not by itself prevent overshoot.
TEST(SegmentFollow, TheFactorStopsAtAHalfAndAFarFalo1LandsOnItsLeader) {
    gp::HeadlessHost host;
    gp::GameObject* leader = nullptr;
    falo1* f = nullptr;
    host.run([&] {
        leader = at("leader", {3, 0, 0});
        f = at("segment", {1, 0, 0})->addComponent<falo1>();
        f->plyr = leader;
    });
    host.step(1);
    EXPECT_EQ(followFactor(1000, 0.2f, 1.01f), 0.5f);
    EXPECT_NEAR(f->dis, 2, 1e-5);
    // At distance 2 the factor is 1/60 * 2 / 0.2 * 1.01, about 0.168, and ten times that is 1.68.
    // The move must stop at the whole gap, or the segment would land near x = 4.37 instead of 3.
    EXPECT_NEAR(f->transform().position().x, 3, 1e-4);
    leader->transform().setPosition({3.02f, 0, 0});
    host.step(1);
    // Here the factor is about 0.00168, so the segment covers about 1.7 percent of the 0.02 gap
    // and ends near x = 3.00034.
    float t = 1.f / 60 * 0.02f / 0.2f * 1.01f;
    EXPECT_NEAR(f->transform().position().x, 3 + 0.02f * 10 * t, 1e-4) << "a near one lags";
}

TEST(SegmentFollow, Falo1StepsEachFootPastItsOwnDistanceAndDrawsFourLegs) {
    gp::HeadlessHost host;
    falo1* f = nullptr;
    gp::GameObject *front = nullptr, *back = nullptr, *frontStamp = nullptr, *backStamp = nullptr;
    gp::GameObject *rfStart = nullptr, *lbStart = nullptr;
    host.run([&] {
        // The leader stands on the segment, so the body neither moves nor turns and a change in a
        // foot can only come from its stamp.
        auto* leader = at("leader", {0, 0, 0});
        auto* body = at("segment", {0, 0, 0});
        f = body->addComponent<falo1>();
        f->plyr = leader;
        // Both stamps are 0.35 from their feet. Using one distance for both shows that the front
        // and back limits differ, as only the front foot may step.
        frontStamp = at("front stamp", {0.35f, 0, 0});
        backStamp = at("back stamp", {0.35f, 1, 0});
        front = foot("front foot", {0, 0, 0});
        // Each left foot hangs under the right foot at the other end of the body, so a diagonal
        // pair steps together. The child moves from x = -0.3 to 0.05 when the front foot moves by
        // 0.35.
        foot("left back foot", {-0.3f, 1, 0})->transform().setParent(&front->transform());
        back = foot("back foot", {0, 1, 0});
        foot("left front foot", {-0.3f, 0, 0})->transform().setParent(&back->transform());
        rfStart = at("front start", {0.1f, 0, 0});
        lbStart = at("back start", {0.1f, 0.8f, 0});
        f->rleg_f = front;
        f->rleg_b = back;
        f->rlegstamp_f = frontStamp;
        f->rlegstamp_b = backStamp;
        f->rflegStart = rfStart;
        f->lblegStart = lbStart;
    });
    host.step(1);
    EXPECT_EQ(front->transform().position(), gp::vec3(0.35f, 0, 0)) << "0.35 is past 0.3";
    EXPECT_EQ(back->transform().position(), gp::vec3(0, 1, 0)) << "0.35 is within 0.4";
    EXPECT_NEAR(front->transform().child(0)->position().x, 0.05f, 1e-5)
        << "its pair foot goes with it";
    // The lines are read after one more frame, when the front foot already rests on its stamp, so
    // the expected end is 0.35 and not the old 0.
    host.step(1);
    ASSERT_TRUE(f->rf && f->lb && f->rb && f->lf);
    // Point order matters in these checks: this line is expected from the leg start to the foot,
    // the next one from the foot to the leg start. The two after it end on the same two start
    // objects, so the left legs share them with the right.
    EXPECT_EQ(f->rf->points, (std::vector<gp::vec3>{{0.1f, 0, 0}, {0.35f, 0, 0}}));
    EXPECT_EQ(f->rb->points, (std::vector<gp::vec3>{{0, 1, 0}, {0.1f, 0.8f, 0}}));
    EXPECT_EQ(f->lb->points[1], gp::vec3(0.1f, 0.8f, 0));
    EXPECT_EQ(f->lf->points[1], gp::vec3(0.1f, 0, 0));
}

// Unequal first thresholds keep the feet from stepping in the same frame. Once one has stepped,
// both limits are 0.3 and the offset between the feet keeps them alternating.
TEST(FootSteps, FeetOnTheirAnchorsGetTheTwoThresholdsInDrawnOrderThenStayAtThreeTenths) {
    for (int draw : {0, 1}) {
        gp::HeadlessHost host;
        antFootSteps* steps = nullptr;
        gp::GameObject *right = nullptr, *left = nullptr;
        host.run([&] {
            auto* o = at("body", {0, 0, 0});
            // The anchors are children of the body and move with it, while the feet have no parent
            // and stay behind. That growing gap is what triggers a step.
            at("right anchor", {0.2f, 0, 0}, &o->transform());
            at("left anchor", {-0.2f, 0, 0}, &o->transform());
            right = at("right foot", {0.2f, 0, 0});
            left = at("left foot", {-0.2f, 0, 0});
            steps = o->addComponent<antFootSteps>();
            steps->rf = right;
            steps->lf = left;
        });
        // Both scripted draws hold the same value, so the outcome depends on that value and not on
        // how many of the two are used.
        host.script({static_cast<double>(draw), static_cast<double>(draw)});
        host.step(1);
        float first = draw == 1 ? 0.3f : 0.15f, second = draw == 1 ? 0.15f : 0.3f;
        EXPECT_EQ(steps->d1, first) << draw;
        EXPECT_EQ(steps->d2, second) << draw;
        // Both feet 0.2 behind: only the foot with the short threshold steps.
        steps->transform().setPosition({0, -0.2f, 0});
        host.step(1);
        // A foot is at y = 0 if it stayed and at -0.2 if it stepped, so -0.1 separates the two
        // cases.
        bool rightStepped = right->transform().position().y < -0.1f;
        bool leftStepped = left->transform().position().y < -0.1f;
        EXPECT_EQ(rightStepped, draw == 0) << draw;
        EXPECT_EQ(leftStepped, draw == 1) << draw;
        // Were the short limit of 0.15 kept, the foot that had just stepped would step again at
        // the next move, where it is 0.2 behind.
        EXPECT_EQ(steps->d1, 0.3f);
        EXPECT_EQ(steps->d2, 0.3f);
        // Now the other foot is 0.4 behind and steps; the first is 0.2 behind and waits.
        steps->transform().setPosition({0, -0.4f, 0});
        host.step(1);
        EXPECT_NEAR(right->transform().position().y, draw == 0 ? -0.2f : -0.4f, 1e-5) << draw;
        EXPECT_NEAR(left->transform().position().y, draw == 1 ? -0.2f : -0.4f, 1e-5) << draw;
        EXPECT_EQ(steps->d1, 0.3f);
        EXPECT_EQ(steps->d2, 0.3f);
    }
}

TEST(MoveLegs, AFootLowerThanItsAnchorGoesToTargetZeroLevelOrHigherToTargetOne) {
    // The foot sits 0.05 below, level with and 0.05 above its anchor. Target 0 lies 0.1 above the
    // anchor and target 1 lies 0.1 below, so a low foot swings up and a high one swings down, with
    // a tie going to target 1.
    struct Case {
        float footY;
        float wantY;
    } cases[] = {{-0.05f, 0.1f}, {0, -0.1f}, {0.05f, -0.1f}};
    for (const Case& c : cases) {
        gp::HeadlessHost host;
        moveLegs* legs = nullptr;
        gp::GameObject *right = nullptr, *left = nullptr;
        host.run([&] {
            auto* o = at("body", {0, 0, 0});
            auto* a0 = at("right anchor", {0.3f, 0, 0}, &o->transform());
            at("target 0", {0.3f, 0.1f, 0}, &a0->transform());
            at("target 1", {0.3f, -0.1f, 0}, &a0->transform());
            auto* a1 = at("left anchor", {-0.3f, 0, 0}, &o->transform());
            at("target 0", {-0.3f, 0.1f, 0}, &a1->transform());
            at("target 1", {-0.3f, -0.1f, 0}, &a1->transform());
            right = foot("right foot", {0.6f, c.footY, 0});
            // The left foot is the control in each case: it is too close to its anchor to step, so
            // it must keep its exact position while the right one moves.
            left = foot("left foot", {-0.55f, 0, 0});
            legs = o->addComponent<moveLegs>();
            legs->right_f_leg = right;
            legs->left_f_leg = left;
        });
        host.step(1);
        EXPECT_NEAR(right->transform().position().y, c.wantY, 1e-6) << c.footY;
        EXPECT_NEAR(right->transform().position().x, 0.3f, 1e-6);
        EXPECT_EQ(left->transform().position(), gp::vec3(-0.55f, 0, 0)) << "0.25 is within 0.3";
        ASSERT_TRUE(legs->rf);
        EXPECT_EQ(legs->rf->points[0], gp::vec3(0, 0, 0));
        EXPECT_EQ(legs->rf->points[1], gp::vec3(0.6f, c.footY, 0)) << "drawn before the step";
    }
}

TEST(FlipBook, PausesTenFramesThenShowsTheNextChildEachFrameAndASingleChildStaysShown) {
    gp::HeadlessHost host;
    gp::GameObject *book = nullptr, *single = nullptr;
    host.run([&] {
        book = at("book", {0, 0, 0});
        for (int k = 0; k < 3; ++k) at("page", {0, 0, 0}, &book->transform());
        book->addComponent<antra>();
        single = at("single", {0, 0, 0});
        // This page starts hidden, so finding it shown later proves that the component turned it
        // on.
        at("page", {0, 0, 0}, &single->transform())->setActive(false);
        single->addComponent<antra>();
    });
    auto shown = [&](gp::GameObject* o) {
        std::vector<int> on;
        for (int k = 0; k < o->transform().childCount(); ++k)
            if (o->transform().child(k)->gameObject()->activeSelf()) on.push_back(k);
        return on;
    };
    host.step(10);
    EXPECT_EQ(shown(book), (std::vector<int>{0, 1, 2}));
    // Frames 11, 12 and 13 show pages 0, 1 and 2, and frame 14 wraps back to page 0. The pages
    // left on during the pause must be hidden by frame 11.
    for (int frame = 11; frame <= 14; ++frame) {
        host.step(1);
        EXPECT_EQ(shown(book), std::vector<int>{(frame - 11) % 3}) << frame;
    }
    // With one page, the next page is also the one being left. Hiding the old page after showing
    // the next would blank it, and checking each frame up to 300 would catch even a single dark
    // one.
    for (int frame = 15; frame <= 300; ++frame) {
        host.step(1);
        if (frame >= 11) {
            EXPECT_EQ(shown(single), std::vector<int>{0}) << frame;
        }
    }
}

}  // namespace
