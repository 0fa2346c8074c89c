// Barrel hit level play: the hit budget, the down tests, and the frame-counted win and loss.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "games/barrel/game_manager_barrel_hit.h"
#include "platform/core/camera.h"
#include "platform/core/prefs.h"
#include "platform/host/headless.h"
#include "platform/media/sound.h"
#include "platform/media/ui.h"
#include "platform/physics/physics3d.h"

namespace {

using games::barrel::GameManagerBarrelHit;

// The defaults describe an ordinary box that can fall and be hit. A test names just what differs:
// {{0, 3, 0}, false} is a box hanging in the air with gravity off.
struct BoxSetup {
    gp::vec3 pos;
    bool gravity = true;
    bool kinematic = false;
};

/// A camera looking along +z, a wide table top at y = 0, hidden panels, a hit text and a stack.
struct Level {
    gp::HeadlessHost host;
    gp::Ref<gp::GameObject> win, lose;
    gp::Ref<gp::Text> text;
    std::vector<gp::Ref<gp::GameObject>> boxes;
    int index = -1;

    // Fillers are empty scenes added first to push the level to a chosen index: five of them make
    // it index 5. The scene builder holds this and writes the members when the scene loads, so a
    // Level must stay where it was built.
    Level(std::vector<BoxSetup> setups, int maxclk, int fillers = 0) {
        for (int k = 0; k < fillers; ++k) host.addScene("filler" + std::to_string(k), [] {});
        index = host.addScene("level", [this, setups, maxclk] {
            auto* cam = gp::createObject("cam");
            cam->tag = "MainCamera";
            cam->addComponent<gp::Camera>()->orthographic = false;
            cam->transform().setPosition({0, 0.4f, -10});
            auto* tableTop = gp::createObject("table");
            tableTop->transform().setPosition({0, -0.5f, 0});
            // The collider is 1 high and centred at y = -0.5, which puts its upper face at y = 0.
            // It reaches 15 to each side, so a box at x = 8.1 still has table under it when it
            // counts as down.
            tableTop->addComponent<gp::BoxCollider>()->size = {30, 1, 30};
            auto* canvas = gp::createObject("canvas");
            canvas->addComponent<gp::Canvas>();
            text = gp::createObject("hits", &canvas->transform())->addComponent<gp::Text>();
            win = gp::createObject("win", &canvas->transform());
            win->setActive(false);
            lose = gp::createObject("lose", &canvas->transform());
            lose->setActive(false);
            auto* stack = gp::createObject("stack");
            auto clip = gp::AudioClip::tone(440, 0.1f, 0.5f, "hit");
            boxes.clear();
            for (auto& s : setups) {
                auto* b = gp::createObject("box", &stack->transform());
                b->transform().setPosition(s.pos);
                auto* body = b->addComponent<gp::Rigidbody>();
                body->useGravity = s.gravity;
                body->isKinematic = s.kinematic;
                b->addComponent<gp::BoxCollider>()->size = gp::vec3(0.8f);
                b->addComponent<gp::AudioSource>()->clip = clip;
                // Each box carries its own manager, but i and maxBoxCount are static and so shared
                // between them. The panels and the text are shared too, which lets one box's hit
                // or fall show up for the whole level.
                auto* gm = b->addComponent<GameManagerBarrelHit>();
                gm->maxclk = maxclk;
                gm->winPanl = win.get();
                gm->losePanl = lose.get();
                gm->maxHitText = text.get();
                boxes.push_back(b);
            }
        });
        host.load(index);
    }
    gp::vec2 screenOf(int box) {
        return gp::vec2(gp::Camera::main()->worldToScreenPoint(boxes[box]->transform().position()));
    }
    /// A press on the box, one frame, then the release (the release frame is not stepped).
    void pressOn(int box) {
        host.press(screenOf(box));
        host.step(1);
        host.release();
    }
    bool winShown() { return win->activeSelf(); }
    bool loseShown() { return lose->activeSelf(); }
};

// Boxes have an edge of 0.8, so a centre at 0.4 puts the lower face right on the table top.
BoxSetup standing(float x, float z = 0) {
    return {{x, 0.4f, z}};
}

TEST(BarrelPlay, TapsSpendTheBudgetThenOnlyPlayTheSound) {
    Level level({standing(-1.5f), standing(-0.5f), standing(0.5f), standing(1.5f)}, 3);
    level.host.step(1);
    EXPECT_EQ(level.text->text, "Max Hit: 3");
    const char* after[] = {"Max Hit: 2", "Max Hit: 1", "Max Hit: 0", "Max Hit: 0"};
    for (int k = 0; k < 4; ++k) {
        level.pressOn(k);
        // pressOn leaves its release pending; this frame takes it in, so the next press starts
        // with the pointer up.
        level.host.step(1);
        EXPECT_EQ(level.text->text, after[k]) << k;
        // i goes on counting after the budget is gone: the fourth tap makes it 4 while the text
        // stays at 0.
        EXPECT_EQ(GameManagerBarrelHit::i, k + 1);
        gp::vec3 v = level.boxes[k]->getComponent<gp::Rigidbody>()->velocity();
        if (k < 3) {
            EXPECT_GT(v.z, 20.f) << "a hit pushes the box away from the camera";
        } else {
            EXPECT_LT(glm::length(v), 1.f) << "the spent budget pushes nothing";
        }
    }
    EXPECT_EQ(gp::RecordingAudioOutput::of(level.host.engine())->playCount("hit"), 4);
}

TEST(BarrelPlay, EachDownConditionCountsOnceAndLogsItsLine) {
    struct Case {
        BoxSetup box;
        bool down;
        const char* line;
    } cases[] = {
        {{{0, 3, 0}, false}, true, "am here 1"},       // gravity off
        {{{0, 3, 0}, true, true}, true, "am here 2"},  // kinematic
        {{{0, -0.6f, 0}}, true, "am here 3"},          // below the table
        {{{-8.1f, 0.4f, 0}}, true, "am here 3"},       // past minX
        {{{8.1f, 0.4f, 0}}, true, "am here 3"},        // past maxX
        {{{0, 0.4f, 8.1f}}, true, "am here 3"},        // past the far bound
        {{{0, 0.4f, -9}}, false, nullptr},             // no near bound
        {{{7, 0.4f, 0}}, false, nullptr},              // on the table outside the inner area
    };
    for (auto& c : cases) {
        // A second, standing box keeps the level from being won.
        Level level({c.box, standing(3)}, 2);
        // Three frames are enough to tell a box counted once from a box counted once a frame: the
        // count and the log line must both stay at 1.
        level.host.step(3);
        EXPECT_EQ(GameManagerBarrelHit::maxBoxCount, c.down ? 1 : 0)
            << c.box.pos.x << "," << c.box.pos.y;
        if (c.line) {
            EXPECT_EQ(gp::Log::count(c.line), 1) << c.line;
        }
        for (auto* l : {"am here 1", "am here 2", "am here 3"}) {
            // The null check comes first because a string must not be compared with a null
            // pointer. A case without a line needs all three to be absent, so the loop relies on
            // each Level starting with an empty log.
            if (!c.line || std::string(l) != c.line) {
                EXPECT_FALSE(gp::Log::contains(l)) << l;
            }
        }
    }
}

TEST(BarrelPlay, WinComesHundredFramesAfterTheLastBoxAndRaisesBtnOnly) {
    // btn is raised to the level's index but not lowered: 3 and 0 become 5, while 9 stays. With
    // the loss panel already up, "am here 4" is still logged, but the win panel and the change to
    // btn are skipped.
    struct Case {
        int btnBefore;
        bool loseShown;
        int btnAfter;
        bool win;
    } cases[] = {
        {3, false, 5, true}, {9, false, 9, true}, {0, false, 5, true}, {3, true, 3, false}};
    for (auto& c : cases) {
        // Both boxes float with gravity off, so they count as down without a hit and the 100
        // frames run from the first step.
        Level level({{{0, 3, 0}, false}, {{1, 3, 0}, false}}, 2, 5);
        ASSERT_EQ(level.index, 5);
        gp::Prefs::setInt("btn", c.btnBefore);
        if (c.loseShown) level.lose->setActive(true);
        level.host.step(99);
        EXPECT_FALSE(level.winShown());
        level.host.step(1);
        EXPECT_EQ(level.winShown(), c.win);
        EXPECT_EQ(gp::Prefs::getInt("btn"), c.btnAfter);
        EXPECT_EQ(gp::Log::contains("am here 4"), true);
        EXPECT_EQ(gp::Log::contains("am here 6"), c.win);
    }
}

TEST(BarrelPlay, LossComes126FramesAfterTheLastHitWhileABoxStandsInside) {
    // A box left at x = 1.5 stands in the inner area and brings the loss. One at 7 is outside that
    // area yet not past the side bound, so it neither causes a loss nor counts as down.
    struct Case {
        float standingX;
        bool lost;
    } cases[] = {{1.5f, true}, {7, false}};
    for (auto& c : cases) {
        Level level({standing(-1.5f), standing(c.standingX)}, 1);
        level.host.step(2);
        level.pressOn(0);  // the hit that spends the budget: its frame is the first counted
        // The press frame was number 1, so these bring the count to 125. The single step after the
        // checks is number 126.
        level.host.step(124);
        EXPECT_FALSE(level.loseShown());
        EXPECT_FALSE(gp::Log::contains("am here 7"));
        level.host.step(1);
        // "am here 7" marks the timer running out and appears in both cases; "am here 8" comes
        // only with the loss.
        EXPECT_TRUE(gp::Log::contains("am here 7"));
        EXPECT_EQ(level.loseShown(), c.lost) << c.standingX;
        EXPECT_EQ(gp::Log::contains("am here 8"), c.lost);
        // A box resting outside the inner area but inside the down bounds ends with neither panel.
        level.host.step(400);
        EXPECT_EQ(level.loseShown(), c.lost);
        EXPECT_FALSE(level.winShown());
        // The one counted is the box that was hit. A win would need both.
        EXPECT_EQ(GameManagerBarrelHit::maxBoxCount, 1);
    }
}

TEST(BarrelPlay, NoLossWhenEveryBoxIsDownBeforeTheTimerRunsOut) {
    Level level({standing(0), {{2, 3, 0}, false}}, 1);
    level.host.step(2);
    level.pressOn(0);
    // 300 frames outlast both the 126 of the loss timer and the 100 of the win. The floating box
    // is down from the start, so the win depends on the hit box alone.
    level.host.step(300);
    EXPECT_TRUE(level.winShown());
    EXPECT_FALSE(level.loseShown());
}

}  // namespace

