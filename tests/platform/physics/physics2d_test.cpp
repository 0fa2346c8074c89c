// 2D physics: contacts with a static floor, triggers, field changes, queries and template copies.
#include <gtest/gtest.h>

#include "platform/core/tween.h"
#include "support.h"

using namespace gp;
using namespace physics_test;

namespace {

GameObject* floor2d() {
    GameObject* f = make("floor", {0, 0, 0}, "ground");
    f->addComponent<BoxCollider2D>()->size = {20, 1};
    f->addComponent<Recorder>();
    return f;
}

GameObject* box2d(vec3 pos) {
    GameObject* b = make("box", pos, "crate");
    b->addComponent<Rigidbody2D>();
    b->addComponent<BoxCollider2D>();
    b->addComponent<Recorder>();
    return b;
}

}  // namespace

TEST(Physics2D, BoxLandsOnStaticFloorThenStaysThenExitsWhenLifted) {
    StepHost host;
    GameObject* box = nullptr;
    host.run([&] {
        floor2d();
        box = box2d({0, 3, 0});
    });
    ASSERT_TRUE(host.stepUntil([] { return count("box:collisionEnter2D:ground") > 0; }, 200));
    EXPECT_EQ(count("floor:collisionEnter2D:crate"), 1);
    host.step(60);  // settles and rests
    EXPECT_EQ(count("box:collisionEnter2D:ground"), 1);
    EXPECT_GE(count("box:collisionStay2D:ground"), 50);
    EXPECT_EQ(count("box:collisionExit2D:ground"), 0);
    EXPECT_NEAR(box->transform().position().y, 1.0f, 0.05f);  // resting on the floor's top at 0.5

    box->transform().setPosition({0, 6, 0});  // lifted by code between steps
    host.step();
    EXPECT_EQ(count("box:collisionExit2D:ground"), 1);
    EXPECT_EQ(count("floor:collisionExit2D:crate"), 1);
    int stays = count("box:collisionStay2D:ground");
    host.step(3);
    EXPECT_EQ(count("box:collisionStay2D:ground"), stays);  // falling, no contact
}

TEST(Physics2D, TriggerReportsEnterStayExitWithTagForMovingBodiesOnly) {
    struct Case {
        const char* label;
        bool hasBody;
        RigidbodyType2D type;
        bool expectEvents;
    };
    for (Case c : {Case{"kinematic", true, RigidbodyType2D::Kinematic, true},
                   Case{"dynamic", true, RigidbodyType2D::Dynamic, true},
                   Case{"no body", false, RigidbodyType2D::Static, false}}) {
        SCOPED_TRACE(c.label);
        StepHost host;
        GameObject* mover = nullptr;
        host.run([&] {
            GameObject* zone = make("zone", {0, 0, 0}, "Respawn");
            auto* z = zone->addComponent<BoxCollider2D>();
            z->isTrigger = true;
            z->size = {2, 2};
            zone->addComponent<Recorder>();
            mover = make("mover", {-5, 0, 0}, "Player");
            if (c.hasBody) {
                auto* rb = mover->addComponent<Rigidbody2D>();
                rb->bodyType = c.type;
                rb->gravityScale = 0;
            }
            mover->addComponent<CircleCollider2D>()->radius = 0.25f;
            mover->addComponent<Recorder>();
        });
        // Code moves the object through the zone, a step at a time.
        for (float x = -5; x <= 5; x += 0.5f) {
            mover->transform().setPosition({x, 0, 0});
            host.step();
        }
        if (c.expectEvents) {
            EXPECT_EQ(count("mover:triggerEnter2D:Respawn"), 1);
            EXPECT_EQ(count("zone:triggerEnter2D:Player"), 1);
            EXPECT_GE(count("mover:triggerStay2D:Respawn"), 3);
            EXPECT_EQ(count("mover:triggerExit2D:Respawn"), 1);
            EXPECT_EQ(count("zone:triggerExit2D:Player"), 1);
            EXPECT_EQ(countPrefix("mover:collision"), 0);  // trigger pairs report only as triggers
        } else {
            EXPECT_TRUE(calls().empty());
        }
    }
}

