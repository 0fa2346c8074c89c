// Power-ups: the throw, the bomb's blast and the freeze, the knife's darts and the blast's sparks.
#include "games/ants/power_ups.h"

#include <gtest/gtest.h>

#include <memory>

#include "fixture.h"
#include "platform/core/tween.h"
#include "platform/media/render_data.h"

namespace {

using ants_test::Field;
using games::ants::antbom;
using games::ants::antbombsplash;
using games::ants::antChaku;

// Power-ups are built by hand, switched off, and put in a manager's list, then run frame by frame
// in a headless host with the pointer and the random numbers scripted. PowerField does the
// building; its pick() queues the random draws and steps one frame, after which a test lets the
// object fly or freezes it with hold() and presses it at its screen position. The random queue is
// shared by the manager and the power-up it launches, so the order of the draws decides what each
// one reads. The sparks test needs no manager and builds its own host for each case.
gp::GameObject* thrown(const std::string& name, float radius = 0.5f) {
    auto* o = gp::createObject(name);
    auto* body = o->addComponent<gp::Rigidbody2D>();
    body->gravityScale = 1;
    auto* c = o->addComponent<gp::CircleCollider2D>();
    c->isTrigger = true;
    c->radius = radius;
    return o;
}

// Bomb and freeze are the same component told apart by the two flags. The blast must stay the
// first child, because the tests reach it with child(0), and the whole object ends switched off so
// that activeSelf() turning true means a launch.
antbom* bombObject(const std::string& name, bool bomb, bool freeze) {
    auto* o = thrown(name);
    auto* blast = gp::createObject("blast", &o->transform());
    blast->tag = "Finish";
    blast->addComponent<gp::CircleCollider2D>()->isTrigger = true;
    blast->setActive(false);
    auto* b = o->addComponent<antbom>();
    b->bomb = bomb;
    b->freeze = freeze;
    b->rb = o->getComponent<gp::Rigidbody2D>();
    o->setActive(false);
    return b;
}

/// Holds a flying power-up still where it is, so a press can find it.
void hold(gp::GameObject* o) {
    auto* rb = o->getComponent<gp::Rigidbody2D>();
    // Gravity has to go as well as the velocity, or the next physics step would set the body
    // falling again and a press aimed at the old screen position could miss.
    rb->gravityScale = 0;
    rb->setVelocity({0, 0});
    rb->setAngularVelocity(0);
}

struct PowerField {
    gp::HeadlessHost host;
    std::unique_ptr<Field> field;
    antbom* bomb = nullptr;
    antbom* freeze = nullptr;
    antChaku* knife = nullptr;