namespace {

TEST(BarrelPlay, AFastPieceKnocksTheOneBehindInsteadOfPassingThrough) {
    // Crates of the levels' size, a finger's gap apart. The push after a long frame (0.1 s, the
    // longest a frame counts for) moves the front crate further in one physics step than the
    // crate behind is thick.
    struct Case {
        gp::CollisionDetectionMode mode;
        bool passesThrough;
    };
    // The Discrete run is the control: if it did not pass through, the push would be too weak for
    // the Continuous run to prove anything.
    for (Case c : {Case{gp::CollisionDetectionMode::Discrete, true},
                   Case{gp::CollisionDetectionMode::Continuous, false}}) {
        gp::HeadlessHost host;
        gp::Ref<gp::GameObject> front, back;
        host.addScene("row", [&] {
            for (float z : {0.f, 9.f}) {
                auto* o = gp::createObject(z == 0 ? "front" : "back");
                o->transform().setPosition({0, 4, z});
                o->addComponent<gp::BoxCollider>()->size = gp::vec3(8);
                auto* body = o->addComponent<gp::Rigidbody>();
                body->mass = 50;
                body->useGravity = false;
                body->collisionDetectionMode = c.mode;
                (z == 0 ? front : back) = o;
            }
        });
        host.load("row");
        host.step(1);
        // There is no manager in this scene, so the push is applied by hand: pushStrength times
        // 0.1 s, all of it along z.
        front->getComponent<gp::Rigidbody>()->addForce(
            {0, 0, GameManagerBarrelHit::pushStrength * 0.1f}, gp::ForceMode::VelocityChange);
        host.step(3);
        float f = front->transform().position().z, b = back->transform().position().z;
        // The front crate starts at z = 0 and the back one at 9 on the same line, so the front can
        // end up ahead only by going through.
        EXPECT_EQ(f > b, c.passesThrough) << "front " << f << ", back " << b;
        if (!c.passesThrough) {
            EXPECT_GT(back->getComponent<gp::Rigidbody>()->velocity().z, 100.f);
        }
    }
}

}  // namespace