TEST(Physics2D, DisabledColliderTakesPartInNothingAndComesBack) {
    StepHost host;
    GameObject* box = nullptr;
    BoxCollider2D* floorCol = nullptr;
    host.run([&] {
        GameObject* f = floor2d();
        floorCol = f->getComponent<BoxCollider2D>();
        box = box2d({0, 1, 0});
    });
    host.step(5);
    ASSERT_EQ(count("box:collisionEnter2D:ground"), 1);
    calls().clear();
    floorCol->setEnabled(false);  // removed at once, silently
    EXPECT_EQ(Physics2D::overlapPoint({5, 0}), nullptr);
    host.step(30);
    EXPECT_TRUE(calls().empty());
    EXPECT_LT(box->transform().position().y, 0.f);  // fell through
    box->transform().setPosition({0, 3, 0});
    box->getComponent<Rigidbody2D>()->setVelocity({0, 0});
    floorCol->setEnabled(true);
    EXPECT_EQ(Physics2D::overlapPoint({5, 0}), floorCol);
    ASSERT_TRUE(host.stepUntil([] { return count("box:collisionEnter2D:ground") == 1; }, 200));
}

TEST(Physics2D, BodyFieldsApplyAtRunTime) {
    StepHost host;
    GameObject* box = nullptr;
    host.run([&] { box = box2d({0, 10, 0}); });
    auto* rb = box->getComponent<Rigidbody2D>();
    rb->gravityScale = 0;
    host.step(10);
    EXPECT_FLOAT_EQ(box->transform().position().y, 10.f);

    rb->setVelocity({2, 0});
    host.step(50);  // one second
    EXPECT_NEAR(box->transform().position().x, 2.f, 1e-3f);
    EXPECT_NEAR(rb->velocity().x, 2.f, 1e-4f);

    // An impulse of 1 on a body of mass 2 changes its speed by 0.5; a force over one second as
    // much.
    rb->setVelocity({0, 0});
    rb->mass = 2;
    rb->addForce({1, 0}, ForceMode2D::Impulse);
    EXPECT_NEAR(rb->velocity().x, 0.5f, 1e-4f);
    rb->setVelocity({0, 0});
    for (int i = 0; i < 50; ++i) {
        rb->addForce({1, 0});
        host.step();
    }
    EXPECT_NEAR(rb->velocity().x, 0.5f, 1e-3f);

    rb->setVelocity({0, 0});
    rb->addTorque(1, ForceMode2D::Impulse);
    EXPECT_GT(rb->angularVelocity(), 0.f);

    rb->simulated = false;
    rb->setAngularVelocity(0);
    rb->gravityScale = 1;
    vec3 before = box->transform().position();
    host.step(10);
    EXPECT_EQ(box->transform().position(), before);
    EXPECT_EQ(Physics2D::overlapPoint(vec2(before)), nullptr);

    // Kinematic: not pulled by gravity, moved by its velocity.
    rb->simulated = true;
    rb->bodyType = RigidbodyType2D::Kinematic;
    rb->setVelocity({0, 1});
    host.step(50);
    EXPECT_NEAR(box->transform().position().y, before.y + 1, 1e-3f);
}

