// Physics and the object lifecycle: silence after destroy/deactivate, determinism, pointer hits.
#include <gtest/gtest.h>

#include "platform/core/camera.h"
#include "support.h"

using namespace gp;
using namespace physics_test;

namespace {

/// On its first contact of any kind, takes the other object out of the scene at once.
class Deactivator : public Component {
public:
    // Runs inside the delivery of a step's contact calls, so the other object goes inactive while
    // calls for the same pair may still be waiting. Both overloads are needed for one component to
    // serve the 2D and the 3D scene.
    void onCollisionEnter2D(Collision2D& c) override { c.gameObject()->setActive(false); }
    void onCollisionEnter(Collision& c) override { c.gameObject()->setActive(false); }
    GP_COMPONENT(Deactivator)
};

/// Every disable and destroy, as "<object>:disable" or "<object>:destroy".
std::vector<std::string>& lifeCalls() {
    // A function's static outlives every host, so notes made while an engine is torn down can
    // still be read afterwards. It also carries over between rounds, so a test has to clear it
    // itself.
    static std::vector<std::string> list;
    return list;
}

int countIn(const std::vector<std::string>& list, const std::string& line) {
    return static_cast<int>(std::count(list.begin(), list.end(), line));
}

// Reads the object's name in both calls, so the name must still be there while the object is being
// taken out.
class LifeNotes : public Component {
public:
    void onDisable() override { lifeCalls().push_back(name() + ":disable"); }
    void onDestroy() override { lifeCalls().push_back(name() + ":destroy"); }
    GP_COMPONENT(LifeNotes)
};

/// Counts pointer calls on its object.
class Tappable : public Component {
public:
    int downs = 0, ups = 0;
    void onPointerDown() override { ++downs; }
    void onPointerUp() override { ++ups; }
    GP_COMPONENT(Tappable, downs, ups)
};

// Builds a pair that touches from the start: the floor's top is at -0.5 + 0.5 = 0 and the box's
// centre is half a unit above it. The floor gets no body and so stays put. Both objects come back
// through the reference parameters.
void restingPair(bool threeD, GameObject*& box, GameObject*& floor) {
    // Keep the floor first: the older collider's side is called first, and the test with the
    // Deactivator counts on the floor hearing of a contact before the box does.
    floor = make("floor", {0, -0.5f, 0}, "ground");
    box = make("box", {0, 0.5f, 0}, "crate");
    if (threeD) {
        floor->addComponent<BoxCollider>()->size = {20, 1, 20};
        box->addComponent<Rigidbody>();
        box->addComponent<BoxCollider>();
    } else {
        floor->addComponent<BoxCollider2D>()->size = {20, 1};
        box->addComponent<Rigidbody2D>();
        box->addComponent<BoxCollider2D>();
    }
    floor->addComponent<Recorder>();
    box->addComponent<Recorder>();
}

}  // namespace

TEST(PhysicsLifecycle, BodyThatLeavesMidContactIsSilent) {
    struct Case {
        const char* label;
        bool threeD;
        bool destroyIt;  // else deactivate
    };
    for (Case c : {Case{"2D destroy", false, true}, Case{"2D deactivate", false, false},
                   Case{"3D destroy", true, true}, Case{"3D deactivate", true, false}}) {
        SCOPED_TRACE(c.label);
        StepHost host;
        GameObject *box = nullptr, *floor = nullptr;
        host.run([&] { restingPair(c.threeD, box, floor); });
        host.step(10);
        // Without a contact under way the silence checked below would prove nothing. The prefix
        // matches both collisionStay and collisionStay2D, so one line serves both worlds.
        ASSERT_GT(countPrefix("box:collisionStay"), 0);
        if (c.destroyIt)
            destroy(box);
        else
            box->setActive(false);
        host.step();  // the destroy takes effect at the end of this frame, after its step
        // Clearing has to wait for the step above, because a destroyed box still takes part in
        // that frame's step and may add calls.
        calls().clear();
        host.step(20);
        // The message is evaluated only when the check fails, and then the list has an entry for
        // front() to return.
        EXPECT_TRUE(calls().empty()) << calls().front();
        if (!c.destroyIt) {
            // Coming back is a fresh contact.
            box->transform().setPosition({0, 0.5f, 0});
            box->setActive(true);
            host.step(3);
            // The log was empty before the box came back, so the one enter counted here is the new
            // one.
            EXPECT_EQ(countPrefix("box:collisionEnter"), 1);
        }
    }
}

