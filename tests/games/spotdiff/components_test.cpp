// The level's timers and effects on small fixtures.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "games/spotdiff/effects.h"
#include "games/spotdiff/find30_manager.h"
#include "games/spotdiff/getvv.h"
#include "games/spotdiff/win.h"
#include "platform/host/headless.h"
#include "platform/media/render_data.h"

namespace {

using gp::GameObject;

// Builds a level of fifteen children: 0 to 9 start active and 10 to 14, the stars, start inactive.
// The manager is given its panel before win is added to the level. star(i) counts from child 10,
// so star(4) is the last child.
struct WinFixture {
    gp::HeadlessHost host;
    GameObject* panel = nullptr;
    GameObject* root = nullptr;
    games::spotdiff::win* w = nullptr;
    explicit WinFixture(float frameTime) {
        host.frameTime = frameTime;
        host.run([this] {
            panel = gp::createObject("WinPanel");
            panel->setActive(false);
            gp::createObject("Manager")->addComponent<games::spotdiff::find30Manager>()->winpanl =
                panel;
            root = gp::createObject("Level");
            for (int i = 0; i < 15; ++i)
                gp::createObject("Child " + std::to_string(i), &root->transform())
                    ->setActive(i < 10);
            w = root->addComponent<games::spotdiff::win>();
        });
    }
    GameObject* star(int i) { return root->transform().child(10 + i)->gameObject(); }
};

// Steps of 0.5 s add up exactly in floating point, so the sums can be compared for equality. Three
// frames with five stars give 1.5, five frames with one star out leave it at 1.5 instead of
// resetting it, one more frame gives 2.0, and the frame after that goes over the limit and opens
// the panel.
TEST(SpotWin, OpensOnlyOnceRukjaIsAboveTwoSecondsAndPausesWhileAStarIsOut) {
    WinFixture f(0.5f);
    for (int i = 0; i < 4; ++i) f.star(i)->setActive(true);
    f.host.step(10);
    EXPECT_EQ(f.w->rukja, 0.f) << "four stars do not count";
    f.star(4)->setActive(true);
    f.host.step(3);
    EXPECT_EQ(f.w->rukja, 1.5f);
    f.star(2)->setActive(false);
    f.host.step(5);
    EXPECT_EQ(f.w->rukja, 1.5f);
    f.star(2)->setActive(true);
    f.host.step();
    EXPECT_EQ(f.w->rukja, 2.0f);
    EXPECT_FALSE(f.panel->activeSelf()) << "2.0 is not over 2.0";
    f.host.step();
    EXPECT_TRUE(f.panel->activeSelf());
}

// Frames until the object hides itself, its largest scale on the way, and its colour then.
struct EffectRun {
    int frames = 0;
    float biggest = 0;
};

// The frame that hides the object is counted too, and the scale is sampled after each step. An
// object that stays active ends the loop at maxFrames, so a caller must look at the count or at
// activeSelf to tell the two endings apart.
EffectRun runEffect(gp::HeadlessHost& host, GameObject* o, int maxFrames = 1000) {
    EffectRun r;
    while (o->activeSelf() && r.frames < maxFrames) {
        host.step();
        ++r.frames;
        r.biggest = std::max(r.biggest, o->transform().localScale().x);
    }
    return r;
}

// The same numbers are expected at time scales 1 and 0.5, which is what shows that the effect runs
// on unscaled time. It stays idle until the watched object becomes active.
TEST(SpotEffects, FlyingStarGrowsAtRealTimeRatesThenShrinksAndHides) {
    for (float timeScale : {1.f, 0.5f}) {
        gp::HeadlessHost host;
        host.frameTime = 0.05f;
        GameObject *watched = nullptr, *fly = nullptr;
        games::spotdiff::starAnim* s = nullptr;
        host.run([&] {
            watched = gp::createObject("Star");
            watched->setActive(false);
            fly = gp::createObject("Flying");
            fly->addComponent<gp::SpriteRenderer>();
            s = fly->addComponent<games::spotdiff::starAnim>();
            s->lck = watched;
        });
        host.engine().setTimeScale(timeScale);
        host.step(5);
        EXPECT_EQ(fly->transform().localScale(), gp::vec3(1)) << "idle while the star is out";
        watched->setActive(true);
        host.step();
        // 10 units a real second along the scale vector: 0.5 a frame, whatever the time scale.
        EXPECT_NEAR(glm::length(fly->transform().localScale() - gp::vec3(1)), 0.5f, 1e-4f)
            << timeScale;
        EXPECT_EQ(fly->transform().position().z, 4.f);
        EXPECT_EQ(fly->getComponent<gp::SpriteRenderer>()->color, gp::Color::yellow());
        // A turn of -2 degrees can also be read back as 358; deltaAngle brings both to the same
        // signed value.
        EXPECT_NEAR(gp::maths::deltaAngle(0, fly->transform().eulerAngles().z), -2.f, 1e-3f);
        // 1 to 5 (a distance of 6.93) in 14 frames, the last of them shrinking already; then
        // 4.9 (8.49 along the vector) down at 0.3 a frame: 29 shrinking frames in all.
        EffectRun r = runEffect(host, fly);
        EXPECT_TRUE(s->support);
        // The turning frame reaches 5 and then shrinks by 0.3 along the vector, about 0.17 on each
        // axis, so the largest scale seen after a step is near 4.83 and not 5.
        EXPECT_GT(r.biggest, 4.8f);
        // The added 1 is the frame stepped above, before runEffect began to count.
        EXPECT_EQ(1 + r.frames, 14 + 28);
        EXPECT_NEAR(fly->transform().localScale().x, 0.1f, 1e-5f);
    }
}

// The trigger is the reverse of the flying star's: the effect starts when its object goes
// inactive. No frame is stepped between that and runEffect, so the count reaches 42 without an
// extra one.
TEST(SpotEffects, LockVanishesOnceItsObjectGoesOut) {
    gp::HeadlessHost host;
    host.frameTime = 0.05f;
    GameObject *life = nullptr, *pop = nullptr;
    host.run([&] {
        life = gp::createObject("Life");
        pop = gp::createObject("Pop");
        pop->addComponent<gp::SpriteRenderer>();
        pop->addComponent<games::spotdiff::lockGayb>()->lck = life;
    });
    host.step(5);
    EXPECT_EQ(pop->transform().localScale(), gp::vec3(1));
    life->setActive(false);
    EffectRun r = runEffect(host, pop);
    EXPECT_FALSE(pop->activeSelf());
    EXPECT_GT(r.biggest, 4.8f);
    EXPECT_EQ(r.frames, 14 + 28);
    EXPECT_EQ(pop->transform().position().z, 0.f) << "no z change";
    EXPECT_EQ(pop->getComponent<gp::SpriteRenderer>()->color, gp::Color::white());
}

// The same component is shown twice, so the second round fails if its progress does not start
// afresh when the object is activated again.
TEST(SpotEffects, PulseHidesAfterFiftySixFramesEachShowing) {
    gp::HeadlessHost host;
    GameObject* marker = nullptr;
    host.run([&] {
        marker = gp::createObject("Marker");
        auto* d = marker->addComponent<games::spotdiff::disableme>();
        d->ini = gp::vec3(1);
        d->last = gp::vec3(2);
    });
    for (int showing = 0; showing < 2; ++showing) {
        marker->setActive(true);
        // Both start outside the range from 1 to 2, so the first sample replaces them.
        float lo = 9, hi = 0;
        int frames = 0;
        while (marker->activeSelf() && frames < 300) {
            host.step();
            ++frames;
            lo = std::min(lo, marker->transform().localScale().x);
            hi = std::max(hi, marker->transform().localScale().x);
        }
        EXPECT_EQ(frames, 56);
        EXPECT_GE(lo, 1.f);
        EXPECT_LE(hi, 2.f);
        EXPECT_GT(hi - lo, 0.5f) << "it pulses";
    }
}

TEST(SpotEffects, FixedLine) {
    gp::HeadlessHost host;
    gp::LineRenderer* line = nullptr;
    host.run([&] {
        GameObject* o = gp::createObject("Line");
        line = o->addComponent<gp::LineRenderer>();
        o->addComponent<games::spotdiff::getvv>();
    });
    host.step();
    // An assertion, because the reads below need index 3 to exist.
    ASSERT_EQ(line->positionCount(), 4);
    EXPECT_EQ(line->getPosition(0), gp::vec3(-3, 1, 0));
    EXPECT_EQ(line->getPosition(3), gp::vec3(1, -1, 0));
}

}  // namespace
