// Continuous collision: a fast ball stops at a thin box and meets a thin trigger on its way, where
// the discrete test lets it pass through unseen.
#include <gtest/gtest.h>

#include "support.h"

using namespace gp;
using namespace physics_test;

// Plays each mode against a solid and a trigger wall. The wall is 0.05 thick around z = 10 and the
// ball, of radius 0.25, covers 3.8 units a step, so its centre goes 3.8, 7.6, 11.4: at 7.6 it
// reaches only to 7.85 and at 11.4 it starts at 11.15. No step ends with the two touching, so a
// contact can only come from testing the path between steps.
TEST(ContinuousCollision, FastBallNeverPassesThroughAThinBoxOrTrigger) {
    struct Case {
        const char* label;
        CollisionDetectionMode mode;
        bool trigger;
    };
    for (Case c : {Case{"discrete, box", CollisionDetectionMode::Discrete, false},
                   Case{"discrete, trigger", CollisionDetectionMode::Discrete, true},
                   Case{"continuous, box", CollisionDetectionMode::Continuous, false},
                   Case{"continuous, trigger", CollisionDetectionMode::Continuous, true}}) {
        SCOPED_TRACE(c.label);
        StepHost host;
        GameObject* ball = nullptr;
        host.run([&] {
            GameObject* wall = make("wall", {0, 0, 10}, "bottle");
            auto* box = wall->addComponent<BoxCollider>();
            box->size = {4, 4, 0.05f};
            box->isTrigger = c.trigger;
            wall->addComponent<Recorder>();
            ball = make("ball", {0, 0, 0}, "Player");
            auto* rb = ball->addComponent<Rigidbody>();
            rb->useGravity = false;
            rb->collisionDetectionMode = c.mode;
            ball->addComponent<SphereCollider>()->radius = 0.25f;
            ball->addComponent<Recorder>();
        });
        ball->getComponent<Rigidbody>()->setVelocity({0, 0, 190});  // 3.8 units a step
        host.step(10);
        bool continuous = c.mode == CollisionDetectionMode::Continuous;
        float z = ball->transform().position().z;
        if (c.trigger) {
            EXPECT_GT(z, 30.f);  // a trigger never stops it
            // Both sides must hear of the pass exactly once, although the ball is never inside the
            // trigger at the end of a step.
            EXPECT_EQ(count("ball:triggerEnter:bottle"), continuous ? 1 : 0);
            EXPECT_EQ(count("wall:triggerEnter:Player"), continuous ? 1 : 0);
            EXPECT_EQ(count("ball:triggerExit:bottle"), continuous ? 1 : 0);
        } else if (continuous) {
            EXPECT_LT(z, 10.f);
            EXPECT_EQ(count("ball:collisionEnter:bottle"), 1);
        } else {
            EXPECT_GT(z, 30.f);  // the discrete test misses the thin box
            // The prefix takes in every call the ball's Recorder noted, collisions and triggers
            // alike.
            EXPECT_EQ(countPrefix("ball:"), 0);
        }
    }
}

TEST(ContinuousCollision, ModeSwitchedOnALiveBodyAndSlowBodiesKeepTheirContacts) {
    StepHost host;
    GameObject *ball = nullptr, *piece = nullptr;
    host.run([&] {
        GameObject* floor = make("floor", {0, -0.5f, 0}, "ground");
        floor->addComponent<BoxCollider>()->size = {20, 1, 20};
        GameObject* wall = make("wall", {0, 0, 10}, "bottle");
        wall->addComponent<BoxCollider>()->size = {4, 4, 0.05f};
        // Hovers without gravity while the piece settles. The wall reaches up to y = 2, level with
        // the ball's centre, so the lower half of the ball is what meets it later.
        ball = make("ball", {0, 2, 0}, "Player");
        auto* rb = ball->addComponent<Rigidbody>();
        rb->useGravity = false;
        ball->addComponent<SphereCollider>()->radius = 0.25f;
        // A continuous box settles on the floor like any other.
        piece = make("piece", {5, 0.5f, 0}, "Piece");
        piece->addComponent<Rigidbody>()->collisionDetectionMode =
            CollisionDetectionMode::Continuous;
        piece->addComponent<BoxCollider>();
        piece->addComponent<Recorder>();
    });
    auto* rb = ball->getComponent<Rigidbody>();
    host.step(50);
    EXPECT_NEAR(piece->transform().position().y, 0.5f, 0.02f);
    // One enter and no exit over 50 steps: a resting continuous body must not flicker in and out
    // of contact.
    EXPECT_EQ(count("piece:collisionEnter:ground"), 1);
    EXPECT_EQ(count("piece:collisionExit:ground"), 0);

    // The body has already been simulated for 50 steps, so this plain field write has to reach a
    // live body, not only one being made.
    rb->collisionDetectionMode = CollisionDetectionMode::Continuous;
    rb->setVelocity({0, 0, 190});
    host.step(10);
    // Unstopped, ten steps would carry the ball to about z = 38.
    EXPECT_LT(ball->transform().position().z, 10.f);
}
