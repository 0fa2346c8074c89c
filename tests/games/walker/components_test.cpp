// The walker and collect components in small scenes: menus, the pair, the movers and pickups.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "fixture.h"
#include "games/walker/buttons.h"
#include "games/walker/hold_movers.h"
#include "games/walker/menus.h"
#include "platform/core/log.h"
#include "platform/core/prefs.h"
#include "platform/media/sound.h"
#include "platform/media/ui.h"

namespace {

using namespace walker_test;
namespace gw = games::walker;

// Result is in degrees in the atan2 range of -180 to 180, so a turn past 180 wraps. With p at
// (-0.7, 0) and the pivot at (0.7, 0) it starts at 180, and 50 degrees counter-clockwise reads as
// -130.
float angleAround(vec3 p, vec3 pivot) {
    return std::atan2(p.y - pivot.y, p.x - pivot.x) * gp::maths::rad2deg;
}

// The child index follows the order in which piece() in the fixture adds the looks: 0 is "on", 1
// is "off", 2 is "moving". The renderer is dereferenced unchecked, so pass pieces built there.
bool lookOn(GameObject* piece, int child) {
    return piece->transform()
        .child(child)
        ->gameObject()
        ->getComponent<gp::SpriteRenderer>()
        ->enabled();
}

// ---- menus -------------------------------------------------------------------------------

struct MenuCase {
    bool collect;
    // Zero means the case writes no stored value at all before the menu starts.
    int stored;
    // The value the menu must have left in the prefs after its first frame: raised to 1 or 11 when
    // nothing was stored, otherwise unchanged.
    int expectStored;
    int lastShown;  // the highest button number shown (1: only the first)
};

TEST(WalkerMenus, ShowButtonsUpToTheStoredProgress) {
    // Collect progress counts scene indices, which run ten ahead of the button numbers, so a
    // stored 13 shows buttons 1 to 3. Walker progress matches the button number directly, and 11
    // simply leaves all ten shown.
    const MenuCase cases[] = {
        {false, 0, 1, 1}, {false, 4, 4, 4},  {false, 11, 11, 10},
        {true, 0, 11, 1}, {true, 13, 13, 3}, {true, 25, 25, 15},
    };
    for (const MenuCase& c : cases) {
        SCOPED_TRACE(std::string(c.collect ? "collect" : "walker") + " stored " +
                     std::to_string(c.stored));
        gp::HeadlessHost host;
        std::vector<GameObject*> buttons;
        const int count = c.collect ? 15 : 10;
        if (c.stored) gp::Prefs::setInt(c.collect ? "lvlcomplete2" : "lvlcomplete", c.stored);
        host.run([&] {
            GameObject* menu = object("menu", {0, 0, 0});
            for (int k = 1; k <= count; ++k)
                buttons.push_back(object("b" + std::to_string(k), {0, 0, 0}));
            // The scene shows every button; the menu hides the locked ones.
            if (c.collect) {
                auto* m = menu->addComponent<gw::levels2>();
                // Pointers to the menu's separate fields let the loop fill them by number. Button
                // 1 has no slot, so button k goes to slot k - 2 and comes from buttons[k - 1]: b2
                // is slot 0 and buttons[1].
                gp::Ref<GameObject>* slots[] = {&m->b2,  &m->b3,  &m->b4,  &m->b5,  &m->b6,
                                                &m->b7,  &m->b8,  &m->b9,  &m->b10, &m->b11,
                                                &m->b12, &m->b13, &m->b14, &m->b15};
                for (int k = 2; k <= 15; ++k) *slots[k - 2] = buttons[static_cast<size_t>(k - 1)];
            } else {
                auto* m = menu->addComponent<gw::levels>();
                gp::Ref<GameObject>* slots[] = {&m->b2, &m->b3, &m->b4, &m->b5, &m->b6,
                                                &m->b7, &m->b8, &m->b9, &m->b10};
                for (int k = 2; k <= 10; ++k) *slots[k - 2] = buttons[static_cast<size_t>(k - 1)];
            }
        });
        // One frame lets the menu read the prefs, store its starting value and hide the locked
        // buttons before the checks.
        host.step();
        EXPECT_EQ(gp::Prefs::getInt(c.collect ? "lvlcomplete2" : "lvlcomplete"), c.expectStored);
        EXPECT_TRUE(gp::Log::contains(std::to_string(c.expectStored)));
        for (int k = 1; k <= count; ++k)
            EXPECT_EQ(buttons[static_cast<size_t>(k - 1)]->activeSelf(), k <= c.lastShown)
                << "b" << k;
    }
}

// ---- finishing and crashing --------------------------------------------------------------

/// Eleven scenes; the one at `index` holds the pair with one piece (A or B) on the goal.
struct FinishScene {
    // Owns the scene objects that the raw pointers in pair refer to.
    gp::HeadlessHost host;
    Pair pair;
    // Counts runs of the level's builder, so a value of 2 proves that the level was loaded again.
    int builds = 0;
    // The box is centred 0.5 above the chosen piece and is 0.6 high, so its lower edge is at 0.2
    // and overlaps the circle of radius 0.3. Sideways it reaches 0.3 from the piece, far short of
    // the other one 1.4 away.
    FinishScene(int index, bool pieceA, const std::string& tag = "Finish", int stored = 0) {
        gp::Prefs::setInt("lvlcomplete", stored);
        // Scenes take their index from the order they are added, so empty fillers on both sides
        // put the level at exactly `index`, with a next scene for all but index 10.
        for (int k = 0; k <= 10; ++k) {
            if (k != index) {
                host.addScene("scene" + std::to_string(k), [] {});
                continue;
            }
            // The builder runs again on a restart, after the constructor has returned, so the
            // parameters are captured by value. It also keeps `this`, so the struct must not be
            // moved or copied while its host is in use.
            host.addScene("level", [this, pieceA, tag] {
                ++builds;
                // The qualified name is needed because the member `pair` hides the function. Each
                // build overwrites the member, so after a restart it refers to the new objects.
                pair = walker_test::pair({-0.7f, 0}, {0.7f, 0});
                box2d(tag, pieceA ? vec2(-0.7f, 0.5f) : vec2(0.7f, 0.5f), {0.6f, 0.6f});
            });
        }
        host.load(index);
        // A few frames give the physics time to report the overlap and the pieces time to react to
        // it.
        host.step(5);
    }
};

TEST(WalkerPair, FinishByPieceAUnlocksOnlyUpward) {
    struct Case {
        int index, stored, expect;
    };
    // The expected value is the larger of the stored progress and index + 1: level 3 lifts 3 to 4
    // but leaves 4 and 9 alone, and level 10 gives 11 although no scene has that index here.
    for (const Case& c : {Case{3, 3, 4}, Case{3, 4, 4}, Case{3, 9, 9}, Case{10, 10, 11}}) {
        SCOPED_TRACE("level " + std::to_string(c.index) + " stored " + std::to_string(c.stored));
        FinishScene s(c.index, true, "Finish", c.stored);
        EXPECT_TRUE(s.pair.panel->activeSelf());
        EXPECT_EQ(gp::Prefs::getInt("lvlcomplete"), c.expect);
        // The logged number is the progress after the finish, not the level's own index: level 3
        // with 9 stored logs 9.
        EXPECT_TRUE(gp::Log::contains("builIndx:" + std::to_string(c.expect)));
    }
}

TEST(WalkerPair, FinishByPieceBShowsThePanelAndUnlocksNothing) {
    FinishScene s(3, false, "Finish", 3);
    EXPECT_TRUE(s.pair.panel->activeSelf());
    EXPECT_EQ(gp::Prefs::getInt("lvlcomplete"), 3);
    // Piece A's finish logs this marker, so all lines are searched to show that B's touch did not
    // log an unlock.
    for (const gp::LogLine& l : gp::Log::lines())
        EXPECT_EQ(l.text.find("builIndx:"), std::string::npos);
}

TEST(WalkerPair, AnEnemyShowsTheHitOnThePieceThenRestartsTheLevel) {
    for (bool pieceA : {true, false}) {
        SCOPED_TRACE(pieceA ? "piece A" : "piece B");
        FinishScene s(4, pieceA, "enemy");
        // The touch is seen and heard on the piece that touched, and the level waits for it.
        EXPECT_EQ(s.builds, 1);
        gp::GameObject* touched = pieceA ? s.pair.a->gameObject() : s.pair.b->gameObject();
        gp::GameObject* other = pieceA ? s.pair.b->gameObject() : s.pair.a->gameObject();
        EXPECT_NE(touched->getComponent<games::walker::hitEffect>(), nullptr);
        EXPECT_EQ(other->getComponent<games::walker::hitEffect>(), nullptr);
        EXPECT_NE(touched->transform().find("HitRing"), nullptr);
        auto* audio = gp::RecordingAudioOutput::of(s.host.engine());
        ASSERT_NE(audio, nullptr);
        EXPECT_EQ(audio->playCount("walker hit"), 1);
        EXPECT_EQ(audio->playCount("walker restart"), 0);
        // The pair stands still during the show, even with the screen held.
        const gp::vec3 at = touched->transform().position();
        // Uses the half that would normally swing the touched piece, so an unchanged position
        // shows that the hit blocks the input. The press stays down until after the restart.
        s.host.press(pieceA ? walker_test::kLeft : walker_test::kRight);
        s.host.step(5);
        EXPECT_EQ(touched->transform().position(), at);
        // Turns the delay from seconds into frames at 60 a second, with three frames to spare. Ten
        // frames of the show have already been stepped by now.
        const int frames = static_cast<int>(games::walker::hitEffect::restartDelay * 60) + 3;
        EXPECT_TRUE(s.host.stepUntil([&] { return s.builds >= 2; }, frames));
        s.host.release();
        EXPECT_EQ(s.host.engine().activeSceneIndex(), 4);
        // s.pair now refers to the second build, while `touched` and `other` still point at
        // objects of the first and must not be read from here on.
        EXPECT_FALSE(s.pair.panel->activeSelf());
        EXPECT_EQ(audio->playCount("walker restart"), 1);
    }
}

// ---- swinging ----------------------------------------------------------------------------

TEST(WalkerPair, TheMiddleColumnMovesNothing) {
    // The screen is 1080 wide: column 540 is the middle; 539 is left and 541 right.
    struct Case {
        float x;
        bool aMoves, bMoves;
    };
    // The fraction of the column is dropped before the comparison: 540.9 still counts as the
    // middle, and 539.9 falls in column 539, on the left.
    for (const Case& c : {Case{540, false, false}, Case{540.9f, false, false},
                          Case{539.9f, true, false}, Case{541, false, true}}) {
        SCOPED_TRACE("x " + std::to_string(c.x));
        gp::HeadlessHost host;
        Pair p;
        host.run([&] { p = pair(); });
        host.step();
        const vec3 a0 = p.a->transform().position(), b0 = p.b->transform().position();
        // Thirty frames at 100 degrees a second make a 50 degree swing, which moves a piece about
        // 1.2 units on a bar 1.4 long, well over the 0.1 threshold below.
        hold(host, {c.x, 900}, 30);
        EXPECT_EQ(glm::length(p.a->transform().position() - a0) > 0.1f, c.aMoves);
        EXPECT_EQ(glm::length(p.b->transform().position() - b0) > 0.1f, c.bMoves);
    }
}

TEST(WalkerPair, SwingsTurnAsOneRigidBar) {
    gp::HeadlessHost host;
    Pair p;
    host.run([&] { p = pair(); });
    host.step();
    gp::Transform& a = p.a->transform();
    gp::Transform& b = p.b->transform();
    // Copied by value, unlike the references a and b, so it keeps B's starting place for the later
    // comparison.
    const vec3 b0 = b.position();
    const float length = glm::length(a.position() - b.position());

    // The first left press swings A counter-clockwise round B, 100 degrees a second, and B
    // spins by the same angle; A shows its moving look while it swings.
    host.press(kLeft);
    // The moving look has to be checked before the release, since the resting look comes back
    // afterwards.
    host.step(30);
    EXPECT_TRUE(lookOn(p.a->gameObject(), 2));
    EXPECT_FALSE(lookOn(p.a->gameObject(), 0));
    host.release(kLeft);
    host.step();
    // A starts at 180 degrees as seen from B, which is the same direction as -180, and half a
    // second adds 50.
    EXPECT_NEAR(angleAround(a.position(), b.position()), -180 + 50, 0.5f);
    EXPECT_NEAR(glm::length(a.position() - b0), length, 1e-4f);
    EXPECT_NEAR(glm::length(b.position() - b0), 0, 1e-5f);
    EXPECT_NEAR(b.eulerAngles().z, 50, 0.5f);
    EXPECT_TRUE(lookOn(p.a->gameObject(), 0));  // resting look for the last direction (on)
    EXPECT_FALSE(lookOn(p.a->gameObject(), 2));

    // A right press swings B round A; a second left press turns A back the other way.
    const vec3 a1 = a.position();
    hold(host, kRight, 60);
    EXPECT_NEAR(glm::length(a.position() - a1), 0, 1e-5f);
    EXPECT_NEAR(glm::length(b.position() - a.position()), length, 1e-4f);
    // Taken after B's swing, because that swing changes the direction from B to A as well.
    const float before = angleAround(a.position(), b.position());
    hold(host, kLeft, 12);
    // Twelve frames are 0.2 seconds, so 20 degrees, negative because the direction flips with the
    // second left press. deltaAngle keeps the result right if the angle wraps between the two
    // readings.
    EXPECT_NEAR(gp::maths::deltaAngle(before, angleAround(a.position(), b.position())), -20, 0.5f);
    EXPECT_NEAR(glm::length(a.position() - b.position()), length, 1e-4f);
    EXPECT_TRUE(lookOn(p.a->gameObject(), 1));  // the off look after a negative swing
    // The link carried by A still points at B: the pair has not bent.
    const vec3 towardB = glm::normalize(b.position() - a.position());
    // A's own x axis pointed at B when the pair was built. A dot product within 1e-4 of 1 allows
    // less than one degree of drift.
    EXPECT_NEAR(glm::dot(a.right(), towardB), 1, 1e-4f);
}

TEST(WalkerPair, TurnsRunInRealTimeWhateverTheTimeScale) {
    for (float scale : {1.f, 0.25f, 0.f}) {
        SCOPED_TRACE("time scale " + std::to_string(scale));
        gp::HeadlessHost host;
        Pair p;
        host.run([&] { p = pair(); });
        host.engine().setTimeScale(scale);
        host.step();
        hold(host, kLeft, 60);
        const vec3 a = p.a->transform().position(), b = p.b->transform().position();
        // A full second turns 100 degrees from 180, giving 280, which reads as -80. The same
        // result is required even with the time scale at 0.
        EXPECT_NEAR(angleAround(a, b), -80, 0.5f);
    }
}

TEST(WalkerPair, TheFollowerEasesToThePairsMiddleHeightAndAsksForAnAd) {
    gp::HeadlessHost host;
    GameObject* rig = nullptr;
    host.run([&] {
        Pair p = pair({-0.7f, 4}, {0.7f, 6});
        rig = object("rig", {0, 1, 0});
        auto* f = rig->addComponent<gw::myPos>();
        f->sp1 = p.a->gameObject();
        f->sp2 = p.b->gameObject();
    });
    host.step();
    EXPECT_EQ(gp::Prefs::getInt("showad"), 1);
    // After one frame the rig must lie strictly between its start at 1 and the middle height of (4
    // + 6) / 2 = 5, which rules out both standing still and jumping there.
    const float first = rig->transform().position().y;
    EXPECT_GT(first, 1);
    EXPECT_LT(first, 5);
    host.step(600);
    EXPECT_NEAR(rig->transform().position().y, 5, 1e-3f);
    EXPECT_NEAR(rig->transform().position().x, 0, 1e-4f);
}

// ---- hold-driven movers --------------------------------------------------------------------

TEST(HoldMovers, MoveAndTurnOnlyWhileHeld) {
    gp::HeadlessHost host;
    gw::move* slider = nullptr;
    gw::rot* turner = nullptr;
    gw::rotate* swinger = nullptr;
    host.run([&] {
        slider = object("slider", {0, 0, 0})->addComponent<gw::move>();
        slider->transform().setEulerAngles({0, 0, -90});  // its own y points along +x
        turner = object("turner", {0, 0, 0})->addComponent<gw::rot>();
        turner->z = -30;
        swinger = object("swinger", {0, 0, 0})->addComponent<gw::rotate>();
        // The 5 must have no effect: the checks below need 50 degrees for one second of holding.
        swinger->spd = 5;  // set to 50 before the first frame
    });
    host.step(30);  // nothing held: nothing moves
    EXPECT_NEAR(slider->transform().position().x, 0, 1e-6f);
    EXPECT_NEAR(swinger->transform().eulerAngles().z, 0, 1e-4f);

    // First press: rotate turns positive. Every press frame moves; the release frame does not.
    hold(host, kLeft, 60);
    // Sixty frames are one second, so the slider's speed is 3 units a second along its own y axis.
    EXPECT_NEAR(slider->transform().position().x, 3, 1e-3f);
    EXPECT_NEAR(gp::maths::deltaAngle(0, turner->transform().eulerAngles().z), -30, 0.05f);
    EXPECT_NEAR(gp::maths::deltaAngle(0, swinger->transform().eulerAngles().z), 50, 0.05f);
    host.step(30);
    EXPECT_NEAR(slider->transform().position().x, 3, 1e-3f);

    // Second press (anywhere, even the middle column): rotate turns back.
    hold(host, {540, 900}, 30);
    // Half a second back at 50 degrees a second takes the swinger from 50 to 25, while the slider
    // does not reverse and goes on from 3 to 4.5.
    EXPECT_NEAR(gp::maths::deltaAngle(0, swinger->transform().eulerAngles().z), 25, 0.05f);
    EXPECT_NEAR(slider->transform().position().x, 4.5f, 1e-3f);
}

// ---- pickups -------------------------------------------------------------------------------

struct PickupField {
    gp::HeadlessHost host;
    GameObject* panel = nullptr;
    GameObject* sweeper = nullptr;
    gp::Text* caption = nullptr;
    /// `count` pickups in a row at x = 1, 2, ...; a held body with two colliders sweeps them.
    explicit PickupField(int count, int stored = 0, int index = 14) {
        // Written before the load, so the scene starts with this progress already in place.
        gp::Prefs::setInt("lvlcomplete2", stored);
        // With the default of 14 fillers the collect scene gets index 14, so a win there is worth
        // progress 15.
        for (int k = 0; k < index; ++k) host.addScene("scene" + std::to_string(k), [] {});
        host.addScene("collect", [this, count] {
            panel = hiddenPanel();
            for (int k = 1; k <= count; ++k) {
                GameObject* p = object("Pickup", {static_cast<float>(k), 0, 0});
                auto* s = p->addComponent<gp::SphereCollider>();
                s->isTrigger = true;
                // With the sweeper's half width of 0.15, a pickup at k is touched from about x = k
                // - 0.35.
                s->radius = 0.2f;
                p->addComponent<gw::nxtLvl>()->winPanl = panel;
            }
            caption = object("Caption", {0, 0, 0})->addComponent<gp::Text>();
            caption->gameObject()->addComponent<gw::btText>();
            sweeper = object("Sweeper", {0, 0, 0});
            sweeper->addComponent<gp::Rigidbody>()->isKinematic = true;
            // Two overlapping colliders: both touch each pickup in the same step.
            sweeper->addComponent<gp::BoxCollider>()->size = vec3(0.3f);
            // The twin is a child object, so its collider travels with the sweeper.
            object("Twin", {0, 0, 0}, "Untagged", &sweeper->transform())
                ->addComponent<gp::BoxCollider>()
                ->size = vec3(0.3f);
        });
        host.load(index);
        host.step();
    }
    /// Moves the sweeper along the row to x, a little each frame.
    void sweepTo(float x) {
        // Steps of 0.1 are far smaller than a pickup's touch range, so none is jumped over. The
        // last step may pass x by just under 0.1: a sweep to 48.5 brings the front edge below
        // 48.75, still short of pickup 49, which begins at 48.8.
        while (sweeper->transform().position().x < x) {
            sweeper->transform().translate({0.1f, 0, 0});
            host.step();
        }
        // Extra frames let the last touches be handled before the caller checks anything.
        host.step(2);
    }
};

TEST(Pickups, TheFortyNinthWinsAndSavesProgress) {
    // Three pickups more than the goal, so that collecting can go on after the win.
    PickupField f(52, 14);
    f.sweepTo(48.5f);
    EXPECT_EQ(gw::nxtLvl::bt, 48);  // each pickup counted once, though touched twice
    EXPECT_FALSE(f.panel->activeSelf());
    EXPECT_EQ(gp::Prefs::getInt("lvlcomplete2"), 14);
    f.sweepTo(49.5f);
    EXPECT_EQ(gw::nxtLvl::bt, 49);
    EXPECT_TRUE(f.panel->activeSelf());
    EXPECT_EQ(gp::Prefs::getInt("lvlcomplete2"), 15);
    // Hidden by hand so that the next pickup has to show it again for the check to pass.
    f.panel->setActive(false);
    f.sweepTo(50.5f);
    EXPECT_TRUE(f.panel->activeSelf());  // and every later one
    EXPECT_EQ(gp::Prefs::getInt("lvlcomplete2"), 15);
    f.host.step();
    EXPECT_EQ(f.caption->text, "Pickups: 49 / 49");  // the caption stops at the goal
    // Collected pickups must be gone from the scene: the sweep took 50 of 52.
    int left = 0;
    for (GameObject* o : f.host.engine().objects())
        if (o->name == "Pickup") ++left;
    EXPECT_EQ(left, 2);
}

TEST(Pickups, ALaterWinNeverLowersProgressAndTheCountStartsOverPerScene) {
    {
        // The win would be worth 15 here, below the stored 20, which must stay.
        PickupField f(49, 20);
        f.sweepTo(49.5f);
        EXPECT_TRUE(f.panel->activeSelf());
        EXPECT_EQ(gp::Prefs::getInt("lvlcomplete2"), 20);
    }
    // The count is static and outlives the first field, where it had reached the goal, so a zero
    // here shows that a new scene resets it.
    PickupField again(3);
    EXPECT_EQ(gw::nxtLvl::bt, 0);
}

// ---- buttons ---------------------------------------------------------------------------------

TEST(WalkerButtons, EachWiresItsOwnButton) {
    struct Case {
        const char* which;
        const char* lands;
    };
    for (const Case& c : {Case{"relod", "here"}, Case{"relodNxt", "after"}, Case{"clk", "menu"},
                          Case{"firstSn", "after"}}) {
        SCOPED_TRACE(c.which);
        gp::HeadlessHost host;
        gp::Button* button = nullptr;
        const std::string which = c.which;
        host.addScene("menu", [] {});
        int builds = 0;
        // The button pointer is captured by reference, so a reload leaves it on the newest button.
        // The scene's place between "menu" and "after" matters, because relodNxt is given no name
        // and must land on the scene that follows.
        host.addScene("here", [&button, &builds, which] {
            ++builds;
            auto* o = object("button", {0, 0, 0});
            button = o->addComponent<gp::Button>();
            if (which == "relod") o->addComponent<gw::relod>();
            if (which == "relodNxt") o->addComponent<gw::relodNxt>();
            if (which == "clk") o->addComponent<gw::clk>()->level = "menu";
            if (which == "firstSn") o->addComponent<gw::firstSn>()->lvl = "after";
        });
        host.addScene("after", [] {});
        ASSERT_TRUE(host.load("here"));
        host.step();
        button->click();
        // The click asks for the scene, and this frame carries the change out before the name is
        // read.
        host.step();
        EXPECT_EQ(host.engine().activeSceneName(), c.lands);
        // A reload lands on the same scene name as doing nothing would, so the second build is
        // what proves it.
        if (which == "relod") {
            EXPECT_EQ(builds, 2);
        }
    }
}

}  // namespace
