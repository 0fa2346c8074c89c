// 3D physics: contacts, triggers, the kinematic switch, forces at a point, ray casts and copies.
#include <gtest/gtest.h>

#include "support.h"

using namespace gp;
using namespace physics_test;

namespace {

// Builds small 3D scenes, steps them frame by frame and checks where the bodies end up. Each scene
// is set up inside StepHost::run; the test then moves objects or switches body settings between
// steps and reads back positions, velocities and ray hits. Recorder components put contact and
// trigger calls into one log as own name, event and the other object's tag, such as
// "box:collisionEnter:ground", and count() looks them up there. So a name and a tag given in the
// setup must match the strings checked later.
GameObject* floor3d() {
    GameObject* f = make("floor", {0, -0.5f, 0}, "ground");
    // Centred at y = -0.5 and 1 thick, so the top face lies at y = 0 and a unit box at rest on it
    // has its centre at 0.5.
    f->addComponent<BoxCollider>()->size = {20, 1, 20};
    f->addComponent<Recorder>();
    return f;
}

GameObject* box3d(const std::string& name, vec3 pos, vec3 size = vec3(1)) {
    GameObject* b = make(name, pos, "crate");
    b->addComponent<Rigidbody>();
    b->addComponent<BoxCollider>()->size = size;
    b->addComponent<Recorder>();
    return b;
}

}  // namespace

TEST(Physics3D, BoxLandsOnStaticFloorThenStaysThenExitsWhenLifted) {
    StepHost host;
    GameObject* box = nullptr;
    host.run([&] {
        floor3d();
        box = box3d("box", {0, 3, 0});
    });
    // The drop is 2.5 units, from 3 to 0.5, which takes about 0.71 s or 36 steps of 0.02 s; 200 is
    // only an upper bound.
    ASSERT_TRUE(host.stepUntil([] { return count("box:collisionEnter:ground") > 0; }, 200));
    EXPECT_EQ(count("floor:collisionEnter:crate"), 1);
    host.step(100);
    EXPECT_EQ(count("box:collisionEnter:ground"), 1);
    // Stay is reported again and again while the contact lasts, unlike enter, which must still
    // stand at one. The bound of 90 in 100 steps leaves room for settling.
    EXPECT_GE(count("box:collisionStay:ground"), 90);
    EXPECT_EQ(count("box:collisionExit:ground"), 0);
    EXPECT_NEAR(box->transform().position().y, 0.5f, 0.05f);

    // Moving the box through its transform has to end the contact, and one step is enough for both
    // sides to hear of it.
    box->transform().setPosition({0, 5, 0});
    host.step();
    EXPECT_EQ(count("box:collisionExit:ground"), 1);
    EXPECT_EQ(count("floor:collisionExit:crate"), 1);
}

TEST(Physics3D, TriggerReportsEnterStayExitWithTag) {
    struct Case {
        const char* label;
        bool kinematic;
    };
    for (Case c : {Case{"kinematic mover", true}, Case{"dynamic mover", false}}) {
        SCOPED_TRACE(c.label);
        StepHost host;
        GameObject* mover = nullptr;
        host.run([&] {
            GameObject* zone = make("zone", {0, 0, 0}, "bottle");
            auto* z = zone->addComponent<BoxCollider>();
            z->isTrigger = true;
            z->size = {2, 2, 2};
            zone->addComponent<Recorder>();
            mover = make("ball", {0, 0, -5}, "Player");
            auto* rb = mover->addComponent<Rigidbody>();
            rb->isKinematic = c.kinematic;
            rb->useGravity = false;
            mover->addComponent<SphereCollider>()->radius = 0.25f;
            mover->addComponent<Recorder>();
        });
        // The zone covers z from -1 to 1 and the ball's radius is 0.25, so they overlap at five
        // stops: -1, -0.5, 0, 0.5 and 1. The first gives the enter, which leaves room for the
        // three stays asked for below. Steps of 0.5 are exact in a float, so the loop does reach
        // 5.
        for (float zpos = -5; zpos <= 5; zpos += 0.5f) {
            mover->transform().setPosition({0, 0, zpos});
            host.step();
        }
        EXPECT_EQ(count("ball:triggerEnter:bottle"), 1);
        EXPECT_EQ(count("zone:triggerEnter:Player"), 1);
        EXPECT_GE(count("ball:triggerStay:bottle"), 3);
        EXPECT_EQ(count("ball:triggerExit:bottle"), 1);
        EXPECT_EQ(count("zone:triggerExit:Player"), 1);
        EXPECT_EQ(countPrefix("ball:collision"), 0);
        EXPECT_NEAR(mover->transform().position().y, 0.f, 1e-5f);  // a trigger gives no response
    }
}