    PowerField() {
        host.run([this] {
            field.reset(new Field({0, 4, 0}, {0, -100, 0}, 1));
            // Emptied first so that the indices given to pick() are known: 0 is the bomb, 1 the
            // freeze, and 2 and 3 both the knife, which is pushed twice.
            field->gm->powerup.clear();
            bomb = bombObject("bomb", true, false);
            freeze = bombObject("freeze", false, true);
            auto* k = thrown("knife");
            k->tag = "Finish";
            knife = k->addComponent<antChaku>();
            knife->rb = k->getComponent<gp::Rigidbody2D>();
            k->setActive(false);
            for (gp::GameObject* p : {bomb->gameObject(), freeze->gameObject(), k, k})
                field->gm->powerup.push_back(p);
        });
        host.step(1);
    }
    /// Makes the manager pick power-up k on the next frame, with these launch draws.
    void pick(int k, std::initializer_list<double> launch) {
        // With b already at maxb the manager is due to pick on the coming frame instead of after a
        // long wait.
        field->gm->b = field->gm->maxb;
        // The manager reads two draws before the launch reads its own: 900, which becomes the next
        // maxb, and then the index k.
        gp::Random::script({900, static_cast<double>(k)});
        for (double d : launch) gp::Random::scriptOne(d);
        host.step(1);
    }
    gp::vec2 screenOf(gp::GameObject* o) { return ants_test::screenOf(o->transform().position()); }
};

TEST(PowerUpThrow, APickedPowerUpFliesFromTheFloorAndAPickInFlightDoesNotRelaunchIt) {
    PowerField p;
    p.pick(0, {1.5, 16, 3});
    gp::GameObject* bomb = p.bomb->gameObject();
    ASSERT_TRUE(bomb->activeSelf());
    // Nothing left over means all five draws were read: two by the manager and three by the
    // launch.
    EXPECT_EQ(gp::Random::scriptedLeft(), 0u);
    EXPECT_NEAR(bomb->transform().position().x, 1.5f, 1e-4);
    EXPECT_NEAR(p.bomb->rb->velocity().y, 16, 0.5f);
    p.host.step(40);
    float y = bomb->transform().position().y;
    EXPECT_GT(y, -4.f);
    EXPECT_EQ(p.field->gm->maxb, 900);
    // A second launch would show at once, since it would put the bomb at x -2 instead of 1.5.
    p.pick(0, {-2, 14, 0});
    // The counter back at 0 proves that a pick took place, so the unchanged flight below comes
    // from the bomb ignoring it and not from a pick that never happened.
    EXPECT_EQ(p.field->gm->b, 0) << "the manager did pick";
    EXPECT_GT(bomb->transform().position().y, y - 1) << "still on its first flight";
    EXPECT_NEAR(bomb->transform().position().x, 1.5f, 0.05f);
    // Clears any draws the ignored launch did not read, so nothing later in the test can pick them
    // up.
    gp::Random::clearScript();
    ASSERT_TRUE(p.host.stepUntil([&] { return !bomb->activeSelf(); }, 600));
    EXPECT_LT(bomb->transform().position().y, games::ants::kPowerUpFloor);
}

TEST(PowerUpBomb, TheBlastLastsAsLongAsThePressThatBeganOnTheBomb) {
    PowerField p;
    p.pick(0, {0, 16, 0});
    p.host.step(20);
    gp::GameObject* bomb = p.bomb->gameObject();
    hold(bomb);
    p.host.step(1);
    gp::GameObject* blast = bomb->transform().child(0)->gameObject();
    EXPECT_FALSE(blast->activeSelf());
    p.host.press(p.screenOf(bomb));
    p.host.step(1);
    EXPECT_TRUE(blast->activeSelf());
    // The pointer leaves the bomb without being released, which separates a blast tied to the
    // press from one tied to hovering.
    p.host.moveTo(ants_test::screenOf({4.5f, 4.5f, 0}));
    p.host.step(5);
    EXPECT_TRUE(blast->activeSelf()) << "the finger slid off the bomb";
    p.host.release();
    p.host.step(1);
    EXPECT_FALSE(blast->activeSelf());
    EXPECT_EQ(p.field->gm->speedcontroller, 1) << "a bomb does not freeze";
}

TEST(PowerUpBomb, ABombThatFallsAwayWhileHeldIsThrownAgainWithItsBlastHidden) {
    PowerField p;
    p.pick(0, {0, 16, 0});
    p.host.step(20);
    gp::GameObject* bomb = p.bomb->gameObject();
    // The bomb is not held still here, so it drops away from the pointer, and no release is ever
    // sent. The blast is therefore still on when the bomb is switched off, and only the next
    // launch can hide it.
    p.host.press(p.screenOf(bomb));
    p.host.step(1);
    ASSERT_TRUE(bomb->transform().child(0)->gameObject()->activeSelf());
    ASSERT_TRUE(p.host.stepUntil([&] { return !bomb->activeSelf(); }, 600));
    p.pick(0, {0, 16, 0});
    ASSERT_TRUE(bomb->activeSelf());
    EXPECT_FALSE(bomb->transform().child(0)->gameObject()->activeSelf());
}

TEST(PowerUpFreeze, EachPressRestartsTheFreezeAndTheFreezeStaysUp) {
    PowerField p;
    p.pick(1, {0, 16, 0});
    p.host.step(20);
    gp::GameObject* freeze = p.freeze->gameObject();
    hold(freeze);
    p.host.tap(p.screenOf(freeze));
    EXPECT_FLOAT_EQ(p.field->gm->speedcontroller, 0.1f);
    EXPECT_TRUE(freeze->activeSelf());
    // Long enough for the speed to start recovering from 0.1; without that, the check after the
    // second tap would pass even if the tap did nothing.
    p.host.stepSeconds(4.5);
    EXPECT_GT(p.field->gm->speedcontroller, 0.1f);
    p.host.tap(p.screenOf(freeze));
    EXPECT_FLOAT_EQ(p.field->gm->speedcontroller, 0.1f);
}

TEST(PowerUpKnife, DartsThroughItsPointsThenFallsAndAPressAfterTheDartsOnlySpinsIt) {
    PowerField p;
    p.pick(2, {4, 20, 0, 16, 0});  // 4 darts, 20 degrees a frame, thrown from x 0 at 16
    gp::GameObject* knife = p.knife->gameObject();
    ASSERT_TRUE(knife->activeSelf());
    EXPECT_EQ(p.knife->counter, 4);
    EXPECT_FALSE(p.knife->go);
    p.host.step(20);
    hold(knife);
    p.host.step(1);
    // Dart points and times: (1, 2) in 0.1 s, then three more.
    gp::Random::script({1, 2, 0.1, -1, -2, 0.1, 2, 5, 0.1, 0, 0, 0.1});
    p.host.press(p.screenOf(knife));
    p.host.step(1);
    p.host.release();
    EXPECT_TRUE(p.knife->go);
    EXPECT_EQ(p.knife->rb->gravityScale, 0);
    // The counter drops when a dart ends, not when it starts, so at 3 the knife already rests on
    // the first point, (1, 2).
    ASSERT_TRUE(p.host.stepUntil([&] { return p.knife->counter == 3; }, 30));
    EXPECT_NEAR(knife->transform().position().x, 1, 0.01f);
    EXPECT_NEAR(knife->transform().position().y, 2, 0.01f);
    // A press while darting changes nothing but the gravity.
    p.host.press(p.screenOf(knife));
    p.host.step(1);
    p.host.release();
    EXPECT_EQ(p.knife->counter, 3);
    ASSERT_TRUE(p.host.stepUntil([&] { return !p.knife->go; }, 120));
    EXPECT_EQ(p.knife->counter, 0);
    EXPECT_EQ(p.knife->rb->gravityScale, 1);
    // Four darts at three draws each use up all twelve numbers, so the press made in mid-dart took
    // none.
    EXPECT_EQ(gp::Random::scriptedLeft(), 0u);

    hold(knife);
    p.host.step(1);
    p.host.press(p.screenOf(knife));
    p.host.step(1);
    p.host.release();
    EXPECT_TRUE(p.knife->go);
    EXPECT_EQ(p.knife->rb->gravityScale, 0);
    float before = knife->transform().eulerAngles().z;
    // Counted after the press has been handled, so a dart started on the following frame would
    // raise the number.
    size_t tweens = p.host.engine().tweens().running();
    p.host.step(1);
    // deltaAngle compares across the wrap at 360: from 350 to 10 degrees still counts as a turn of
    // 20.
    EXPECT_NEAR(gp::maths::deltaAngle(before, knife->transform().eulerAngles().z), 20, 0.01f);
    EXPECT_EQ(p.host.engine().tweens().running(), tweens) << "no dart starts with none left";
    knife->transform().setPosition({0, -20, 0});
    p.host.step(5);
    EXPECT_TRUE(knife->activeSelf()) << "not switched off while it is set going";
}

TEST(PowerUpSparks, ACycleLastsMaxbPlusOneFramesAndShowsOnTheFirstHalf) {
    // The count shown is maxb / 2 + 1 in whole numbers. For maxb 21 the cycle has 22 frames, b
    // running from 0 to 21, and the sprite shows on 10 + 1 = 11 of them.
    struct Case {
        int maxb;
        int shown;
    } cases[] = {{0, 1}, {1, 1}, {21, 11}};
    for (const Case& c : cases) {
        gp::HeadlessHost host;
        antbombsplash* spark = nullptr;
        host.run([&] {
            auto* o = gp::createObject("spark");
            o->addComponent<gp::SpriteRenderer>()->sprite = gp::Sprite::circle(16);
            spark = o->addComponent<antbombsplash>();
        });
        double m = c.maxb;
        host.script({m, 0.5, 0.5, 0.5, 0.2, 0.2, 0.05, 0.05});
        // Queues four further cycles of five draws. Each begins with m again, so the cycle length
        // stays the same however many cycles start while the test runs.
        for (int k = 0; k < 4; ++k)
            for (double d : {m, 0.2, 0.35, 0.1, 0.1}) gp::Random::scriptOne(d);
        host.step(1);
        // Lines the count up with the start of a cycle. The frame where b is 0 is counted first,
        // and the loop then adds the other maxb frames.
        ASSERT_TRUE(host.stepUntil([&] { return spark->b == 0; }, 30));
        int shown = spark->sp->enabled() ? 1 : 0;
        for (int k = 0; k < c.maxb; ++k) {
            host.step(1);
            EXPECT_NE(spark->b, 0) << c.maxb;
            shown += spark->sp->enabled() ? 1 : 0;
        }
        EXPECT_EQ(shown, c.shown) << c.maxb;
        host.step(1);
        EXPECT_EQ(spark->b, 0) << "a new cycle begins, maxb " << c.maxb;
        EXPECT_TRUE(spark->sp->enabled());
        // 0.35 is the third of the five draws of a repeat cycle, so this also shows that the new
        // cycle read its numbers in the expected order.
        EXPECT_NEAR(spark->transform().localPosition().y, 0.35f, 1e-6);
        EXPECT_EQ(spark->transform().localScale().z, 0);
    }
}

}  // namespace