TEST(PhysicsLifecycle, HandlerThatDeactivatesTheOtherObjectStopsItsCallsAtOnce) {
    for (bool threeD : {false, true}) {
        SCOPED_TRACE(threeD ? "3D" : "2D");
        StepHost host;
        GameObject *box = nullptr, *floor = nullptr;
        host.run([&] {
            restingPair(threeD, box, floor);
            // Lifts the box clear of the floor, so that the first contact comes from a fall, once
            // the Deactivator is in place.
            box->transform().setPosition({0, 2, 0});
            // The floor's components come first in delivery order for this pair (made first).
            floor->addComponent<Deactivator>();
        });
        host.step(60);
        EXPECT_FALSE(box->activeSelf());
        // The floor still notes its enter, since restingPair added its Recorder ahead of the
        // Deactivator and components are called in their order on the object.
        EXPECT_EQ(count(threeD ? "floor:collisionEnter:crate" : "floor:collisionEnter2D:crate"), 1);
        EXPECT_EQ(countPrefix("box:"), 0);  // it was gone before its own enter call
        EXPECT_EQ(countPrefix("floor:collisionStay"), 0);
    }
}

TEST(PhysicsLifecycle, SameSceneAndSeedGiveTheSamePositions) {
    auto run = [](uint64_t seed) {
        StepHost host;
        // Seeding must come before the scene is built, because the build draws positions, sizes
        // and masses from Random.
        host.seed(seed);
        std::vector<GameObject*> bodies;
        host.run([&] {
            make("floor2d", {0, -0.5f, 0})->addComponent<BoxCollider2D>()->size = {30, 1};
            make("floor3d", {0, -0.5f, 50})->addComponent<BoxCollider>()->size = {30, 1, 30};
            for (int i = 0; i < 20; ++i) {
                GameObject* b = make("b2", {Random::range(-3.f, 3.f), 1.f + i * 0.8f, 0});
                b->addComponent<Rigidbody2D>();
                if (i % 2)
                    b->addComponent<CircleCollider2D>()->radius = Random::range(0.2f, 0.5f);
                else
                    b->addComponent<BoxCollider2D>()->size = {Random::range(0.3f, 1.f), 0.5f};
                bodies.push_back(b);
                // Braces evaluate their elements from left to right, so x is drawn before z on
                // every run; the order of draws is part of what the seed fixes.
                GameObject* c = make("b3", {Random::range(-2.f, 2.f), 1.f + i * 1.1f,
                                            50 + Random::range(-2.f, 2.f)});
                c->addComponent<Rigidbody>()->mass = Random::range(0.5f, 3.f);
                // A single draw gives all three sides, so each 3D body is a cube.
                c->addComponent<BoxCollider>()->size = vec3(Random::range(0.5f, 1.f));
                bodies.push_back(c);
            }
        });
        host.step(200);
        std::vector<vec3> out;
        // Copies the poses out as values, since the bodies go away with the host when the lambda
        // returns. Each of the 40 bodies gives two entries, 80 in all.
        for (auto* b : bodies) {
            out.push_back(b->transform().position());
            out.push_back(b->transform().eulerAngles());
        }
        return out;
    };
    auto first = run(7);
    // The same seed again in the same process, so anything the first host left behind that sways
    // the simulation would show up as a difference.
    auto second = run(7);
    ASSERT_EQ(first.size(), second.size());
    // Compared with == and no tolerance: a drift in the last bit counts as a failure.
    for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i], second[i]) << "entry " << i;
    EXPECT_NE(first, run(8));  // the seed matters, so the comparison above is not vacuous
}

TEST(PhysicsLifecycle, PointerReachesTopmost2DColliderElseFirst3DHit) {
    StepHost host;
    GameObject *front = nullptr, *back = nullptr, *cube = nullptr;
    host.run([&] {
        GameObject* cam = make("cam", {0, 0, -10}, "MainCamera");
        cam->addComponent<Camera>()->orthographicSize = 5;
        back = make("back", {0, 0, 2});
        back->addComponent<BoxCollider2D>()->size = {4, 4};
        back->addComponent<Tappable>();
        front = make("front", {0, 0, 1});
        front->addComponent<CircleCollider2D>()->radius = 1;
        front->addComponent<Tappable>();
        cube = make("cube", {2, 3, 5});
        cube->addComponent<BoxCollider>();
        cube->addComponent<Tappable>();
    });
    vec2 centre{540, 960};
    // An orthographicSize of 5 is half the view's height, so ten units fill 1920 pixels and one
    // unit is 192. The point (2, 3) is thus tapped 384 and 576 pixels from the centre, beyond the
    // back box, which ends at y = 2.
    float perUnit = 1920 / 10.f;
    host.tap(centre);
    EXPECT_EQ(front->getComponent<Tappable>()->downs, 1);
    EXPECT_EQ(front->getComponent<Tappable>()->ups, 1);
    EXPECT_EQ(back->getComponent<Tappable>()->downs, 0);

    host.tap(centre + vec2(1.5f * perUnit, 0));  // outside the circle, inside the box
    EXPECT_EQ(back->getComponent<Tappable>()->downs, 1);

    // With the circle switched off, the same tap must fall through to the box behind it.
    front->getComponent<CircleCollider2D>()->setEnabled(false);
    host.tap(centre);
    EXPECT_EQ(back->getComponent<Tappable>()->downs, 2);
    EXPECT_EQ(front->getComponent<Tappable>()->downs, 1);

    host.tap(centre + vec2(2 * perUnit, 3 * perUnit));  // no 2D collider there: the cube
    EXPECT_EQ(cube->getComponent<Tappable>()->downs, 1);
    cube->getComponent<BoxCollider>()->setEnabled(false);
    host.tap(centre + vec2(2 * perUnit, 3 * perUnit));
    // Nothing is left under the pointer, so the count stays where it was.
    EXPECT_EQ(cube->getComponent<Tappable>()->downs, 1);
}

