// Pipe scene effects: contact switches, bulbs before and after the win, water turning heights.
#include "games/pipe/effects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "fixture.h"
#include "platform/physics/physics2d.h"

using namespace pipetest;

// Runs three scene effects on a headless host and reads the results from public fields: trigger
// contacts that switch objects, bulbs whose alpha changes at the win, and a drop that moves
// between two heights. Each test builds its scene inside host.run and keeps handles in locals
// outside it. It then moves an object, sets a field or calls Win(), and steps frames before it
// checks, because the effects act during frames. The drop test goes on reusing one scene, so every
// later part first resets the direction flag and the local position.
TEST(PipeEffects, SwitchesAndBulbsFollowTheRespawnContactThroughTriggers) {
    for (bool flip : {false, true}) {
        SCOPED_TRACE(flip ? "flip" : "no flip");
        gp::HeadlessHost host;
        gp::Ref<gp::GameObject> g, lit, mover;
        host.run([&] {
            buildBoard(1, 1);
            gp::GameObject* sw = gp::createObject("switch");
            sw->addComponent<gp::CircleCollider2D>()->isTrigger = true;
            g = gp::createObject("g");
            auto* trick = sw->addComponent<games::pipe::waterpzltrick>();
            // With flip set, g has to be on during the contact and off after it; without flip, the
            // other way round. Both expectations below come from this one flag.
            trick->flip = flip;
            trick->g = g.get();
            gp::GameObject* bulb = gp::createObject("bulb");
            bulb->transform().setPosition({0.2f, 0, 0});
            bulb->addComponent<gp::CircleCollider2D>()->isTrigger = true;
            // The sprites hang one inside the other under lit, so switching lit off hides the
            // whole chain with a single call.
            lit = gp::createObject("lit", &bulb->transform());
            gp::GameObject* s1 = gp::createObject("s1", &lit->transform());
            s1->addComponent<gp::SpriteRenderer>();
            gp::GameObject* s2 = gp::createObject("s2", &s1->transform());
            s2->addComponent<gp::SpriteRenderer>();
            gp::createObject("s3", &s2->transform())->addComponent<gp::SpriteRenderer>();
            bulb->addComponent<games::pipe::bulbblink>();
            lit->setActive(false);
            mover = gp::createObject("spark");
            mover->tag = "Respawn";
            // Starts 5 units away, out of reach of both triggers, so the first frames pass without
            // a contact.
            mover->transform().setPosition({5, 0, 0});
            mover->addComponent<gp::Rigidbody2D>()->bodyType = gp::RigidbodyType2D::Kinematic;
            mover->addComponent<gp::CircleCollider2D>()->isTrigger = true;
        });
        host.step(3);
        // The switch sits at x 0 and the bulb at x 0.2, so one move to 0.1 touches both at once.
        mover->transform().setPosition({0.1f, 0, 0});
        host.step(5);
        EXPECT_EQ(g->activeSelf(), flip) << "while touching";
        EXPECT_TRUE(lit->activeSelf());
        mover->transform().setPosition({5, 0, 0});
        host.step(5);
        EXPECT_EQ(g->activeSelf(), !flip) << "after the contact";
        EXPECT_FALSE(lit->activeSelf());
    }
}

