// Input phases, pointer delivery to objects, and the random generator's conventions.
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <vector>

#include "platform/core/camera.h"
#include "platform/host/headless.h"

namespace {

// Follows a touch, the pointer and a key through their phases frame by frame. A finger's changes
// are let out one a frame, so a press and lift sent together still give game code a Began frame to
// see.
TEST(Input, TouchPhasesStepOneChangeAFrame) {
    gp::HeadlessHost host;
    host.run([] {});
    auto& in = host.engine().input();
    host.touch(3, gp::TouchPhase::Began, {10, 10});
    host.touch(3, gp::TouchPhase::Ended, {12, 10});  // same frame: the end waits a frame
    host.step();
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touch(0).phase, gp::TouchPhase::Began);
    host.step();
    EXPECT_EQ(in.touch(0).phase, gp::TouchPhase::Ended);
    EXPECT_EQ(in.touch(0).deltaPosition, gp::vec2(2, 0));
    host.step();
    // An ended touch can be read for one frame and is gone in the next.
    EXPECT_EQ(in.touchCount(), 0);

    host.press({5, 5});
    host.step();
    EXPECT_TRUE(in.pointerDown());
    host.step();
    EXPECT_FALSE(in.pointerDown());
    EXPECT_TRUE(in.pointerHeld());
    EXPECT_EQ(in.touch(0).phase, gp::TouchPhase::Stationary);
    host.moveTo({8, 5});
    host.step();
    EXPECT_EQ(in.touch(0).phase, gp::TouchPhase::Moved);
    host.release();
    host.step();
    EXPECT_TRUE(in.pointerUp());
    EXPECT_EQ(in.pointerPosition(), gp::vec2(8, 5));

    host.keyDown(gp::Key::Escape);
    host.step();
    // keyDown holds for the one frame of the press, while key stays true until the key is let go.
    EXPECT_TRUE(in.keyDown(gp::Key::Escape));
    host.step();
    EXPECT_FALSE(in.keyDown(gp::Key::Escape));
    EXPECT_TRUE(in.key(gp::Key::Escape));
    host.keyUp(gp::Key::Escape);
    host.step();
    EXPECT_TRUE(in.keyUp(gp::Key::Escape));
    EXPECT_EQ(gp::keyFromName("back"), gp::Key::Escape);
    EXPECT_EQ(gp::keyName(gp::keyFromName("left")), "left");
}

// Counts the pointer callbacks its object receives, so that a test can tell which object got which
// and how often.
struct Tappable : gp::Component {
    int down = 0, drag = 0, up = 0, asButton = 0;
    void onPointerDown() override { ++down; }
    void onPointerDrag() override { ++drag; }
    void onPointerUp() override { ++up; }
    void onPointerUpAsButton() override { ++asButton; }
    GP_COMPONENT(Tappable, down, drag, up, asButton)
};

// Back and front lie on the same line of sight, and side stands 3 units to the right. With the
// centre at (540, 960) and 100 px a unit, side is at 540 + 3 * 100 = 840 px, where the taps go.
TEST(Input, PointerReachesTheObjectUnderItAndOnlyThatOne) {
    gp::HeadlessHost host;
    host.run([] {
        auto* c = gp::createObject("cam");
        c->tag = "MainCamera";
        c->transform().setPosition({0, 0, -10});
        c->addComponent<gp::Camera>()->orthographicSize = 9.6f;  // 100 px a unit
        // The camera sits at z = -10, so front at z = 0 is 10 units away and back at z = 1 is 11;
        // a press over both goes to front.
        for (auto [name, x, z] :
             {std::tuple{"back", 0.f, 1.f}, {"front", 0.f, 0.f}, {"side", 3.f, 0.f}}) {
            auto* o = gp::createObject(name);
            o->transform().setPosition({x, 0, z});
            o->addComponent<gp::PointerArea2D>();
            o->addComponent<Tappable>();
        }
    });
    auto& e = host.engine();
    auto* front = e.find("front")->getComponent<Tappable>();
    auto* back = e.find("back")->getComponent<Tappable>();
    auto* side = e.find("side")->getComponent<Tappable>();
    host.drag({540, 960}, {900, 960}, 4);  // ends over "side"
    EXPECT_EQ(front->down, 1);
    EXPECT_EQ(back->down, 0);  // the nearer one takes it
    EXPECT_EQ(front->drag, 4);
    EXPECT_EQ(front->up, 1);
    EXPECT_EQ(front->asButton, 0);  // released elsewhere
    // The object pressed keeps the gesture to its end, so nothing reaches side from a drag that
    // began on front.
    EXPECT_EQ(side->down + side->up, 0);
    host.tap({840, 960});
    EXPECT_EQ(side->asButton, 1);
    e.find("side")->getComponent<gp::PointerArea2D>()->setEnabled(false);
    host.tap({840, 960});
    EXPECT_EQ(side->down, 1);
}