TEST(PhysicsLifecycle, EngineTeardownWithLiveBodiesIsSafe) {
    // Run under the sanitizer build too: the worlds must outlive every component's last call.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 1 ? "3D" : "2D");
        lifeCalls().clear();
        {
            // The host lives only in this block, so the engine is torn down at its closing brace,
            // before the notes are checked.
            StepHost host;
            host.run([&] {
                GameObject *box = nullptr, *floor = nullptr;
                restingPair(round == 1, box, floor);
                GameObject* child = make("child", {0, 1, 0});
                child->transform().setParent(&box->transform());
                // One collider for each world: in either round one of the two belongs to the box's
                // body and the other has no body in its world.
                child->addComponent<CircleCollider2D>();
                child->addComponent<SphereCollider>();
                for (GameObject* o : {box, floor, child}) o->addComponent<LifeNotes>();
            });
            host.step(5);
            EXPECT_GT(calls().size(), 0u);
            // Nothing has left the scene yet, so every note counted below comes from the teardown.
            EXPECT_TRUE(lifeCalls().empty());
        }
        // Tearing the engine down takes every object out once, with its bodies still in touch.
        for (const char* who : {"box", "floor", "child"}) {
            SCOPED_TRACE(who);
            EXPECT_EQ(countIn(lifeCalls(), std::string(who) + ":disable"), 1);
            EXPECT_EQ(countIn(lifeCalls(), std::string(who) + ":destroy"), 1);
        }
        // Three objects with two notes each. The child must not be taken out a second time through
        // its parent.
        EXPECT_EQ(lifeCalls().size(), 6u);
    }
}

TEST(PhysicsLifecycle, ColliderOnAChildBelongsToTheParentsBody) {
    for (bool threeD : {false, true}) {
        SCOPED_TRACE(threeD ? "3D" : "2D");
        StepHost host;
        GameObject* bomb = nullptr;
        host.run([&] {
            GameObject* head = make("head", {0, 0, 0}, "enemy");
            bomb = make("bomb", {0, 4, 0});
            GameObject* blast = make("blast", {0, 0, 0}, "Finish");
            blast->transform().setParent(&bomb->transform(), false);
            blast->transform().setLocalPosition({0, -1, 0});
            if (threeD) {
                head->addComponent<BoxCollider>()->size = {10, 1, 10};
                // The bomb has a body but no collider, so it can only land, and only hear of
                // contacts, through its child.
                bomb->addComponent<Rigidbody>();
                blast->addComponent<SphereCollider>();
            } else {
                auto* h = head->addComponent<BoxCollider2D>();
                h->size = {10, 1};
                bomb->addComponent<Rigidbody2D>();
                blast->addComponent<CircleCollider2D>();
            }
            for (auto* o : {head, bomb, blast}) o->addComponent<Recorder>();
        });
        host.step(150);
        // The child's ball rests on the slab (top at 0.5), so the parent sits one unit above it.
        EXPECT_NEAR(bomb->transform().position().y, 2.f, 0.05f);
        std::string enter = threeD ? "collisionEnter" : "collisionEnter2D";
        // The slab is told the tag of the object that holds the collider, not of the one that
        // holds the body.
        EXPECT_EQ(count("head:" + enter + ":Finish"), 1);
        EXPECT_EQ(count("blast:" + enter + ":enemy"), 1);
        EXPECT_EQ(count("bomb:" + enter + ":enemy"), 1);  // the body's object hears it too
        if (threeD) {
            RaycastHit hit;
            // Falling from y = 10, the ray meets the resting ball before the slab. The hit names
            // the collider's object, while its rigidbody is the parent's.
            ASSERT_TRUE(Physics::raycast({0, 10, 0}, {0, -1, 0}, hit));
            EXPECT_EQ(hit.gameObject()->name, "blast");
            EXPECT_EQ(hit.rigidbody, bomb->getComponent<Rigidbody>());
        } else {
            // The point (0, 1) is about the centre of the resting ball and half a unit above the
            // slab's top, so only the child's circle covers it.
            EXPECT_EQ(Physics2D::overlapPoint({0, 1})->attachedRigidbody(),
                      bomb->getComponent<Rigidbody2D>());
        }
    }
}