TEST(Physics2D, RayAndPointQueries) {
    StepHost host;
    GameObject *near = nullptr, *far = nullptr, *lone = nullptr;
    host.run([&] {
        far = make("far", {0, 0, 1});
        far->addComponent<BoxCollider2D>()->size = {2, 2};
        near = make("near", {0, 0, -1});
        near->addComponent<BoxCollider2D>()->size = {2, 2};
        lone = make("lone", {10, 0, 0});
        lone->transform().setLocalScale({2, 2, 1});
        auto* c = lone->addComponent<CircleCollider2D>();
        c->radius = 0.5f;
        c->offset = {0, 1};  // scaled: centre at (10, 2), radius 1
    });
    struct RayCase {
        const char* label;
        vec2 origin, dir;
        float length;
        const char* expect;  // nullptr: miss
        float distance;
    };
    for (RayCase c : {RayCase{"hits circle", {0, 2}, {1, 0}, Physics2D::infinity, "lone", 9.f},
                      RayCase{"too short", {0, 2}, {1, 0}, 8.5f, nullptr, 0},
                      RayCase{"points away", {0, 2}, {-1, 0}, Physics2D::infinity, nullptr, 0},
                      RayCase{"starts inside: lowest z", {0.5f, 0}, {1, 0}, 5, "near", 0},
                      RayCase{"zero ray is a point query", {0.5f, 0.5f}, {0, 0}, 0, "near", 0},
                      RayCase{"zero ray misses", {4, 4}, {0, 0}, 0, nullptr, 0},
                      RayCase{"unnormalised direction", {10, -5}, {0, 3}, 6.5f, "lone", 6.f}}) {
        SCOPED_TRACE(c.label);
        RaycastHit2D hit = Physics2D::raycast(c.origin, c.dir, c.length);
        if (!c.expect) {
            EXPECT_FALSE(hit);
            continue;
        }
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit.gameObject()->name, c.expect);
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
    }
    EXPECT_EQ(Physics2D::overlapPoint({0, 0})->gameObject(), near);
    EXPECT_EQ(Physics2D::overlapPointAll({0, 0}).size(), 2u);
    EXPECT_EQ(Physics2D::overlapPoint({10, 2.9f})->gameObject(), lone);
    EXPECT_EQ(Physics2D::overlapPoint({10, 0.9f}), nullptr);

    // Disabled colliders and inactive objects are skipped; moves by code are seen at once.
    near->getComponent<BoxCollider2D>()->setEnabled(false);
    EXPECT_EQ(Physics2D::overlapPoint({0, 0})->gameObject(), far);
    far->setActive(false);
    EXPECT_EQ(Physics2D::overlapPoint({0, 0}), nullptr);
    EXPECT_FALSE(Physics2D::raycast({0.5f, 0}, {0, 0}, 0));
    lone->transform().setPosition({0, 0, 0});
    EXPECT_EQ(Physics2D::overlapPoint({0, 2})->gameObject(), lone);
    EXPECT_TRUE(lone->getComponent<CircleCollider2D>()->overlapPoint({0, 2.5f}));

    // A tween moves a static collider between steps; queries and the body follow it.
    Tween::move(lone->transform(), {-10, 0, 0}, 0.1f);
    host.step(6);
    EXPECT_EQ(Physics2D::overlapPoint({-10, 2})->gameObject(), lone);
    EXPECT_EQ(Physics2D::overlapPoint({0, 2}), nullptr);
}

TEST(Physics2D, TemplateCopyGetsItsOwnBody) {
    StepHost host;
    GameObject *tpl = nullptr, *copy = nullptr;
    host.run([&] {
        floor2d();
        tpl = box2d({-3, 5, 0});
        tpl->getComponent<Rigidbody2D>()->mass = 3;
        tpl->getComponent<BoxCollider2D>()->size = {0.5f, 0.5f};
    });
    copy = instantiate(tpl, {3, 5, 0}, quat(1, 0, 0, 0));
    auto* rb = copy->getComponent<Rigidbody2D>();
    ASSERT_NE(rb, nullptr);
    EXPECT_EQ(rb->mass, 3);
    EXPECT_EQ(copy->getComponent<BoxCollider2D>()->size, vec2(0.5f, 0.5f));
    tpl->getComponent<Rigidbody2D>()->gravityScale = 0;
    host.step(30);
    EXPECT_FLOAT_EQ(tpl->transform().position().y, 5.f);
    EXPECT_LT(copy->transform().position().y, 4.f);
    destroy(tpl);
    host.step(100);
    EXPECT_NEAR(copy->transform().position().y, 0.75f, 0.05f);
    EXPECT_EQ(count("box(Clone):collisionEnter2D:ground"), 1);
    auto fields = listFields(*rb);
    ASSERT_FALSE(fields.empty());
    EXPECT_EQ(fields[0].first, "bodyType");
}

