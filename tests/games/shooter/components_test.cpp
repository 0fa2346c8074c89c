// Shooter components on real bodies: bursts and the win count, bullets, jumpers, spawners, turner.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "games/shooter/generator.h"
#include "games/shooter/rotator.h"
#include "platform/core/log.h"
#include "tests/games/shooter/fixture.h"

namespace {

using namespace shooter_test;
using games::shooter::firing;
using games::shooter::firing3;
using games::shooter::p11;
using games::shooter::p13;
using games::shooter::plrDie;
using games::shooter::tomatoManager;
using gp::GameObject;
using gp::vec3;

/// A contact with an object of the given tag, as the target sees it.
struct Contact {
    GameObject* object;
    gp::Collision collision;
    // Creates a real object with a collider, so a host must be running. The collision can then be
    // passed straight to a target's callbacks, without waiting for the physics to bring two bodies
    // together.
    explicit Contact(const std::string& tag) {
        object = gp::createObject("other");
        object->tag = tag;
        collision.collider = object->addComponent<gp::BoxCollider>();
    }
};

TEST(ShooterBurst, SixteenthBurstOpensThePanelAndTheSeventeenthChangesNothing) {
    gp::HeadlessHost host;
    tomatoManager* m = nullptr;
    std::vector<gp::Ref<plrDie>> targets;
    host.run([&] {
        m = manager();
        // The targets are 3 units apart and high up, so none of them touches another and the count
        // changes only through the calls below.
        for (int k = 0; k < 17; ++k) targets.push_back(target({k * 3.f, 30, 0}));
    });
    ASSERT_EQ(tomatoManager::tomatoinstance.get(), m);
    Contact enemy("enemy"), robot("robot");

    // A contact with another tag must neither count nor use the target up: targets[0] is burst for
    // real as the first of the loop.
    targets[0]->onCollisionEnter(robot.collision);
    EXPECT_EQ(m->count, 0);
    for (int k = 0; k < 15; ++k) targets[k]->onCollisionEnter(enemy.collision);
    EXPECT_EQ(m->count, 15);
    EXPECT_FALSE(m->winPanl->activeSelf());
    // Fifteen bursts leave the panel closed; this one brings the count to 16 and opens it.
    targets[15]->onCollisionEnter(enemy.collision);
    EXPECT_EQ(m->count, 16);
    EXPECT_TRUE(m->winPanl->activeSelf());

    // Closed by hand: a 17th burst counts but does not open it again.
    m->winPanl->setActive(false);
    targets[16]->onCollisionEnter(enemy.collision);
    EXPECT_EQ(m->count, 17);
    EXPECT_FALSE(m->winPanl->activeSelf());

    // The pieces wait where the target was; the targets go at the end of the frame.
    GameObject* piece = targets[16]->p2.get();
    vec3 at = targets[16]->transform().position();
    host.step();
    EXPECT_TRUE(piece->activeSelf());
    EXPECT_NEAR(glm::distance(piece->transform().position(), at), 0, 0.6f);
    // The references read empty once their targets are destroyed, which covers all 17.
    for (auto& t : targets) EXPECT_FALSE(t);
}

TEST(ShooterBurst, TwoEnemiesInOneStepCountTheTargetOnce) {
    gp::HeadlessHost host;
    tomatoManager* m = nullptr;
    plrDie* t = nullptr;
    host.run([&] {
        m = manager();
        t = target({0, 30, 0});
    });
    Contact a("enemy"), b("enemy");
    t->onCollisionEnter(a.collision);
    // The target still exists until the end of the frame, so a second enter and a stay can reach
    // it after it has burst. Neither may raise the count again.
    t->onCollisionEnter(b.collision);
    t->onCollisionStay(b.collision);
    EXPECT_EQ(m->count, 1);
}

// A target that meets an "enemy" bursts and counts; one already touching something that turns
// into an "enemy" is removed by the stay rule, uncounted and without pieces.
TEST(ShooterBurst, EnterCountsAndStayRemovesWithoutCounting) {
    for (bool alreadyTouching : {false, true}) {
        SCOPED_TRACE(alreadyTouching ? "stay" : "enter");
        gp::HeadlessHost host;
        host.frameTime = 0.02f;
        tomatoManager* m = nullptr;
        gp::Ref<plrDie> t;
        gp::Ref<GameObject> floor, rock;
        host.run([&] {
            m = manager();
            // Neither tag bursts a target, so it can rest on the floor in both cases until an
            // "enemy" comes into play.
            floor = floorSlab(alreadyTouching ? "ground" : "robot");
            t = target({0, 0.5f, 0});
            if (!alreadyTouching) {
                // Falls from y 3 onto the resting target, which gives a new contact and therefore
                // an enter call.
                rock = object("rock", {0, 3, 0}, "enemy");
                rock->addComponent<gp::BoxCollider>();
                rock->addComponent<gp::Rigidbody>();
            }
        });
        // Lets the target settle, so that its contact with the floor is an existing one before the
        // tag changes.
        host.step(5);
        ASSERT_TRUE(t);
        // The contact goes on through the change of tag, so no new enter is reported and only the
        // stay rule can react.
        if (alreadyTouching) floor->tag = "enemy";
        // Held separately, because the target that leads to the piece is gone when the piece is
        // checked.
        gp::Ref<GameObject> piece = t->p1.get();
        ASSERT_TRUE(host.stepUntil([&] { return !t; }, 200));
        EXPECT_EQ(m->count, alreadyTouching ? 0 : 1);
        EXPECT_EQ(piece->activeSelf(), !alreadyTouching);
    }
}

template <class G>
void checkLifetime(float lifetime) {
    gp::HeadlessHost host;
    // Frames of 0.05 s are short enough for the window of 0.15 s around the end of the lifetime.
    host.frameTime = 0.05f;
    G* g = nullptr;
    host.run([&] { g = gun<G>({0, 1, 0}, 0, bulletTemplate(), 20); });
    g->press = true;
    host.step();
    ASSERT_EQ(liveBullets(), 1);
    host.stepSeconds(lifetime - 0.1);
    EXPECT_EQ(liveBullets(), 1);
    host.stepSeconds(0.15);
    EXPECT_EQ(liveBullets(), 0);
}

TEST(ShooterGun, BulletsLiveTheirGunsLifetime) {
    {
        SCOPED_TRACE("firing");
        checkLifetime<firing>(33.f);
    }
    {
        SCOPED_TRACE("firing3");
        checkLifetime<firing3>(1.2f);
    }
}

TEST(ShooterGun, BulletLeavesTheMuzzleTurnedAndPushedAlongTheGunsForward) {
    gp::HeadlessHost host;
    host.frameTime = 0.02f;
    firing* g = nullptr;
    host.run([&] {
        // A yaw of 90 degrees turns the gun's forward direction to +x, so the push can be read
        // from a single component of the velocity.
        g = gun<firing>({0, 1, 0}, 90, bulletTemplate(), 30);
        // The muzzle looks another way: the push follows the gun, not the muzzle.
        g->Bullet_Emitter->transform().setLocalEulerAngles({0, 45, 0});
    });
    g->press = true;
    host.step();
    GameObject* b = firstBullet();
    ASSERT_TRUE(b);
    EXPECT_TRUE(gp::Log::contains("just pressed"));
    // The shot clears the flag, so one press does not go on firing in later frames.
    EXPECT_FALSE(g->press);
    // The bullet takes the muzzle's world rotation, followed by -90 degrees about its own x axis.
    gp::quat want = g->Bullet_Emitter->transform().rotation() * gp::maths::euler({-90, 0, 0});
    // A quaternion and its negative stand for the same rotation, so the absolute value of the dot
    // product is compared with 1.
    EXPECT_NEAR(std::fabs(glm::dot(b->transform().rotation(), want)), 1, 1e-3);
    // A force added in one frame acts in the next frame's physics step, so the velocity is read
    // later than the shot.
    host.step(2);
    vec3 v = b->getComponent<gp::Rigidbody>()->velocity();
    // A plain force for one 0.02 s step on a 0.05 mass: 30 * 0.02 / 0.05 = 12 along +x.
    EXPECT_NEAR(v.x, 12, 0.5f);
    // A push along the muzzle, turned 45 degrees further, would give about -8.5 along z. Zero
    // shows that the gun's own direction was used.
    EXPECT_NEAR(v.z, 0, 1e-3);
}

TEST(ShooterGun, TwoTapsInOneFrameFireOneBullet) {
    gp::HeadlessHost host;
    firing3* g = nullptr;
    host.run([&] { g = gun<firing3>({0, 1, 0}, 0, bulletTemplate()); });
    g->onPointerDown();
    // A press only sets a flag that the next frame reads, so a second press before that frame
    // changes nothing.
    g->onPointerDown();
    host.step();
    EXPECT_EQ(liveBullets(), 1);
    EXPECT_EQ(gp::Log::count("just pressed"), 1);
    // More frames make sure that the second press was not stored up for a later shot.
    host.step(3);
    EXPECT_EQ(liveBullets(), 1);
}

// Fired at a wall: a "robot" wall takes the bullet in the step it is hit, any other wall leaves
// it to its lifetime.
TEST(ShooterGun, RobotTakesTheBulletAtOnce) {
    for (const char* tag : {"robot", "ground"}) {
        SCOPED_TRACE(tag);
        gp::HeadlessHost host;
        host.frameTime = 0.02f;
        firing* g = nullptr;
        host.run([&] {
            g = gun<firing>({0, 1, 0}, 0, bulletTemplate(), 30);
            // The wall is 1 thick and centred on z 4, so the face the bullet meets is at z 3.5.
            object("wall", {0, 1, 4}, tag)->addComponent<gp::BoxCollider>()->size = {6, 6, 1};
        });
        g->press = true;
        host.step();
        GameObject* b = firstBullet();
        ASSERT_TRUE(b);
        gp::Ref<GameObject> bullet = b;
        // Close to the wall at 12 units a second: the first contact comes within a few steps.
        host.stepUntil([&] { return !bullet || bullet->transform().position().z > 3.2f; }, 100);
        // At 12 units a second the bullet covers 0.24 in a frame, so three frames take it over the
        // remaining 0.3 to the wall.
        host.step(3);
        EXPECT_EQ(static_cast<bool>(bullet), std::string(tag) != "robot");
    }
}

TEST(ShooterJumper, RayJumperPushesOnlyWhileItsRayFindsGround) {
    struct Case {
        const char* what;
        float height;   // of the object's position above the floor
        float centreY;  // the capsule's centre offset
        bool floor;
        bool pushed;
    };
    // The heights bracket the ray's reach, which lies between 1.1 and 1.4. The ray starts from the
    // capsule's centre: a height of 1.6 with an offset of -0.5 gives 1.1 and is in reach again.
    // The last case makes sure that the jumper's own capsule does not pass for ground.
    const Case cases[] = {
        {"standing on the floor", 1.0f, 0, true, true},
        {"1.1 above, inside the reach", 1.1f, 0, true, true},
        {"1.4 above, out of reach", 1.4f, 0, true, false},
        {"the centre offset brings it in reach", 1.6f, -0.5f, true, true},
        {"nothing below but its own capsule", 1.0f, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gp::HeadlessHost host;
        host.frameTime = 0.02f;
        p11* j = nullptr;
        host.run([&] {
            if (c.floor) floorSlab();
            GameObject* o = object("jumper", {0, c.height, 0});
            auto* cap = o->addComponent<gp::CapsuleCollider>();
            cap->radius = 0.4f;
            cap->height = 1.6f;
            cap->center = {0, c.centreY, 0};
            auto* body = o->addComponent<gp::Rigidbody>();
            body->mass = 10;
            // Without gravity, a velocity along y can only come from the jumper's push.
            body->useGravity = false;
            j = o->addComponent<p11>();
        });
        // The first frame finds the ground and adds the force; the second one's physics step turns
        // it into a velocity.
        host.step(2);
        EXPECT_EQ(j->OnGround1, c.pushed);
        // One 0.02 s step of i + 555 to 1110 newtons on mass 10 (i is at least 100).
        float v = j->rb1->velocity().y;
        if (c.pushed) {
            // The factor 0.002 is 0.02 s divided by the mass of 10. The smallest push, 100 + 555 =
            // 655, gives 1.31 and the largest, 1110, gives 2.22.
            EXPECT_GE(v, 655 * 0.002f - 0.01f);
            EXPECT_LE(v, 1110 * 0.002f + 0.01f);
        } else {
            // No gravity and no push leave the body exactly at rest.
            EXPECT_FLOAT_EQ(v, 0);
        }
        EXPECT_GE(j->i, 100);
        EXPECT_LE(j->i, 329);
    }
}

TEST(ShooterJumper, TriggerJumperStopsAfterAnyExitUntilGroundEntersOrStays) {
    gp::HeadlessHost host;
    host.frameTime = 0.02f;
    p13* j = nullptr;
    gp::Ref<gp::Collider> ground, other;
    host.run([&] {
        GameObject* o = object("jumper", {0, 5, 0});
        o->addComponent<gp::BoxCollider>();
        auto* body = o->addComponent<gp::Rigidbody>();
        body->mass = 1;
        body->useGravity = false;
        j = o->addComponent<p13>();
        // Far off, so they only take part in the calls made below.
        ground = object("pad", {50, 0, 0}, "ground")->addComponent<gp::BoxCollider>();
        // Has no "ground" tag, so it stands for any other trigger the jumper may enter or leave.
        other = object("zone", {-50, 0, 0})->addComponent<gp::BoxCollider>();
        ground->isTrigger = other->isTrigger = true;
    });
    host.step();  // rb1 is found before the first frame
    // Forces added in a frame act in the next frame's step: one frame lets the push happen,
    // the next one's step shows it.
    auto rise = [&] {
        host.step();
        // Clears whatever the jumper has gathered so far, so the velocity returned is the effect
        // of one frame's push alone.
        j->rb1->setVelocity(vec3(0));
        host.step();
        return j->rb1->velocity().y;
    };
    EXPECT_FLOAT_EQ(rise(), 0);
    // Entering a trigger without the "ground" tag must not start the pushes.
    j->onTriggerEnter(*other);
    EXPECT_FALSE(j->groundpehai);

    j->onTriggerEnter(*ground);
    EXPECT_TRUE(gp::Log::contains("ground pe"));
    // The weakest push, 889 newtons for 0.02 s on mass 5, gives about 3.56, so 3 is a lower limit
    // with some room.
    EXPECT_GT(rise(), 3);
    // The body was built with mass 1, so the 5 found here was set by the jumper itself.
    EXPECT_FLOAT_EQ(j->rb1->mass, 5);

    // The pad has not been left, yet leaving the other zone is enough to clear the flag.
    j->onTriggerExit(*other);
    EXPECT_FALSE(j->groundpehai);
    // The previous rise() ended on a frame that had queued a push. The first step here uses it up,
    // and the reset of the velocity removes it before the reading.
    EXPECT_FLOAT_EQ(rise(), 0);
    EXPECT_FLOAT_EQ(rise(), 0);

    // A stay call on the pad sets the jumper going again without a new enter.
    j->onTriggerStay(*ground);
    EXPECT_TRUE(gp::Log::contains("Hawame"));
    float v = rise();
    // i + 888 to 1332 newtons for one 0.02 s step on mass 5.
    EXPECT_GE(v, 889 * 0.02f / 5 - 0.01f);
    EXPECT_LE(v, 1332 * 0.02f / 5 + 0.01f);
    EXPECT_GE(j->i, 1);
    EXPECT_LE(j->i, 299);
}

TEST(ShooterJumper, TriggerJumperHopsOnAGroundPadAndComesBack) {
    gp::HeadlessHost host;
    host.frameTime = 0.02f;
    p13* j = nullptr;
    host.run([&] {
        // The solid floor carries the jumper but has no "ground" tag, so only the thin trigger pad
        // on it can allow a push.
        floorSlab("robot");
        GameObject* pad = object("pad", {0, 0, 0}, "ground");
        auto* c = pad->addComponent<gp::BoxCollider>();
        c->isTrigger = true;
        c->size = {6, 0.1f, 6};
        GameObject* o = object("jumper", {0, 0.5f, 0});
        o->addComponent<gp::BoxCollider>();
        // Keeps the box upright, so its height above the floor is not changed by tipping over.
        o->addComponent<gp::Rigidbody>()->freezeRotation = true;
        j = o->addComponent<p13>();
    });
    float top = 0;
    int landings = 0;
    bool up = false;
    // 400 frames of 0.02 s are 8 s, time enough for several hops.
    for (int k = 0; k < 400; ++k) {
        host.step();
        float y = j->transform().position().y;
        top = std::max(top, y);
        // A landing counts only after the jumper has been above 1.0 and is back below 0.6. The gap
        // between the two heights keeps small movements near the floor from being counted.
        if (y > 1.0f) up = true;
        if (up && y < 0.6f) {
            ++landings;
            up = false;
        }
    }
    EXPECT_GT(top, 1.2f);
    // A second landing proves that the jumper was pushed up again after it had come down.
    EXPECT_GE(landings, 2);
    EXPECT_TRUE(gp::Log::contains("ground pe"));
}

TEST(ShooterSpawner, EachSpawnerMakesExactlyOneCopyAtItsPoint) {
    gp::HeadlessHost host;
    std::vector<GameObject*> points;
    host.run([&] {
        GameObject* holder = object("templates", {0, 0, 0});
        // The inactive holder keeps the template itself out of play, while a copy made outside it
        // is active in the scene.
        holder->setActive(false);
        GameObject* tmpl = object("crate", {0, 0, 0}, "Untagged", &holder->transform());
        for (int k = 0; k < 2; ++k) {
            GameObject* p = object("point", {k * 4.f, 2, 1});
            // The points turn by 30 and 60 degrees, so a copy that ignored its point's rotation,
            // or took the other one's, would be noticed.
            p->transform().setEulerAngles({0, 30.f * (k + 1), 0});
            points.push_back(p);
            auto* g = object("spawner", {0, 0, 0})->addComponent<games::shooter::generator>();
            g->emi1 = p;
            g->plr = tmpl;
        }
    });
    // One frame would be enough for the copies; the others give a spawner the chance to make a
    // second one, which the count below would reveal.
    host.step(10);
    std::vector<GameObject*> copies;
    for (GameObject* o : host.engine().objects())
        if (o->name == "crate(Clone)") copies.push_back(o);
    ASSERT_EQ(copies.size(), 2u);
    for (size_t k = 0; k < 2; ++k) {
        // Compares the copies with the points by position in the list, so it relies on the
        // spawners running, and their copies being listed, in the order of creation.
        EXPECT_NEAR(
            glm::distance(copies[k]->transform().position(), points[k]->transform().position()), 0,
            1e-4);
        EXPECT_NEAR(std::fabs(glm::dot(copies[k]->transform().rotation(),
                                       points[k]->transform().rotation())),
                    1, 1e-4);
        EXPECT_TRUE(copies[k]->activeInHierarchy());
    }
    // The flag ends up false on both spawners, which is what marks their single copy as made.
    for (auto* g : host.engine().findObjectsOfType<games::shooter::generator>())
        EXPECT_FALSE(g->only1);
}

TEST(ShooterTurner, TurnsAboutItsOwnZByFramesNotByTime) {
    // The two frame times differ by a factor of three. A turn that depended on time would give
    // different angles after 10 frames, while both runs must end at the same one.
    for (float frameTime : {1 / 60.f, 1 / 20.f}) {
        gp::HeadlessHost host;
        host.frameTime = frameTime;
        gp::GameObject* o = nullptr;
        host.run([&] {
            o = object("turner", {0, 0, 0});
            o->transform().setEulerAngles({-90, 0, 0});  // own z points up
            o->addComponent<games::shooter::rotator>();
        });
        gp::quat before = o->transform().rotation();
        host.step(10);
        // Multiplying on the right turns about the object's own z axis rather than the world's.
        // Ten frames at 3 degrees each make the 30.
        gp::quat want = before * gp::maths::angleAxis(30, {0, 0, 1});
        EXPECT_NEAR(std::fabs(glm::dot(o->transform().rotation(), want)), 1, 1e-4);
    }
}

}  // namespace
