// Timed routines and tweens at a fixed frame time.
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/routine.h"
#include "platform/core/tween.h"
#include "platform/host/headless.h"

namespace {

// Runs coroutines and tweens on a headless host, mostly with a chosen frame time, so that waits
// and progress can be checked as exact frame numbers and values. A component's routine is handed
// to startRoutine, which runs it up to its first wait; host.step then resumes it when that wait is
// over. Tweens are started on a transform and advance with the same steps. The results are read
// back from counters, recorded frames or the transform.
struct Steps : gp::Component {
    std::vector<uint64_t> at;  // frame numbers at which each step ran
    gp::Routine waits() {
        at.push_back(gp::Time::frameCount());
        co_await gp::wait(0.5);
        at.push_back(gp::Time::frameCount());
        co_await gp::nextFrame();
        at.push_back(gp::Time::frameCount());
        co_await gp::waitRealtime(0.1);
        at.push_back(gp::Time::frameCount());
        co_await inner();
        at.push_back(gp::Time::frameCount());
    }
    // Awaited by waits(), which goes on in the same frame that this ends.
    gp::Routine inner() {
        co_await gp::nextFrame();
        // The added 1000 marks entries made by the nested routine, so frame 15 shows as 1015
        // beside the parent's own 15.
        at.push_back(gp::Time::frameCount() + 1000);
    }
    // Counts before it waits, so the start itself gives one tick and each later frame one more. It
    // has no end of its own and must be stopped from outside.
    gp::Routine forever(int* ticks) {
        for (;;) {
            ++*ticks;
            co_await gp::nextFrame();
        }
    }
    GP_COMPONENT(Steps)
};

TEST(Routine, RunsAtOnceAndEachWaitEndsOnItsFrame) {
    gp::HeadlessHost host;
    host.frameTime = 0.05f;
    host.run([] { gp::createObject("s")->addComponent<Steps>(); });
    auto* s = host.engine().findObjectOfType<Steps>();
    // One frame passes first, so that the routine starts at frame 1 and not at 0.
    host.step();  // frame 1
    s->startRoutine(s->waits());
    EXPECT_EQ(s->at, (std::vector<uint64_t>{1}));  // first step ran synchronously
    host.step(12);
    // 0.5 s at 0.05 s a frame: started at t = 0.05, resumes at t = 0.55 (frame 11); next frame
    // 12; real 0.1 s from t = 0.6 ends at frame 14; the nested routine runs a frame later.
    host.step(3);
    EXPECT_EQ(s->at, (std::vector<uint64_t>{1, 11, 12, 14, 1015, 15}));
}

TEST(Routine, GameTimeWaitsStopWithTimeScaleZeroButRealTimeWaitsDoNot) {
    gp::HeadlessHost host;
    host.frameTime = 0.1f;
    host.run([] { gp::createObject("s")->addComponent<Steps>(); });
    auto* s = host.engine().findObjectOfType<Steps>();
    struct Two : gp::Component {
        int game = 0, real = 0;
        gp::Routine g() {
            co_await gp::wait(0.2);
            ++game;
        }
        gp::Routine r() {
            co_await gp::waitRealtime(0.2);
            ++real;
        }
        GP_COMPONENT(Two)
    };
    auto* two = s->gameObject()->addComponent<Two>();
    two->startRoutine(two->g());
    two->startRoutine(two->r());
    host.engine().setTimeScale(0);
    // Five frames make 0.5 s of real time, well past the 0.2 s wait, while game time stands still.
    host.step(5);
    EXPECT_EQ(two->game, 0);
    EXPECT_EQ(two->real, 1);
    host.engine().setTimeScale(1);
    // Three frames add 0.3 s of game time, enough for the 0.2 s wait that was held up.
    host.step(3);
    EXPECT_EQ(two->game, 1);
}

TEST(Routine, EndsWithItsOwnerAndCanBeStopped) {
    gp::HeadlessHost host;
    host.run([] { gp::createObject("s")->addComponent<Steps>(); });
    auto* s = host.engine().findObjectOfType<Steps>();
    int ticks = 0, other = 0;
    uint64_t id = s->startRoutine(s->forever(&ticks));
    s->startRoutine(s->forever(&other));
    host.step(3);
    // One tick at the start and one in each of three frames.
    EXPECT_EQ(ticks, 4);
    s->stopRoutine(id);
    host.step(2);
    EXPECT_EQ(ticks, 4);
    // The second routine of the same component is untouched by the stop: 1 + 3 + 2 ticks.
    EXPECT_EQ(other, 6);
    s->gameObject()->setActive(false);  // deactivation ends it too
    s->gameObject()->setActive(true);
    host.step(2);
    // Activating the object again does not bring back a routine that its deactivation ended.
    EXPECT_EQ(other, 6);
    s->startRoutine(s->forever(&other));
    host.engine().destroy(s->gameObject());
    host.step(3);
    EXPECT_EQ(other, 8);  // the start, then one resume in the frame of the destroy
    // Nothing may be left in the scheduler, whether a routine was stopped by its id, by
    // deactivation or by the destroy.
    EXPECT_EQ(host.engine().routines().running(), 0u);
}

TEST(Routine, WaitUntilWithANamedConditionReleasesWhatItCapturedOnce) {
    struct Poll : gp::Component {
        gp::Routine until(std::shared_ptr<int> flag, int* resumed) {
            // The condition is a named variable that captures the shared pointer by value, so the
            // coroutine's frame owns a reference through it as well as through the parameter. The
            // use count at the end shows whether each was released exactly once.
            auto ready = [flag] { return *flag > 0; };
            co_await gp::waitUntil(ready);
            ++*resumed;
        }
        GP_COMPONENT(Poll)
    };
    gp::HeadlessHost host;
    host.run([] { gp::createObject("p")->addComponent<Poll>(); });
    auto* p = host.engine().findObjectOfType<Poll>();
    auto flag = std::make_shared<int>(0);
    int resumed = 0;
    p->startRoutine(p->until(flag, &resumed));
    host.step(3);
    EXPECT_EQ(resumed, 0);
    *flag = 1;
    host.step();
    EXPECT_EQ(resumed, 1);
    EXPECT_EQ(flag.use_count(), 1);  // every copy the routine held is gone, none released twice
}

TEST(Routine, StartingOnAnInactiveObjectLogsAndDoesNothing) {
    gp::HeadlessHost host;
    host.run([] { gp::createObject("s")->addComponent<Steps>(); });
    auto* s = host.engine().findObjectOfType<Steps>();
    s->gameObject()->setActive(false);
    int ticks = 0;
    // A refused start returns 0 instead of an id. The routine object is made but its body never
    // runs, so ticks stays 0.
    EXPECT_EQ(s->startRoutine(s->forever(&ticks)), 0u);
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(gp::Log::lines().back().level, gp::LogLevel::Error);
}

TEST(Tween, MoveReachesItsTargetAndRunsItsCallbackOnce) {
    gp::HeadlessHost host;
    host.frameTime = 0.1f;
    host.run([] { gp::createObject("m"); });
    auto* m = host.engine().objects().front();
    int done = 0;
    // Linear easing replaces the default, so that half the time means half the distance.
    gp::Tween::move(m->transform(), {10, 0, 0}, 1.f).setEase(gp::Ease::Linear).onComplete([&] {
        ++done;
    });
    // Five frames of 0.1 s are half of the one second: x = 5.
    host.step(5);
    EXPECT_NEAR(m->transform().position().x, 5.f, 1e-4f);
    // Runs half a second past the end, to show that the value stays put and the callback isn't
    // repeated.
    host.step(10);
    EXPECT_FLOAT_EQ(m->transform().position().x, 10.f);
    EXPECT_EQ(done, 1);
}

TEST(Tween, OverridesWhatTheFrameCallDidAndDefaultsToOutQuad) {
    struct Pusher : gp::Component {
        // Sets the whole position each frame, y = 0 included, so a y above 0 after a step can only
        // come from a tween applied later in the frame.
        void update() override { transform().setPosition({-100, 0, 0}); }
        GP_COMPONENT(Pusher)
    };
    gp::HeadlessHost host;
    host.frameTime = 0.25f;
    host.run([] { gp::createObject("m")->addComponent<Pusher>(); });
    auto* m = host.engine().objects().front();
    host.step();
    // No easing is set, so the default shows: at t = 0.25, out-quad gives 1 - 0.75 * 0.75 =
    // 0.4375, and 8 times that is 3.5.
    gp::Tween::moveLocal(m->transform(), {0, 8, 0}, 1.f);
    host.step();
    // From (-100, 0) at a quarter of the way with out-quad: 0.4375.
    EXPECT_NEAR(m->transform().position().y, 8 * 0.4375f, 1e-4f);
}

TEST(Tween, PunchesOscillateAndEndExactlyOnTheStartValue) {
    gp::HeadlessHost host;
    host.frameTime = 1.f / 60.f;
    host.run([] { gp::createObject("p"); });
    auto& t = host.engine().objects().front()->transform();
    t.setLocalScale({2, 2, 2});
    t.setLocalEulerAngles({0, 0, 30});
    gp::Tween::punchScale(t, {1, 1, 0}, 0.5f, 8, 0.5f);
    gp::Tween::punchRotate(t, {0, 0, 20}, 0.5f, 8, 0.5f);
    float maxScale = 2, minScale = 2;
    // 29 frames are about 0.483 s, just short of the 0.5 s punches, so the extremes are gathered
    // while they still swing.
    for (int i = 0; i < 29; ++i) {
        host.step();
        maxScale = std::max(maxScale, t.localScale().x);
        minScale = std::min(minScale, t.localScale().x);
    }
    EXPECT_GT(maxScale, 2.5f);
    EXPECT_LT(minScale, 2.f);  // it swings back below the start
    // The two further frames pass the end. The scale is then compared exactly, since a punch must
    // leave no remainder behind.
    host.step(2);
    EXPECT_EQ(t.localScale(), gp::vec3(2, 2, 2));
    EXPECT_NEAR(t.localEulerAngles().z, 30.f, 1e-3f);
    EXPECT_EQ(host.engine().tweens().running(), 0u);
}

TEST(Tween, RotateTakesTheShortestWay) {
    gp::HeadlessHost host;
    host.frameTime = 0.5f;
    host.run([] { gp::createObject("r"); });
    auto& t = host.engine().objects().front()->transform();
    t.setEulerAngles({0, 0, 350});
    gp::Tween::rotate(t, {0, 0, 10}, 1.f).setEase(gp::Ease::Linear);
    // Half of the 20 degrees from 350 up to 10 lands on 0, while blending the plain numbers would
    // give 180.
    host.step();
    EXPECT_NEAR(t.eulerAngles().z, 0.f, 1e-2f);  // through 0, not back through 180
    host.step();
    EXPECT_NEAR(t.eulerAngles().z, 10.f, 1e-3f);
}

TEST(Tween, IsKilledWithItsTargetAndByKill) {
    gp::HeadlessHost host;
    host.run([] {
        gp::createObject("a");
        gp::createObject("b");
    });
    auto objs = host.engine().objects();
    int done = 0;
    gp::Tween::scale(objs[0]->transform(), 3.f, 1.f).onComplete([&] { ++done; });
    auto h = gp::Tween::scale(objs[1]->transform(), 3.f, 1.f).onComplete([&] { ++done; });
    host.step();
    // The destroy takes effect at the end of the next frame and the kill at once, so the two
    // tweens end in different ways.
    host.engine().destroy(objs[0]);
    // kill returns how many tweens it ended on that object.
    EXPECT_EQ(gp::Tween::kill(objs[1]), 1);
    EXPECT_FALSE(h.active());
    host.step(120);
    // A tween cut short never runs its completion callback.
    EXPECT_EQ(done, 0);
    EXPECT_EQ(host.engine().tweens().running(), 0u);
}

}  // namespace