// Records where the pointer was when each press and release reached it.
struct PressSpot : gp::Component {
    // The position is read inside the callback, where it is the place of the finger that caused
    // it. Outside, it stays with the first finger: power is pressed at (840, 960) while the
    // pointer is at (560, 960).
    std::vector<gp::vec2> downs, ups;
    void onPointerDown() override { downs.push_back(gp::input().pointerPosition()); }
    void onPointerUp() override { ups.push_back(gp::input().pointerPosition()); }
    GP_COMPONENT(PressSpot)
};

// The first finger is the pointer and holds dragged while a second one presses and lifts on power.
// Both fingers deliver a press and a release, but the second gives power no drag and no button
// click.
TEST(Input, ASecondFingerPressesAndReleasesTheObjectUnderIt) {
    gp::HeadlessHost host;
    host.run([] {
        auto* c = gp::createObject("cam");
        c->tag = "MainCamera";
        c->transform().setPosition({0, 0, -10});
        c->addComponent<gp::Camera>()->orthographicSize = 9.6f;  // 100 px a unit
        for (auto [name, x] : {std::pair{"dragged", 0.f}, {"power", 3.f}}) {
            auto* o = gp::createObject(name);
            o->transform().setPosition({x, 0, 0});
            o->addComponent<gp::PointerArea2D>();
            o->addComponent<Tappable>();
            o->addComponent<PressSpot>();
        }
    });
    auto& e = host.engine();
    auto* dragged = e.find("dragged")->getComponent<Tappable>();
    auto* power = e.find("power")->getComponent<Tappable>();
    auto* spot = e.find("power")->getComponent<PressSpot>();
    host.press({540, 960});
    host.step();
    host.touch(1, gp::TouchPhase::Began, {840, 960});  // on "power" while the first finger holds
    host.moveTo({560, 960});
    host.step();
    EXPECT_EQ(power->down, 1);
    EXPECT_EQ(dragged->drag, 1);                                 // the first finger's drag goes on
    EXPECT_EQ(e.input().pointerPosition(), gp::vec2(560, 960));  // the pointer stays with it
    host.touch(1, gp::TouchPhase::Moved, {850, 960});
    host.step();
    EXPECT_EQ(power->drag, 0);  // drags are the pointer's alone
    host.touch(1, gp::TouchPhase::Ended, {850, 960});
    host.step();
    EXPECT_EQ(power->up, 1);
    EXPECT_EQ(power->asButton, 0);
    ASSERT_EQ(spot->downs.size(), 1u);
    ASSERT_EQ(spot->ups.size(), 1u);
    EXPECT_EQ(spot->downs[0], gp::vec2(840, 960));
    EXPECT_EQ(spot->ups[0], gp::vec2(850, 960));
    EXPECT_EQ(dragged->down, 1);
    EXPECT_EQ(dragged->up, 0);
    host.release();
    host.step();
    EXPECT_EQ(dragged->up, 1);
    // A second finger over nothing, and one that is cancelled, press nothing.
    host.touch(2, gp::TouchPhase::Began, {100, 100});
    host.step();
    // The cancel lies over power, so if it counted as a release the sum would go past 2, the one
    // press and one lift from before.
    host.touch(2, gp::TouchPhase::Cancelled, {840, 960});
    host.step();
    EXPECT_EQ(power->down + power->up, 2);
}

TEST(Random, RangesFollowTheEngineConventions) {
    gp::HeadlessHost host;
    std::set<int> ints;
    // Missing one of four values in 2000 draws is next to impossible, so the set shows both that 4
    // did not come up and that each allowed value did.
    for (int i = 0; i < 2000; ++i) ints.insert(gp::Random::range(0, 4));
    EXPECT_EQ(ints, (std::set<int>{0, 1, 2, 3}));  // upper bound excluded
    // An empty or reversed int range gives back its first bound instead of failing.
    EXPECT_EQ(gp::Random::range(5, 5), 5);
    EXPECT_EQ(gp::Random::range(5, 2), 5);
    for (int i = 0; i < 2000; ++i) {
        float f = gp::Random::range(3.f, -1.f);  // bounds in either order
        ASSERT_GE(f, -1.f);
        ASSERT_LE(f, 3.f);
    }
    gp::Random::seed(42);
    std::vector<int> a, b;
    for (int i = 0; i < 20; ++i) a.push_back(gp::Random::range(0, 1000));
    gp::Random::seed(42);
    for (int i = 0; i < 20; ++i) b.push_back(gp::Random::range(0, 1000));
    EXPECT_EQ(a, b);
    gp::Random::seed(43);
    std::vector<int> c;
    for (int i = 0; i < 20; ++i) c.push_back(gp::Random::range(0, 1000));
    EXPECT_NE(a, c);
}