TEST(Physics3D, BallHeldKinematicReleasedThenHeldAgainAndTeleported) {
    StepHost host;
    GameObject* ball = nullptr;
    host.run([&] {
        ball = make("ball", {0, 1, 0}, "Player");
        auto* rb = ball->addComponent<Rigidbody>();
        rb->isKinematic = true;
        ball->addComponent<SphereCollider>();
    });
    auto* rb = ball->getComponent<Rigidbody>();
    host.step(20);
    EXPECT_EQ(ball->transform().position(), vec3(0, 1, 0));  // held: gravity does not move it

    rb->isKinematic = false;  // released: the simulation takes over
    rb->setVelocity({0, 2, 10});
    host.step(25);  // half a second
    vec3 flown = ball->transform().position();
    // 10 units per second for 0.5 s. Over the same time gravity takes the upward 2 to about 2 -
    // 4.9 = -2.9.
    EXPECT_NEAR(flown.z, 5.f, 0.05f);
    EXPECT_LT(rb->velocity().y, 0.f);  // gravity is pulling it back

    rb->isKinematic = true;
    ball->transform().setPosition({0, 0, 200});
    ball->transform().setRotation(quat(1, 0, 0, 0));
    host.step(10);
    EXPECT_EQ(ball->transform().position(), vec3(0, 0, 200));
    // Switching back to kinematic drops the speed of the flight; if it were kept, it would show
    // again at the next release.
    EXPECT_EQ(rb->velocity(), vec3(0));
    RaycastHit hit;
    // The ray must find the ball where it was teleported to, so queries follow the move as well as
    // the transform.
    ASSERT_TRUE(Physics::raycast({0, 0, 190}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.rigidbody, rb);

    rb->isKinematic = false;  // and it flies again from the new place
    host.step(25);
    // From rest, half a second of falling covers about 1.23 units. With the old forward speed of
    // 10 the ball would be near z = 205 instead.
    EXPECT_LT(ball->transform().position().y, -0.5f);
    EXPECT_NEAR(ball->transform().position().z, 200.f, 1e-3f);
}

TEST(Physics3D, ForcesFollowTheirModesAndMassChangesAtRunTime) {
    struct Case {
        ForceMode mode;
        float expectedSpeed;  // mass 2, push 4 for one step of 0.02 s (forces) or at once
    };
    for (Case c :
         {Case{ForceMode::Force, 4 / 2.f * 0.02f}, Case{ForceMode::Acceleration, 4 * 0.02f},
          Case{ForceMode::Impulse, 4 / 2.f}, Case{ForceMode::VelocityChange, 4.f}}) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        StepHost host;
        GameObject* b = nullptr;
        host.run([&] {
            b = box3d("box", {0, 10, 0});
            b->getComponent<Rigidbody>()->useGravity = false;
        });
        auto* rb = b->getComponent<Rigidbody>();
        // Set after the body has joined the scene, so the change has to reach the running
        // simulation. Only Force and Impulse depend on it: a mass of 1 would give 0.08 and 4 in
        // place of 0.04 and 2.
        rb->mass = 2;
        rb->addForce({4, 0, 0}, c.mode);
        host.step();
        EXPECT_NEAR(rb->velocity().x, c.expectedSpeed, 1e-4f);
        EXPECT_EQ(rb->velocity().y, 0.f);
    }
    EXPECT_NEAR(Physics::gravity().y, -9.81f, 1e-5f);
}

