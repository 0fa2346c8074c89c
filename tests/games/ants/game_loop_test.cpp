// The ant smasher's loop: kills and their score, arrivals and the health bar, speed growth, the
// freeze, the queen, the tap, the finger killer and the gem display.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "fixture.h"
#include "games/ants/ant_killer_gun.h"
#include "games/ants/ant_rani.h"
#include "games/ants/kill_meant.h"
#include "games/ants/rndm_gem.h"
#include "platform/core/input.h"
#include "platform/media/render_data.h"

namespace {

using ants_test::Field;
using games::ants::antGameManager;
using games::ants::hed;

/// Puts the head and the killer on the same spot away from the start line; the next physics
/// step kills the ant.
void killAt(gp::HeadlessHost& host, hed* h, gp::GameObject* killer, gp::vec3 at) {
    // The head and the killer are moved in the same frame, so the killer meets no ant on the way.
    // The returned ant may walk during the three frames that follow, which is why callers compare
    // its height with 3.9 and not with exactly 4.
    h->transform().setPosition(at);
    killer->transform().setPosition(at);
    host.step(3);
}

// One kill adds one to the count of each kind flag that is set, so an ant flagged both red and
// honey is worth 2 points.
TEST(AntKill, EveryKindFlagCountsAndTheAntGoesBackResized) {
    gp::HeadlessHost host;
    std::unique_ptr<Field> field;
    hed* h = nullptr;
    gp::GameObject* killer = nullptr;
    host.run([&] {
        // The end line is far below, so the ant cannot arrive during the test and each return to
        // the start must come from the kill.
        field.reset(new Field({0, 4, 0}, {0, -100, 0}, 3));
        h = field->ant();
        h->redant = true;
        h->honeyant = true;
        killer = ants_test::finisher();
    });
    host.step(2);
    EXPECT_EQ(field->score->text, "High Score: 0");
    killAt(host, h, killer, {1, 0, 0});
    EXPECT_EQ(field->gm->redantcount, 1);
    EXPECT_EQ(field->gm->honeyantcount, 1);
    EXPECT_EQ(field->gm->blackantcount + field->gm->brownantcount, 0);
    EXPECT_EQ(field->score->text, "High Score: 2");
    EXPECT_EQ(field->shownSplats(), 1);
    // The first hidden splat in the pool is used and is placed where the ant died, not at the
    // start line the ant is sent back to.
    EXPECT_NEAR(field->splats[0]->transform().position().x, 1, 1e-4);
    EXPECT_GT(h->transform().position().y, 3.9f) << "back at the start line";
    // The size is random, so only its range is checked. It is set on the root, which scales the
    // head and the segments together.
    float f = h->transform().parent()->localScale().x;
    EXPECT_GE(f, 0.5f);
    EXPECT_LE(f, 1.1f);
    EXPECT_EQ(h->transform().parent()->child(7)->position(), gp::vec3(0, 4, 0));
    EXPECT_TRUE(h->transform().parent()->child(7)->gameObject()->activeSelf());
}

// Running out of splats must cost only the picture: the kill still counts and the ant still goes
// back.
TEST(AntKill, ASpentSplatPoolStillScores) {
    gp::HeadlessHost host;
    std::unique_ptr<Field> field;
    hed* h = nullptr;
    gp::GameObject* killer = nullptr;
    host.run([&] {
        field.reset(new Field({0, 4, 0}, {0, -100, 0}, 1));
        h = field->ant();
        h->blackant = true;
        killer = ants_test::finisher();
    });
    host.step(2);
    // Showing the only splat by hand uses up the pool. The ant then dies at x = -1, so a splat
    // that was wrongly reused would be seen to move there.
    field->splats[0]->setActive(true);
    gp::vec3 splatAt = field->splats[0]->transform().position();
    killAt(host, h, killer, {-1, 0, 0});
    EXPECT_EQ(field->gm->blackantcount, 1);
    EXPECT_EQ(field->splats[0]->transform().position(), splatAt) << "the showing splat stays put";
    EXPECT_GT(h->transform().position().y, 3.9f);
}

// The object keeps the same body and trigger as a real killer and differs only in its tag, so the
// tag alone decides the result.
TEST(AntKill, OnlyTheFinishTagKills) {
    gp::HeadlessHost host;
    std::unique_ptr<Field> field;
    hed* h = nullptr;
    gp::GameObject* other = nullptr;
    host.run([&] {
        field.reset(new Field({0, 4, 0}, {0, -100, 0}, 1));
        h = field->ant();
        h->redant = true;
        other = ants_test::finisher();
        other->tag = "Player";
    });
    host.step(2);
    killAt(host, h, other, {1, 0, 0});
    EXPECT_EQ(field->gm->total(), 0);
    // The ant was put at y = 0 and walks on from there. A kill would have sent it back near y = 4,
    // so any height below 1 shows that it was left alone.
    EXPECT_LT(h->transform().position().y, 1.f);
}

TEST(AntArrival, DrainsSevenThousandthsAndTheEndPanelShowsTheNextFrame) {
    gp::HeadlessHost host;
    std::unique_ptr<Field> field;
    hed* h = nullptr;
    // The end line above the start: the ant arrives on every frame.
    host.run([&] {
        field.reset(new Field({0, 4, 0}, {0, 10, 0}, 1));
        h = field->ant();
    });
    host.step(1);
    // A full bar loses 0.007 for one arrival: 1 - 0.007 = 0.993.
    EXPECT_NEAR(field->health->fillAmount(), 0.993f, 1e-5);
    EXPECT_EQ(h->transform().position(), gp::vec3(0, 4, 0));
    EXPECT_EQ(field->gm->total(), 0) << "an arrival does not score";
    // The remaining 0.005 is less than one arrival takes, so a plain subtraction would give
    // -0.002. The bar must stop at exactly 0.
    field->health->setFillAmount(0.005f);
    host.step(1);
    EXPECT_EQ(field->health->fillAmount(), 0);
    // The manager's frame call runs before the ant's, so it still saw a bar above zero in this
    // frame. It finds the bar empty, and opens the panel, one frame later.
    EXPECT_FALSE(field->winPanel->activeSelf());
    host.step(1);
    EXPECT_TRUE(field->winPanel->activeSelf());
}

// The end line is above the start, so each frame is one arrival and the number of steps is the
// number of increases.
TEST(AntArrival, SpeedBonusGrowsByAHundredthUntilItPassesAQuarter) {
    gp::HeadlessHost host;
    std::unique_ptr<Field> field;
    hed* h = nullptr;
    host.run([&] {
        field.reset(new Field({0, 4, 0}, {0, 10, 0}, 1));
        h = field->ant();
    });
    host.step(1);
    EXPECT_NEAR(h->spdPlus, 0.011f, 1e-6);
    host.step(1);
    EXPECT_NEAR(h->spdPlus, 0.021f, 1e-6);
    host.step(23);
    // The bonus starts at 0.001, so 25 arrivals give 0.251. The limit is tested before adding:
    // 0.241 is still under 0.25 and grows once more, then 0.251 is past it and stays.
    EXPECT_NEAR(h->spdPlus, 0.251f, 1e-5);
    host.step(10);
    EXPECT_NEAR(h->spdPlus, 0.251f, 1e-5);
}

TEST(AntFreeze, ASecondFreezeHoldsTheTenthFourSecondsFromItsCallThenThawsToExactlyOne) {
    gp::HeadlessHost host;
    std::unique_ptr<Field> field;
    hed* h = nullptr;
    host.run([&] {
        // The end line is out of reach, so no arrival can send the ant back or raise its speed
        // bonus during the long waits.
        field.reset(new Field({0, 4, 0}, {0, -1000, 0}, 1));
        h = field->ant();
    });
    host.step(1);
    ASSERT_TRUE(antGameManager::antinstance);
    EXPECT_EQ(antGameManager::antinstance.get(), field->gm.get());
    // Wait for the first turn, so the ant walks at a full-speed pace.
    ASSERT_TRUE(host.stepUntil([&] { return !h->go; }, 100));
    float walking = h->spd;
    EXPECT_GE(walking, 0.03f);
    EXPECT_LE(walking, 0.091f + 1e-6f);
    ASSERT_TRUE(host.stepUntil([&] { return h->go; }, 400));

    field->gm->freez();
    EXPECT_FLOAT_EQ(field->gm->speedcontroller, 0.1f);
    host.step(1);
    // The freeze changes the manager's factor at once, but an ant takes the factor into its pace
    // only when it starts a turn.
    EXPECT_EQ(h->spd, walking) << "an ant keeps its pace until its next turn";
    host.stepSeconds(2);
    field->gm->freez();
    // This is 5.9 seconds after the first freeze and 3.9 after the second. The first one's four
    // seconds ended long ago, so a factor still at 0.1 shows that its thaw was cancelled.
    host.stepSeconds(3.9);
    EXPECT_FLOAT_EQ(field->gm->speedcontroller, 0.1f);
    host.stepSeconds(0.2);
    // At 4.1 seconds the thaw has begun but is not finished, so the factor climbs over several
    // frames and does not jump back to 1.
    EXPECT_GT(field->gm->speedcontroller, 0.1f);
    EXPECT_LT(field->gm->speedcontroller, 1.f);
    ASSERT_TRUE(host.stepUntil([&] { return field->gm->speedcontroller >= 1; }, 200));
    // The exact comparison rules out a last increment that leaves the factor slightly above 1,
    // which would make later turns too fast.
    EXPECT_EQ(field->gm->speedcontroller, 1.f);
}

TEST(AntFreeze, ATurnStartedWhileFrozenIsATenthAsFast) {
    gp::HeadlessHost host;
    std::unique_ptr<Field> field;
    hed* h = nullptr;
    host.run([&] {
        field.reset(new Field({0, 4, 0}, {0, -1000, 0}, 1));
        h = field->ant();
    });
    host.step(1);
    field->gm->freez();
    // The wait is at most 100 frames, about 1.7 seconds, so the turn starts well inside the four
    // frozen seconds. The usual pace of 0.03 to 0.091 then becomes 0.003 to 0.0091.
    ASSERT_TRUE(host.stepUntil([&] { return !h->go; }, 100));
    EXPECT_GE(h->spd, 0.003f - 1e-6f);
    EXPECT_LE(h->spd, 0.0091f + 1e-6f);
}

// The ant has a kind flag, so a tap that went through the scoring path would raise the total. Only
// the splat and the return are expected.
TEST(AntTap, ATappedAntGoesToTheManagersStartLineWithoutScoring) {
    gp::HeadlessHost host;
    std::unique_ptr<Field> field;
    hed* h = nullptr;
    host.run([&] {
        field.reset(new Field({0, 4, 0}, {0, -100, 0}, 2));
        h = field->ant();
        h->redant = true;
        h->gameObject()->addComponent<games::ants::killMeant>();
        // The ant's own start line differs: the tap uses the manager's.
        auto* own = gp::createObject("own start");
        own->transform().setPosition({3, 3, 0});
        h->start_ = own;
    });
    host.step(2);
    h->transform().setPosition({-2, -1, 0});
    host.step(1);
    // The screen point is computed from the ant's position after the step, because it may have
    // walked on from (-2, -1).
    host.tap(ants_test::screenOf(h->transform().position()));
    EXPECT_EQ(field->shownSplats(), 1);
    EXPECT_EQ(field->gm->total(), 0);
    host.step(1);
    EXPECT_EQ(field->score->text, "High Score: 0");
    // The ant can walk a little after its return, so 0.2 is allowed around (0, 4). That is still
    // far from its own start line at (3, 3).
    EXPECT_NEAR(h->transform().position().y, 4, 0.2f);
    EXPECT_NEAR(h->transform().position().x, 0, 0.2f);
}

TEST(AntSplat, ShowsThreeSecondsAndReturnsToThePool) {
    gp::HeadlessHost host;
    std::unique_ptr<Field> field;
    host.run([&] { field.reset(new Field({0, 4, 0}, {0, -100, 0}, 1)); });
    host.step(1);
    field->gm->splatAt({1, 2, 0}, {0.7f, 0.7f, 0.7f});
    // The pool holds one splat, so while it shows there is none to hand out and the result is
    // null.
    EXPECT_EQ(field->gm->freeSplat(), nullptr);
    // Child 0 is a nested pair and is not checked. The eight pieces after it are scattered at
    // random, so only the limits of their offsets are tested.
    for (int k = 1; k <= 8; ++k) {
        gp::vec3 p = field->splats[0]->transform().child(k)->localPosition();
        EXPECT_LE(std::abs(p.x), 0.11f);
        EXPECT_LE(std::abs(p.y), 0.37f);
    }
    host.stepSeconds(2.9);
    EXPECT_TRUE(field->splats[0]->activeSelf());
    host.stepSeconds(0.2);
    EXPECT_FALSE(field->splats[0]->activeSelf());
    EXPECT_EQ(field->gm->freeSplat(), field->splats[0].get());
}

TEST(AntQueen, ReleasesInOrderAfterWaitsOfOneToTheGrowingBound) {
    // The waits are random, so eight seeds are tried to make a value outside the bounds more
    // likely to appear.
    for (uint64_t seed : {1, 2, 3, 4, 5, 6, 7, 8}) {
        gp::HeadlessHost host;
        host.seed(seed);
        host.frameTime = 0.01f;
        std::vector<gp::Ref<gp::GameObject>> ants;
        host.run([&] {
            auto* q = gp::createObject("queen")->addComponent<games::ants::antRani>();
            for (int k = 0; k < 3; ++k) {
                auto* a = gp::createObject("ant");
                // The ants start inactive, so being active is the sign that the queen has released
                // them.
                a->setActive(false);
                q->ant.push_back(a);
                ants.push_back(a);
            }
        });
        host.step(1);
        ASSERT_TRUE(ants[0]->activeSelf());
        EXPECT_FALSE(ants[1]->activeSelf());
        double t0 = host.engine().time();
        ASSERT_TRUE(host.stepUntil([&] { return ants[1]->activeSelf(); }, 200));
        double first = host.engine().time() - t0;
        EXPECT_GE(first, 0.25 - 1e-6) << seed;
        // A release is noticed only at the end of a frame, so the upper bound gets one frame of
        // 0.01 seconds plus a little for rounding.
        EXPECT_LE(first, 1.0 + 0.011) << seed;
        double t1 = host.engine().time();
        ASSERT_TRUE(host.stepUntil([&] { return ants[2]->activeSelf(); }, 200));
        double second = host.engine().time() - t1;
        EXPECT_GE(second, 0.75 - 1e-6) << seed;
        EXPECT_LE(second, 1.0 + 0.011) << seed;
    }
}

TEST(AntKiller, FollowsThePressedFingerATenthAFrameWithItsColliderOnOnlyWhilePressed) {
    gp::HeadlessHost host;
    games::ants::antKillerGun* gun = nullptr;
    gp::TrailRenderer* trail = nullptr;
    host.run([&] {
        ants_test::camera();
        auto* k = gp::createObject("killer");
        k->tag = "Finish";
        k->addComponent<gp::Rigidbody2D>()->bodyType = gp::RigidbodyType2D::Kinematic;
        k->addComponent<gp::CircleCollider2D>()->isTrigger = true;
        trail = k->addComponent<gp::TrailRenderer>();
        gun = k->addComponent<games::ants::antKillerGun>();
    });
    host.script({20});  // the first colour change after 21 frames
    host.step(1);
    ASSERT_TRUE(gun->cc);
    // Without a press the collider must be off, or a killer at rest would smash any ant that
    // walked into it.
    EXPECT_FALSE(gun->cc->enabled());
    gp::vec2 target = ants_test::screenOf({2, 1, 0});
    host.press(target);
    host.step(1);
    EXPECT_TRUE(gun->cc->enabled());
    EXPECT_NEAR(gun->position.x, 2, 1e-3);
    EXPECT_NEAR(gun->position.y, 1, 1e-3);
    // Each frame covers a tenth of what remains: from 0 towards 2 gives 0.2, then 0.2 + 0.18 =
    // 0.38.
    EXPECT_NEAR(gun->transform().position().x, 0.2f, 1e-4);
    host.step(1);
    EXPECT_NEAR(gun->transform().position().x, 0.38f, 1e-4);
    // The camera stands at z = -10, so this checks that following the finger does not pull the
    // killer off the plane on which the ants walk.
    EXPECT_EQ(gun->transform().position().z, 0);
    host.release(target);
    host.step(1);
    EXPECT_FALSE(gun->cc->enabled());
    // The killer is still far from x = 2 when the finger lifts. It must stop there and not glide
    // on to the last pressed point.
    gp::vec3 resting = gun->transform().position();
    host.step(5);
    EXPECT_EQ(gun->transform().position(), resting);

    gp::Color before = trail->startColor;
    // Nine frames have run so far: four single steps and one of five. Eleven more make 20, the
    // last frame before the change, and the next step is the 21st.
    host.step(20 - 9);
    EXPECT_EQ(trail->startColor, before);
    host.step(1);
    EXPECT_EQ(trail->endColor, before) << "the old start colour moves to the end";
    EXPECT_EQ(gun->b, 0);
    EXPECT_GE(gun->maxb, 11);
    EXPECT_LE(gun->maxb, 21);
}

TEST(AntGems, DrawsFromTenToTwentySixKeepTheShownGem) {
    gp::HeadlessHost host;
    gp::GameObject* display = nullptr;
    host.run([&] {
        display = gp::createObject("gems");
        for (int k = 0; k < 10; ++k)
            gp::createObject("gem", &display->transform())->setActive(false);
        display->addComponent<games::ants::rndmGem>();
    });
    auto shown = [&] {
        std::vector<int> on;
        for (int k = 0; k < 10; ++k)
            if (display->transform().child(k)->gameObject()->activeSelf()) on.push_back(k);
        return on;
    };
    // The display has ten gems, numbered 0 to 9. Of these draws 3 and 7 name a gem, while 10 and
    // 26 are the ends of the range that must change nothing.
    host.script({3, 10, 26, 7});
    host.step(1);
    EXPECT_EQ(shown(), std::vector<int>{3});
    host.step(154);
    // The first frame used one of the four scripted values, and none is used up to frame 155.
    // Later draws fall on frames 156, 312 and 468.
    EXPECT_EQ(gp::Random::scriptedLeft(), 3u);
    host.step(1);
    EXPECT_EQ(gp::Random::scriptedLeft(), 2u) << "the 156th frame draws";
    EXPECT_EQ(shown(), std::vector<int>{3});
    // The draw of 26 falls in these frames. Gem 3 must stay on, so the old gem may be hidden only
    // once the draw is known to name another.
    host.step(156);
    EXPECT_EQ(shown(), std::vector<int>{3});
    host.step(156);
    EXPECT_EQ(shown(), std::vector<int>{7});
}

}  // namespace