// Saved replays and seeded tests hold these exact draws: the mapping of the generator's words to
// ranges must never change (powers of two, spans that reject draws, the whole int range).
TEST(Random, ASeedGivesTheSameDrawsAsEver) {
    gp::HeadlessHost host;
    // The whole table runs on this one seed: each draw carries on from the one before, across
    // cases too. Adding, removing or reordering a case shifts the expected values of those after
    // it, and of the two floats at the end.
    gp::Random::seed(7);
    struct Case {
        int lo, hi;
        std::vector<int> draws;
    };
    // The upper bound is left out, as in {-3, 0}, which gives -3 to -1. From INT_MIN to INT_MAX
    // the span is 2^32 - 1, more than a 32-bit int can hold, so its size cannot be worked out in
    // int arithmetic.
    const Case cases[] = {
        {0, 2, {1, 0, 1, 0, 1, 0}},
        {0, 4, {1, 0, 3, 0, 0, 1}},
        {0, 3, {0, 2, 2, 1, 1, 2}},
        {-5, 1000, {598, 869, 525, 462, 549, 998}},
        {10, 17, {10, 11, 11, 12, 10, 11}},
        {INT_MIN,
         INT_MAX,
         {-1524017316, -2057760623, -1953362502, -1728898378, 1226627642, 871290567}},
        {-3, 0, {-1, -3, -2, -2, -3, -2}},
        {0, 1 << 30, {375486845, 186153984, 418523230, 235361151, 774947008, 605106594}},
        {0, 1000000007, {957687628, 467663700, 844492649, 502449844, 609847176, 83132723}},
    };
    for (const Case& c : cases) {
        std::vector<int> got;
        for (size_t i = 0; i < c.draws.size(); ++i) got.push_back(gp::Random::range(c.lo, c.hi));
        EXPECT_EQ(got, c.draws) << "range(" << c.lo << ", " << c.hi << ")";
    }
    EXPECT_EQ(gp::Random::range(0.f, 1.f), 0x1.024926p-2f);
    EXPECT_EQ(gp::Random::value(), 0x1.763672p-1f);
}

TEST(Random, ScriptedDrawsComeFirstAndStayInRange) {
    gp::HeadlessHost host;
    // Each call takes the next scripted number and holds it to its own range: 12 in [0, 10)
    // becomes 9, -3 becomes 0, and 7 in [0, 2) becomes 1.
    host.script({9, 0.25, 12, -3, 2, 7});
    EXPECT_EQ(gp::Random::range(0, 10), 9);
    EXPECT_FLOAT_EQ(gp::Random::range(0.f, 1.f), 0.25f);
    EXPECT_EQ(gp::Random::range(0, 10), 9);  // held inside [0, 10)
    EXPECT_EQ(gp::Random::range(0, 10), 0);
    EXPECT_EQ(gp::Random::range(0, 4), 2);  // a span that is a power of two is scripted too
    EXPECT_EQ(gp::Random::range(0, 2), 1);
    EXPECT_EQ(gp::Random::scriptedLeft(), 0u);
    // With the script used up the draw comes from the generator, so the test can check its range
    // but not its value.
    int v = gp::Random::range(0, 10);
    EXPECT_TRUE(v >= 0 && v < 10);
}

}  // namespace

namespace {
// Under perspective the pixels per unit depend on depth, so the test asks the camera where the
// object shows instead of working it out from a fixed scale. The object is 5 - (-10) = 15 units
// ahead.
TEST(Input, PointerAreasWorkUnderAPerspectiveCamera) {
    gp::HeadlessHost host;
    host.run([] {
        auto* c = gp::createObject("cam");
        c->tag = "MainCamera";
        c->transform().setPosition({0, 0, -10});
        auto* cam = c->addComponent<gp::Camera>();
        cam->orthographic = false;
        auto* o = gp::createObject("far");
        o->transform().setPosition({2, 1, 5});
        o->addComponent<gp::PointerArea2D>();
        o->addComponent<Tappable>();
    });
    auto* cam = gp::Camera::main();
    auto* far = host.engine().find("far");
    gp::vec3 s = cam->worldToScreenPoint(far->transform().position());
    host.tap({s.x, s.y});
    EXPECT_EQ(far->getComponent<Tappable>()->asButton, 1);
    host.tap({s.x + 300, s.y});  // well off the 1-unit box at 15 units away
    EXPECT_EQ(far->getComponent<Tappable>()->down, 1);
}
}  // namespace