// The 3D world is only made when something 3D joins a scene: a scene without it answers queries
// as an empty world would, and gravity set before the first body still holds for it.
TEST(Physics3D, AWorldMadeOnDemandBehavesAsOneMadeAtStart) {
    StepHost host;
    host.run([] {});
    host.step(3);
    EXPECT_EQ(physics_detail::world3D(Engine::current()), nullptr);
    EXPECT_FALSE(Physics::raycast({0, 5, 0}, {0, -1, 0}, 100));
    EXPECT_NEAR(Physics::gravity().y, -9.81f, 1e-5f);

    // Setting gravity is itself enough to make the world, before any 3D object exists.
    Physics::setGravity({0, -20, 0});
    ASSERT_NE(physics_detail::world3D(Engine::current()), nullptr);
    GameObject* box = nullptr;
    host.run([&] {
        floor3d();
        box = box3d("box", {0, 3, 0});
    });
    host.step();
    // One step from rest gives -20 * 0.02 = -0.4; the default gravity would give only about -0.2.
    EXPECT_NEAR(box->getComponent<Rigidbody>()->velocity().y, -20 * host.frameTime, 1e-3f);
    ASSERT_TRUE(host.stepUntil([] { return count("box:collisionEnter:ground") > 0; }, 200));
    EXPECT_TRUE(Physics::raycast({0, 5, 0}, {0, -1, 0}, 100));
}

TEST(Physics3D, VelocityChangeAtAPointTopplesAStack) {
    StepHost host;
    std::vector<GameObject*> stack;
    host.run([&] {
        floor3d();
        for (int i = 0; i < 4; ++i)
            stack.push_back(box3d("b" + std::to_string(i), {0, 0.5f + i, 0}));
    });
    // The stack must stand still by itself first, or its later fall would prove nothing about the
    // push.
    host.step(50);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(stack[i]->transform().position().y, 0.5f + i, 0.05f);

    // A tap's ray from the camera's side hits the top box high up; push it along the ray there.
    vec3 origin{0, 3.8f, -10}, dir{0, 0, 1};
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast(origin, dir, hit, 100));
    EXPECT_EQ(hit.gameObject(), stack[3]);
    float face = stack[3]->transform().position().z - 0.5f;  // settling may shift it a little
    EXPECT_NEAR(hit.point.z, face, 1e-3f);
    // The ray starts at z = -10, so a face at z = -0.5 is 9.5 away.
    EXPECT_NEAR(hit.distance, face + 10, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.f, 1e-3f);
    // The hit is at y = 3.8, about 0.3 above the top box's centre, so the push gives spin as well
    // as speed. VelocityChange leaves the mass out of it.
    hit.rigidbody->addForceAtPosition(dir * 6.f, hit.point, ForceMode::VelocityChange);
    host.step(150);
    GameObject* top = stack[3];
    EXPECT_LT(top->transform().position().y, 2.f);  // knocked off the stack
    EXPECT_GT(top->transform().position().z, 0.8f);
    vec3 up = top->transform().up();
    // The absolute value makes a box lying exactly upside down count as level too; 0.99
    // corresponds to a tilt of about 8 degrees.
    EXPECT_LT(std::fabs(up.y), 0.99f);  // it turned over on its way
}

TEST(Physics3D, RaycastSkipsDisabledAndMissesBeyondMaxDistance) {
    StepHost host;
    GameObject *a = nullptr, *b = nullptr;
    host.run([&] {
        a = make("a", {0, 0, 5});
        a->addComponent<BoxCollider>();
        b = make("b", {0, 0, 10});
        b->transform().setLocalScale({2, 2, 2});
        auto* cap = b->addComponent<CapsuleCollider>();
        cap->center = {0, 0.5f, 0};
    });
    RaycastHit hit;
    // The direction has length 2, yet the distance below is still in world units: the near face of
    // the unit box at z = 5 is 4.5 away.
    ASSERT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 2}, hit));
    EXPECT_EQ(hit.gameObject(), a);
    EXPECT_EQ(hit.rigidbody, nullptr);
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    // Just short of the face at 4.5, so the limit must cut the hit off.
    EXPECT_FALSE(Physics::raycast({0, 0, 0}, {0, 0, 1}, hit, 4.4f));
    EXPECT_FALSE(Physics::raycast({0, 0, 0}, {0, 0, -1}));
    // With the nearer box out of the way, the same line reaches the capsule behind it.
    a->getComponent<BoxCollider>()->setEnabled(false);
    ASSERT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.gameObject(), b);
    EXPECT_NEAR(hit.distance, 9.f, 1e-3f);  // scaled radius 1
    // The capsule's centre offset is scaled too: its top is at 1 + 2 = 3 above the object.
    EXPECT_TRUE(Physics::raycast({0, 2.9f, 0}, {0, 0, 1}));
    EXPECT_FALSE(Physics::raycast({0, 3.1f, 0}, {0, 0, 1}));
    b->setActive(false);
    EXPECT_FALSE(Physics::raycast({0, 0, 0}, {0, 0, 1}));
    b->setActive(true);
    a->getComponent<BoxCollider>()->setEnabled(true);
    EXPECT_EQ(Physics::raycastAll({0, 0, 0}, {0, 0, 1}).size(), 2u);
}

