// The spring joint: a drag stretches it and a release flings the body; the distance range where it
// does nothing; joints that lose a body; and the break force.
#include <gtest/gtest.h>

#include "support.h"

using namespace gp;
using namespace physics_test;

namespace {

GameObject* ballAt(const std::string& name, vec3 pos, bool kinematic) {
    GameObject* b = make(name, pos, "Player");
    auto* rb = b->addComponent<Rigidbody>();
    rb->isKinematic = kinematic;
    rb->useGravity = false;
    b->addComponent<SphereCollider>()->radius = 0.25f;
    return b;
}

}  // namespace

TEST(SpringJoint, DragStretchesItAndReleaseFlingsTheBallPastTheAnchor) {
    // Held by a second body that stays put (kinematic), or by the world.
    for (bool toWorld : {false, true}) {
        SCOPED_TRACE(toWorld ? "held by the world" : "held by a second ball");
        StepHost host;
        GameObject* ball = nullptr;
        host.run([&] {
            GameObject* post = ballAt("post", {0, -2, 0}, true);
            ball = ballAt("ball", {0, 0, 0}, true);
            auto* spring = ball->addComponent<SpringJoint>();
            if (!toWorld) spring->connectedBody = post->getComponent<Rigidbody>();
            spring->spring = 300;
            spring->damper = 0.1f;
        });
        auto* spring = ball->getComponent<SpringJoint>();
        auto* rb = ball->getComponent<Rigidbody>();
        host.step(5);
        EXPECT_NEAR(spring->currentDistance(), 0.f, 1e-3f);  // formed at rest where it started
        // The connected anchor is set where the ball's anchor was, in the holder's space.
        EXPECT_EQ(spring->connectedAnchor, toWorld ? vec3(0) : vec3(0, 2, 0));

        // Pull back along the depth axis while held, as a finger does.
        for (int k = 1; k <= 10; ++k) {
            ball->transform().setPosition({0, 0, -0.3f * k});
            host.step();
        }
        EXPECT_GT(spring->currentDistance(), 2.5f);
        EXPECT_EQ(rb->velocity(), vec3(0));

        rb->isKinematic = false;
        float fastest = 0;
        for (int k = 0; k < 40 && ball->transform().position().z < 0; ++k) {
            host.step();
            fastest = std::max(fastest, rb->velocity().z);
        }
        EXPECT_GE(ball->transform().position().z, 0.f);  // flung forward past the anchor
        EXPECT_GT(fastest, 20.f);
    }
}

TEST(SpringJoint, PullsOnlyWhileOutsideItsDistanceRange) {
    struct Case {
        const char* label;
        float startDistance;
        float lo, hi;  // where it must end up
    };
    for (Case c : {Case{"inside the range", 1.5f, 1.5f, 1.5f}, Case{"too far", 4, 1.9f, 2.05f},
                   Case{"too near", 0.5f, 0.95f, 1.1f}}) {
        SCOPED_TRACE(c.label);
        StepHost host;
        GameObject* ball = nullptr;
        host.run([&] {
            ball = ballAt("ball", {0, 0, c.startDistance}, false);
            auto* spring = ball->addComponent<SpringJoint>();
            spring->autoConfigureConnectedAnchor = false;  // held to the world's origin
            spring->spring = 50;
            spring->damper = 20;  // past critical damping: it creeps to the edge of the range
            spring->minDistance = 1;
            spring->maxDistance = 2;
        });
        host.step(300);
        auto* spring = ball->getComponent<SpringJoint>();
        float z = ball->transform().position().z;
        EXPECT_GE(z, c.lo);
        EXPECT_LE(z, c.hi);
        EXPECT_NEAR(spring->currentDistance(), z, 1e-3f);
        EXPECT_NEAR(ball->transform().position().x, 0.f, 1e-4f);  // pulled along the line only
    }
}

TEST(SpringJoint, ConnectedBodyThatLeavesUnformsItAndComingBackFormsItAgain) {
    StepHost host;
    GameObject *ball = nullptr, *post = nullptr;
    host.run([&] {
        post = ballAt("post", {0, 0, 0}, true);
        ball = ballAt("ball", {0, 0, 3}, false);
        auto* spring = ball->addComponent<SpringJoint>();
        spring->connectedBody = post->getComponent<Rigidbody>();
        spring->autoConfigureConnectedAnchor = false;
        spring->spring = 20;
        spring->damper = 1;
    });
    auto* spring = ball->getComponent<SpringJoint>();
    host.step();
    EXPECT_GT(spring->currentDistance(), 2.5f);

    post->setActive(false);
    host.step();
    EXPECT_EQ(spring->currentDistance(), 0.f);
    vec3 drift = ball->getComponent<Rigidbody>()->velocity();
    host.step(20);
    EXPECT_EQ(ball->getComponent<Rigidbody>()->velocity(), drift);  // nothing pulls it now

    post->setActive(true);
    host.step(200);
    EXPECT_LT(spring->currentDistance(), 0.2f);  // pulled back to the post
    // Without a connected body the spring holds on to the world at connectedAnchor, here where
    // the post stood.
    destroy(post);
    host.step(100);
    EXPECT_TRUE(spring->connectedBody.get() == nullptr);
    EXPECT_LT(glm::length(ball->transform().position()), 0.2f);
}

TEST(SpringJoint, APullAboveTheBreakForceDestroysTheJoint) {
    for (float breakForce : {50.f, 1e6f}) {
        SCOPED_TRACE(breakForce);
        StepHost host;
        GameObject* ball = nullptr;
        host.run([&] {
            ball = ballAt("ball", {0, 0, 3}, false);
            auto* spring = ball->addComponent<SpringJoint>();
            spring->autoConfigureConnectedAnchor = false;
            spring->spring = 100;  // 300 at the start
            spring->breakForce = breakForce;
        });
        host.step(3);
        bool broken = breakForce < 300;
        EXPECT_EQ(ball->getComponent<SpringJoint>() == nullptr, broken);
        // A broken joint lets the ball drift on; a whole one keeps it swinging about the origin.
        auto* rb = ball->getComponent<Rigidbody>();
        vec3 v = rb->velocity();
        host.step(20);
        if (broken)
            EXPECT_EQ(rb->velocity(), v);
        else
            EXPECT_NE(rb->velocity(), v);
        EXPECT_LE(std::fabs(ball->transform().position().z), 3.2f);
    }
}