TEST(PipeEffects, BulbFlickersUntilTheWinThenGlowsSteadily) {
    gp::HeadlessHost host;
    Board b;
    gp::Ref<games::pipe::bulbblink> blink;
    host.run([&] {
        // The board is here for its manager: the bulb's steady state depends on a win, which b.gm
        // provides below.
        b = buildBoard(2, 2);
        gp::GameObject* bulb = gp::createObject("bulb");
        gp::Transform* t = &gp::createObject("lit", &bulb->transform())->transform();
        for (const char* n : {"s1", "s2", "s3"}) {
            gp::GameObject* s = gp::createObject(n, t);
            s->addComponent<gp::SpriteRenderer>();
            // Hands the new sprite on as the parent of the next one, which gives the nested chain
            // s1, s2, s3.
            t = &s->transform();
        }
        blink = bulb->addComponent<games::pipe::bulbblink>();
    });
    host.step();
    std::set<float> alphas;
    for (int i = 0; i < 10; ++i) {
        host.step();
        // The set keeps distinct values only, so its size tells how many different alphas came up.
        // Asking for more than 5 out of 10 leaves room for a few repeats.
        alphas.insert(blink->sp1->color.a);
        // This cap of 0.8 lies below the steady 0.9 expected after the win, so the two states
        // cannot be mistaken for each other on sp3.
        EXPECT_LE(blink->sp3->color.a, 0.8f);
    }
    EXPECT_GT(alphas.size(), 5u) << "the flicker draws a new alpha every frame";
    // Calls the win directly, without solving the 2x2 board; the frames after it let the bulb
    // notice.
    b.gm->Win();
    host.step(3);
    for (auto* s : {blink->sp1.get(), blink->sp2.get(), blink->sp3.get()})
        EXPECT_FLOAT_EQ(s->color.a, 0.9f);
}

TEST(PipeEffects, WaterTurnsOnlyPastItsWorldHeightsAndRepositionsLocally) {
    gp::HeadlessHost host;
    gp::Ref<games::pipe::water> drop;
    gp::Ref<gp::GameObject> pipeObj;
    host.run([&] {
        pipeObj = gp::createObject("pipe");
        gp::GameObject* d = gp::createObject("water", &pipeObj->transform());
        drop = d->addComponent<games::pipe::water>();
    });
    // The starting state checked below is read after one frame: sinking, close to the pipe's
    // middle line, with a negative speed.
    host.step();
    EXPECT_FALSE(drop->b);
    EXPECT_LE(std::fabs(drop->transform().localPosition().x), 0.06f);
    EXPECT_LT(drop->spdminus, 0.f);
    bool turnedUp = false, turnedDown = false;
    // Both start on the far side of the expected range, so the first height measured replaces
    // them.
    float lowest = 1, highest = -1;
    for (int i = 0; i < 3000 && !(turnedUp && turnedDown); ++i) {
        // Taken before the step, so that a change of b within this frame shows up as a turn.
        bool was = drop->b;
        host.step();
        float y = drop->transform().position().y;
        lowest = std::min(lowest, y);
        highest = std::max(highest, y);
        if (!was && drop->b) {
            turnedUp = true;
            // Read on the frame of the upward turn, when the rising speed has to lie between 0.006
            // and 0.022 a frame.
            EXPECT_GE(drop->spdplus, 0.006f);
            EXPECT_LE(drop->spdplus, 0.022f);
        }
        if (was && !drop->b) turnedDown = true;
    }
    EXPECT_TRUE(turnedUp && turnedDown);
    // The drop may pass a turning height by part of a frame's travel. The margin of 0.026 is a
    // little more than the fastest rise of 0.022.
    EXPECT_GT(lowest, -0.48f - 0.026f);
    EXPECT_LT(highest, 0.48f + 0.026f);

    // Raised by its parent, the turning test (world y) no longer fires: the drop sinks on and on.
    pipeObj->transform().setPosition({0, 5, 0});
    drop->b = false;
    drop->transform().setLocalPosition({0, 0, 0});
    host.step(200);  // far enough that a test on the local height would have turned it
    EXPECT_FALSE(drop->b);

    // Both turning tests run in one frame, the second on the height the first wrote: a drop that
    // turns up at world y -0.5 under a pipe at y 1.2 lands at world 0.7 and turns down again.
    pipeObj->transform().setPosition({0, 1.2f, 0});
    drop->b = false;
    // A fixed speed makes the next frame exact enough to compare within 1e-4.
    drop->spdminus = -0.01f;
    // Local -1.69 less 0.01 is -1.70, which is world -0.50 under the pipe at 1.2. The first turn
    // writes -0.50 as the local height, which is world 0.70. The second turn then writes 0.70 as
    // the local height, and that is the value expected below.
    drop->transform().setLocalPosition({0, -1.69f, 0});
    host.step();
    EXPECT_FALSE(drop->b);
    EXPECT_NEAR(drop->transform().localPosition().y, 0.7f, 1e-4f);
}