TEST(Physics3D, TemplateCopyGetsItsOwnBody) {
    StepHost host;
    GameObject* tpl = nullptr;
    host.run([&] {
        floor3d();
        tpl = box3d("box", {-3, 5, 0});
        tpl->getComponent<Rigidbody>()->useGravity = false;
        tpl->getComponent<Rigidbody>()->mass = 4;
    });
    GameObject* copy = instantiate(tpl, {3, 5, 0}, quat(1, 0, 0, 0));
    auto* rb = copy->getComponent<Rigidbody>();
    EXPECT_EQ(rb->mass, 4);
    // Changed on the copy alone: if the two shared a body, the template would fall as well and
    // leave y = 5.
    rb->useGravity = true;
    host.step(100);
    EXPECT_FLOAT_EQ(tpl->transform().position().y, 5.f);
    EXPECT_NEAR(copy->transform().position().y, 0.5f, 0.05f);
    EXPECT_EQ(count("box(Clone):collisionEnter:ground"), 1);
    EXPECT_EQ(count("box:collisionEnter:ground"), 0);
}

TEST(Physics3D, ColliderTurnedOffTakesPartInNothingAndComesBackOn) {
    for (bool sphere : {true, false}) {
        SCOPED_TRACE(sphere ? "sphere" : "box");
        StepHost host;
        GameObject *ball = nullptr, *zone = nullptr;
        host.run([&] {
            floor3d();
            zone = make("zone", {0, 3, 0}, "bottle");
            auto* z = zone->addComponent<BoxCollider>();
            z->isTrigger = true;
            z->size = {2, 2, 2};
            zone->addComponent<Recorder>();
            ball = make("ball", {0, 3, 0}, "Player");
            ball->addComponent<Rigidbody>()->isKinematic = true;
            if (sphere)
                ball->addComponent<SphereCollider>()->radius = 0.25f;
            else
                ball->addComponent<BoxCollider>()->size = vec3(0.5f);
            ball->addComponent<Recorder>();
        });
        Collider* col = ball->getComponent<Collider>();
        auto* rb = ball->getComponent<Rigidbody>();
        host.step(3);
        EXPECT_EQ(count("ball:triggerEnter:bottle"), 1);

        // Off while held in the zone and then dropped onto the floor: no call, no ray hit, and
        // the floor does not hold it.
        col->setEnabled(false);
        // Emptied after the switch-off, so the log must stay empty from here on; even a late
        // triggerExit from the zone would fail the check below.
        calls().clear();
        host.step(3);
        // Looks at all hits, because the ray also runs towards other colliders, and a nearest hit
        // alone could hide the ball.
        for (const RaycastHit& h : Physics::raycastAll({0, 10, 0}, {0, -1, 0}))
            EXPECT_NE(h.gameObject(), ball);
        rb->isKinematic = false;
        // 1.2 s of falling covers about 7 units, from y = 3 to about -4. Had the floor held the
        // ball, it would rest at 0.25.
        host.step(60);
        EXPECT_TRUE(calls().empty()) << calls().front();
        EXPECT_LT(ball->transform().position().y, -1.f);

        // Back on, put over the floor: it lands and reports again.
        rb->isKinematic = true;
        // Moved while kinematic, which also clears the speed gained in the fall. The ball's lower
        // side is then 0.25 above the floor, so it has to drop a little and make a fresh contact.
        ball->transform().setPosition({0, 0.5f, 0});
        rb->isKinematic = false;
        col->setEnabled(true);
        host.step(30);
        EXPECT_EQ(count("ball:collisionEnter:ground"), 1);
        EXPECT_NEAR(ball->transform().position().y, 0.25f, 0.05f);
        EXPECT_EQ(col->attachedRigidbody(), rb);
    }
}