// While the world has no body its steps are held back. A body that comes later must meet the
// static colliders exactly as if every step had run: the same calls on the same steps and the
// same poses, bit for bit. Each way of reaching the first body is played twice, once as it is
// and once beside a kinematic body without a collider, far away, that keeps every step running.
TEST(Physics2D, StaticCollidersMadeWithNoBodyMeetALaterBodyAsIfEveryStepHadRun) {
    struct Case {
        const char* name;
        // Tiles moved by code and a query that sees them at once: the next step searches them
        // ahead of the body, as it always did.
        bool moveAndQueryBetweenSteps;
        int framesOfATileMoving;  // a tile moved every frame before the body comes
        int redeals = 0;  // the row cleared and made again, a step apart, before the body comes
    };
    struct Outcome {
        std::vector<std::string> calls;
        int enteredAt = -1;
        vec3 position{0};
        quat rotation{1, 0, 0, 0};
    };
    auto play = [](const Case& c, bool keepStepping) {
        StepHost host;
        std::vector<GameObject*> tiles;
        GameObject* scrap = nullptr;
        host.run([&] {
            // Made first and switched off just before the body comes: the body's fixture takes
            // its place in Box2D's tree, ahead of the tiles.
            scrap = make("scrap", {-20, 0, 0});
            scrap->addComponent<BoxCollider2D>();
            if (keepStepping)
                make("keeper", {500, 500, 0})->addComponent<Rigidbody2D>()->bodyType =
                    RigidbodyType2D::Kinematic;
            for (int i = 0; i < 12; ++i) {
                GameObject* t = make("tile" + std::to_string(i), {i * 1.f, 0, 0}, "ground");
                t->addComponent<BoxCollider2D>();
                t->addComponent<Recorder>();
                tiles.push_back(t);
            }
        });
        host.step(5);
        for (int f = 0; f < c.framesOfATileMoving; ++f) {
            tiles[9]->transform().setPosition({9, 0.01f * static_cast<float>(f % 7), 0});
            host.step();
        }
        for (int d = 0; d < c.redeals; ++d) {
            for (GameObject* t : tiles) destroy(t);
            host.step();
            for (int i = 0; i < 12; ++i) {
                GameObject* t = make("tile" + std::to_string(i), {i * 1.f, 0, 0}, "ground");
                t->addComponent<BoxCollider2D>();
                t->addComponent<Recorder>();
                tiles[static_cast<size_t>(i)] = t;
            }
            host.step();
        }
        if (c.moveAndQueryBetweenSteps) {
            tiles[4]->transform().setPosition({4, 0.2f, 0});
            tiles[5]->transform().setPosition({5, 0.2f, 0});
            EXPECT_EQ(Physics2D::overlapPoint({4, 0.65f}), tiles[4]->getComponent<Collider2D>());
        }
        scrap->getComponent<BoxCollider2D>()->setEnabled(false);
        // Lands turned across the seam of tiles 4 and 5, near enough that its first step pairs it
        // with several tiles at once: the order of those pairs counts.
        GameObject* box = make("box", {4.5f, 1.2f, 0}, "crate");
        box->transform().setRotation(glm::angleAxis(0.3f, vec3(0, 0, 1)));
        box->addComponent<Rigidbody2D>();
        box->addComponent<BoxCollider2D>()->size = {1.5f, 0.7f};
        box->addComponent<Recorder>();
        Outcome out;
        for (int f = 0; f < 80; ++f) {
            host.step();
            if (out.enteredAt < 0 && countPrefix("box:collisionEnter2D") > 0) out.enteredAt = f;
        }
        out.calls = calls();
        out.position = box->transform().position();
        out.rotation = box->transform().rotation();
        return out;
    };
    for (const Case& c : {Case{"made, then steps without a body", false, 0},
                          Case{"tiles moved and queried between steps", true, 0},
                          Case{"a tile moving for many steps", false, 250}, Case{"both", true, 250},
                          Case{"the row cleared and made again many times", false, 0, 30},
                          Case{"made again, then a tile moving", true, 250, 30}}) {
        SCOPED_TRACE(c.name);
        Outcome held = play(c, false);
        Outcome full = play(c, true);
        ASSERT_GE(full.enteredAt, 0);
        EXPECT_EQ(held.enteredAt, full.enteredAt);
        EXPECT_EQ(held.calls, full.calls);
        EXPECT_EQ(held.position, full.position);
        EXPECT_EQ(held.rotation, full.rotation);
        EXPECT_LT(full.position.y, 1.2f);  // it came to rest on the tiles
    }
}
