// The scenery around the throw: followers of the box, the tutorial hand, the cable and the
// pulsing button.
#include "games/bottles/scenery.h"

#include <gtest/gtest.h>

#include <cmath>

#include "fixture.h"
#include "games/bottles/cable_component.h"
#include "games/bottles/finger.h"
#include "games/bottles/pingpong.h"
#include "platform/core/prefs.h"

namespace {

using bottles_test::Throw;
namespace gb = games::bottles;

// Runs small headless scenes and checks what each scenery component leaves behind after a set
// number of frames. Settings that a component may look at when it starts, such as the stored
// counters and the public fields, are filled in before the first step, and stepping the host then
// drives everything. The follower test switches turns through the ball's levelCounter, the hand
// and cable tests go through Prefs, and the button test goes through a click.
TEST(BottlesScenery, FollowersTakeTurnsAtTheBoxPlace) {
    Throw t;
    gp::Ref<gb::mypos> even;
    gp::Ref<gb::mypos1> odd;
    auto* a = gp::createObject("even");
    a->transform().setPosition({5, 5, -50});
    even = a->addComponent<gb::mypos>();
    even->bottle = t.box->gameObject();
    even->sp1 = t.ball->gameObject();
    auto* b = gp::createObject("odd");
    b->transform().setPosition({5, 5, -50});
    odd = b->addComponent<gb::mypos1>();
    odd->bottle = t.box->gameObject();
    odd->sp1 = t.ball->gameObject();
    gp::vec3 first = t.box->transform().position();
    t.host.step(1);
    EXPECT_EQ(a->transform().position(), gp::vec3(0, first.y, first.z));
    EXPECT_EQ(b->transform().position(), gp::vec3(5, 5, -50));
    // Thirty more frames at the same levelCounter leave i at 2, so a follower counts its turn once
    // and not once per frame.
    t.host.step(30);
    EXPECT_EQ(b->transform().position(), gp::vec3(5, 5, -50));
    EXPECT_EQ(even->i, 2);

    // An odd counter hands the turn to the other follower. Moving the box as well shows that the
    // resting one keeps the old place instead of trailing the box.
    t.ball->levelCounter = 1;
    t.box->transform().setPosition({0, 3, 222});
    t.host.step(1);
    EXPECT_EQ(b->transform().position(), gp::vec3(0, 3, 222));
    EXPECT_EQ(a->transform().position(), gp::vec3(0, first.y, first.z));
    EXPECT_EQ(odd->i, 3);
}

// counter is the stored number of runs before the scene starts, shown is whether the hand is still
// active after one frame, and after is the stored number once a run has ended.
struct HandCase {
    int counter;
    bool shown;
    int after;
};

TEST(BottlesHand, RunsToItsExitUntilSixteenRuns) {
    for (HandCase c : {HandCase{0, true, 1}, HandCase{15, true, 16}, HandCase{16, false, 16}}) {
        SCOPED_TRACE(c.counter);
        gp::HeadlessHost host;
        gp::Prefs::setInt(gb::kFingerCounterKey, c.counter);
        gp::Ref<gb::finger> hand;
        host.run([&] {
            auto* canvas = gp::createObject("canvas");
            canvas->addComponent<gp::Canvas>();
            auto* o = gp::createObject("finger", &canvas->transform());
            auto* r = o->addComponent<gp::UiRect>();
            // Both anchors on one corner make the anchored position an offset from that corner, so
            // the exit point below can be compared in canvas units.
            r->anchorMin = r->anchorMax = {0, 0};
            r->setAnchoredPosition({540, 700});
            hand = o->addComponent<gb::finger>();
        });
        host.step(1);
        EXPECT_EQ(hand->gameObject()->activeSelf(), c.shown);
        if (!c.shown) continue;
        host.step(240);
        // One frame above plus 240 here: i goes up by one per frame, and the hand is still running
        // at 241.
        EXPECT_EQ(hand->i, 241);
        EXPECT_TRUE(hand->gameObject()->activeSelf());
        EXPECT_TRUE(host.stepUntil([&] { return !hand->gameObject()->activeSelf(); }, 2000));
        EXPECT_EQ(gp::Prefs::getInt(gb::kFingerCounterKey), c.after);
        gp::vec2 at = hand->getComponent<gp::UiRect>()->anchoredPosition();
        // The exit is measured from the middle of a 1080 by 1920 canvas: (540 + 100, 960 - 100) =
        // (640, 860).
        EXPECT_EQ(at, gp::vec2(1080 / 2 + 100, 1920 / 2 - 100));
    }
}

struct SegmentCase {
    int total;
    float length, perUnit;
    int segments;
};

// A positive total wins over the length, so 5 stays 5. Otherwise the count is length times perUnit
// rounded up: 3.2 * 2 = 6.4 gives 7, and -1 counts as unset, so 1.1 * 3 = 3.3 gives 4.
TEST(BottlesCable, SegmentCount) {
    for (SegmentCase c : {SegmentCase{0, 0.5f, 2, 1}, SegmentCase{0, 3.2f, 2, 7},
                          SegmentCase{5, 3.2f, 2, 5}, SegmentCase{-1, 1.1f, 3, 4}}) {
        EXPECT_EQ(gb::CableComponent::segmentCount(c.total, c.length, c.perUnit), c.segments);
    }
}

/// A cable from the origin to `end`.
struct Cable {
    // Declared first so that it is destroyed last, after the references to objects in its scene.
    gp::HeadlessHost host;
    gp::Ref<gb::CableComponent> cable;
    gp::Ref<gp::GameObject> terms;
    Cable(gp::vec3 end, float length, int segments, int termsValue = 0) {
        // Stored before the scene is built, because the cable decides from it whether to show the
        // terms panel.
        gp::Prefs::setInt(gb::kTermsKey, termsValue);
        host.run([&] {
            terms = gp::createObject("terms");
            auto* e = gp::createObject("end");
            e->transform().setPosition(end);
            cable = gp::createObject("cable")->addComponent<gb::CableComponent>();
            cable->endPoint = e;
            cable->cableLength = length;
            cable->totalSegments = segments;
            cable->solverIterations = 3;
            cable->termspanl = terms;
        });
        host.step(1);
    }
};

TEST(BottlesCable, BuildsItsPointsAndLineAndHidesAcceptedTerms) {
    Cable c({0, 0, 4}, 4, 4, 1);
    // Four segments need five points. Spread evenly over a distance of 4 they lie 1 apart, which
    // puts points[2] at z = 2.
    ASSERT_EQ(c.cable->points.size(), 5u);
    EXPECT_EQ(c.cable->points[2].Position(), gp::vec3(0, 0, 2));
    EXPECT_TRUE(c.cable->points.front().IsBound());
    EXPECT_TRUE(c.cable->points.back().IsBound());
    EXPECT_TRUE(c.cable->points[1].IsFree());
    ASSERT_TRUE(c.cable->line);
    EXPECT_EQ(c.cable->line->positionCount(), 5);
    EXPECT_FALSE(c.terms->activeSelf());
    Cable open({0, 0, 4}, 4, 4, 0);
    EXPECT_TRUE(open.terms->activeSelf());
}

// A length of 4 cannot span a gap of 10, so the constraints can never be met. The bound ends must
// hold their places all the same, and the free points must not be thrown past them.
TEST(BottlesCable, StretchedCableStaysBetweenItsEnds) {
    Cable c({10, 0, 0}, 4, 6);
    c.host.step(300);
    const auto& pts = c.cable->points;
    EXPECT_EQ(pts.front().Position(), gp::vec3(0));
    EXPECT_EQ(pts.back().Position(), gp::vec3(10, 0, 0));
    for (const auto& p : pts) {
        EXPECT_GE(p.Position().x, -0.01f);
        EXPECT_LE(p.Position().x, 10.01f);
        EXPECT_NEAR(p.Position().y, 0, 0.6f);
    }
    EXPECT_EQ(c.cable->line->getPosition(3), pts[3].Position());
}

TEST(BottlesCable, SlackCableHangsAndMeetingPointsStayFinite) {
    // Ends at one place and no length: every point starts on top of its neighbours.
    Cable c({0, 0, 0}, 0, 4);
    c.host.step(120);
    for (const auto& p : c.cable->points) {
        // Normalising the zero distance between two coincident points would give NaN, which would
        // then spread along the cable.
        EXPECT_TRUE(std::isfinite(p.Position().x) && std::isfinite(p.Position().y) &&
                    std::isfinite(p.Position().z));
    }
    Cable slack({4, 0, 0}, 8, 8);
    slack.host.step(300);
    // points[4] is the middle of nine. With 8 units of cable over a gap of 4 it could hang at most
    // about 3.46 down, sqrt(4 * 4 - 2 * 2), so -1 asks only for a clear sag.
    EXPECT_LT(slack.cable->points[4].Position().y, -1);
}

TEST(BottlesPingpong, PulsesThenAClickClearsTheTextAndHidesTheButton) {
    gp::HeadlessHost host;
    gp::Ref<gb::pingpong> pulse;
    gp::Ref<gp::Text> text;
    host.run([&] {
        auto* canvas = gp::createObject("canvas");
        canvas->addComponent<gp::Canvas>();
        text = gp::createObject("hint", &canvas->transform())->addComponent<gp::Text>();
        text->text = "Drag the ball";
        auto* b = gp::createObject("button", &canvas->transform());
        b->addComponent<gp::Button>();
        pulse = b->addComponent<gb::pingpong>();
        pulse->mytxt = text;
        pulse->initialscale = gp::vec3(1);
        pulse->wantscale = gp::vec3(2);
    });
    pulse->gameObject()->setActive(false);
    pulse->gameObject()->setActive(true);
    auto* button = pulse->getComponent<gp::Button>();
    // Counted after one off-and-on cycle, so a toggle that lost or piled up handlers would change
    // the number.
    EXPECT_EQ(button->onClick.labels().size(), 2u);
    host.frameTime = 0.25f;
    host.step(1);
    float s = pulse->transform().localScale().x;
    // The scale has to have left initialscale after a single quarter-second frame without passing
    // wantscale. The exact point in the pulse is left open.
    EXPECT_GT(s, 1.f);
    EXPECT_LE(s, 2.f);
    button->click();
    EXPECT_EQ(text->text, "");
    EXPECT_FALSE(pulse->gameObject()->activeSelf());
}

}  // namespace