TEST(Physics3D, BulletCopyFliesAlongTheGunsForwardAndGoesAfterItsLifetime) {
    StepHost host;
    GameObject *gun = nullptr, *bullet = nullptr;
    host.run([&] {
        gun = make("gun", {0, 0, 0});
        gun->transform().setRotation(glm::angleAxis(glm::radians(90.f), vec3(0, 1, 0)));
        bullet = make("bullet", {0, -50, 0});
        auto* rb = bullet->addComponent<Rigidbody>();
        rb->useGravity = false;
        rb->isKinematic = true;  // the template stays where it is
        bullet->addComponent<SphereCollider>()->radius = 0.1f;
    });
    EXPECT_NEAR(gun->transform().forward().x, 1.f, 1e-5f);  // +z turned a quarter about y
    GameObject* copy = instantiate(bullet, {0, 5, 0}, quat(1, 0, 0, 0));
    // Turns the copy's own forward to +y, so flight along x can only come from the gun's
    // direction, not the bullet's.
    copy->transform().rotate(vec3(-90, 0, 0));
    EXPECT_NEAR(copy->transform().forward().y, 1.f, 1e-5f);
    auto* rb = copy->getComponent<Rigidbody>();
    rb->isKinematic = false;
    rb->addForce(gun->transform().forward() * 50.f);  // one step of 0.02 s: 1 unit per second
    // 1.2 s is 60 steps: the copy must still be there after the 50 below and gone after 11 more.
    destroy(copy, 1.2f);
    host.step(50);  // one second
    EXPECT_NEAR(copy->transform().position().x, 1.f, 0.03f);
    EXPECT_NEAR(copy->transform().position().y, 5.f, 1e-4f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast({1, 10, 0}, {0, -1, 0}, hit, 20));
    EXPECT_EQ(hit.gameObject(), copy);
    // Taken while the copy is alive; the Ref turns false once the object is destroyed, whereas the
    // raw pointer must not be used after that.
    Ref<GameObject> handle = copy;
    host.step(11);  // past 1.2 s
    EXPECT_FALSE(handle);
    EXPECT_FALSE(Physics::raycast({1, 10, 0}, {0, -1, 0}, 20));
    EXPECT_TRUE(Physics::raycast({0, -40, 0}, {0, -1, 0}, 20));  // the template is still there
}

TEST(Physics3D, RayFromAColliderCentreSeesOnlyWhatLiesBelowIt) {
    // A jumper looks for the ground with a short ray from its own collider's centre.
    for (int shape = 0; shape < 3; ++shape) {
        SCOPED_TRACE(shape);
        StepHost host;
        GameObject* jumper = nullptr;
        host.run([&] {
            floor3d();
            jumper = make("jumper", {0, 3, 0}, "robot");
            auto* rb = jumper->addComponent<Rigidbody>();
            rb->isKinematic = true;
            Collider* c = nullptr;
            if (shape == 0)
                c = jumper->addComponent<CapsuleCollider>();
            else if (shape == 1)
                c = jumper->addComponent<BoxCollider>();
            else
                c = jumper->addComponent<SphereCollider>();
            c->center = {0, 0.2f, 0};
        });
        auto origin = [&] {
            // Worked out anew on each call, so it follows the jumper when it moves. Adding the
            // centre unscaled and unturned is right only because the jumper has neither scale nor
            // rotation.
            return jumper->transform().position() + jumper->getComponent<Collider>()->center;
        };
        host.step();
        // The ray runs from y = 3.2 to 2.0, far above the floor. It starts inside the jumper's own
        // collider, so a hit here would be the jumper itself.
        EXPECT_FALSE(Physics::raycast(origin(), {0, -1, 0}, 1.2f));  // in the air
        jumper->transform().setPosition({0, 0.8f, 0});
        host.step();
        RaycastHit hit;
        ASSERT_TRUE(Physics::raycast(origin(), {0, -1, 0}, hit, 1.2f));
        EXPECT_EQ(hit.gameObject()->name, "floor");
        // The origin is now at 0.8 + 0.2 = 1.0 and the floor's top at 0, within the reach of 1.2.
        EXPECT_NEAR(hit.distance, 1.f, 1e-3f);
    }
}
