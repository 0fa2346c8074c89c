// The frame loop's timing rules: fixed steps, pausing, the order routines resume in, delayed
// destroys, and starts of objects that a start activates.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/routine.h"
#include "platform/core/store.h"
#include "platform/host/headless.h"
#include "platform/media/sound.h"

namespace {

using Events = std::vector<std::string>;
Events* g_events = nullptr;

void rec(const std::string& what) {
    if (g_events) g_events->push_back(what);
}

class Recorder : public gp::Component {
public:
    std::string label;
    gp::Ref<gp::GameObject> activateOnStart;
    void awake() override { rec(label + " created"); }
    void onEnable() override { rec(label + " enabled"); }
    void start() override {
        rec(label + " start");
        if (activateOnStart) activateOnStart->setActive(true);
    }
    void fixedUpdate() override { rec(label + " fixed"); }
    void update() override { rec(label + " update"); }
    void onDisable() override { rec(label + " disabled"); }
    void onDestroy() override { rec(label + " destroyed"); }
    void onApplicationPause(bool paused) override {
        rec(label + (paused ? " paused" : " resumed"));
    }
    GP_COMPONENT(Recorder, label, activateOnStart)
};

class FrameLoop : public ::testing::Test {
protected:
    void SetUp() override { g_events = &events; }
    void TearDown() override { g_events = nullptr; }
    /// The events so far, less those that contain `skip`; clears the record.
    Events take(const std::string& skip = "") {
        Events out;
        for (auto& e : events)
            if (skip.empty() || e.find(skip) == std::string::npos) out.push_back(e);
        events.clear();
        return out;
    }
    Events events;
};

gp::GameObject* recorded(const std::string& label, gp::Transform* parent = nullptr) {
    auto* o = gp::createObject(label, parent);
    o->addComponent<Recorder>()->label = label;
    return o;
}

// Counts the fixed steps of each frame.
struct StepCounter : gp::Component {
    std::vector<int> perFrame;
    uint64_t frame = 0;
    void fixedUpdate() override {
        if (perFrame.empty() || frame != gp::Time::frameCount()) {
            frame = gp::Time::frameCount();
            perFrame.resize(static_cast<size_t>(frame), 0);
        }
        ++perFrame[static_cast<size_t>(frame) - 1];
    }
    GP_COMPONENT(StepCounter)
};

std::vector<int> stepsPerFrame(gp::HeadlessHost& host, int frames) {
    auto* counter = host.engine().findObjectOfType<StepCounter>();
    host.step(frames);
    auto out = counter->perFrame;
    out.resize(static_cast<size_t>(host.engine().frameCount()), 0);
    return out;
}

TEST(FixedSteps, RunWhileTheScaledTimeAllowsAndNeverAtTimeScaleZero) {
    struct Case {
        float frameTime;
        float timeScale;
        std::vector<int> expected;  // steps in frames 1 to 4
    };
    const Case cases[] = {
        {0.02f, 1.f, {1, 1, 1, 1}}, {0.04f, 1.f, {2, 2, 2, 2}},  {0.01f, 1.f, {0, 1, 0, 1}},
        {0.03f, 1.f, {1, 2, 1, 2}}, {0.04f, 0.5f, {1, 1, 1, 1}}, {0.04f, 0.25f, {0, 1, 0, 1}},
        {0.04f, 0.f, {0, 0, 0, 0}}, {1.f, 0.f, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("frame time " + std::to_string(c.frameTime) + ", time scale " +
                     std::to_string(c.timeScale));
        gp::HeadlessHost host;
        host.frameTime = c.frameTime;
        host.run([] { gp::createObject("counter")->addComponent<StepCounter>(); });
        host.engine().setTimeScale(c.timeScale);
        EXPECT_EQ(stepsPerFrame(host, 4), c.expected);
    }
}

TEST(FixedSteps, TimeStoppedAtZeroOwesNoStepsWhenItRunsAgain) {
    gp::HeadlessHost host;
    host.frameTime = 0.02f;
    host.run([] { gp::createObject("counter")->addComponent<StepCounter>(); });
    host.engine().setTimeScale(0);
    host.step(50);
    host.engine().setTimeScale(1);
    std::vector<int> expected(50, 0);
    expected.insert(expected.end(), {1, 1});
    EXPECT_EQ(stepsPerFrame(host, 2), expected);
}

TEST(FixedSteps, ALongFrameRunsTenAndDropsTheRest) {
    gp::HeadlessHost host;
    host.frameTime = 0.02f;
    host.run([] { gp::createObject("counter")->addComponent<StepCounter>(); });
    host.step();
    host.frameTime = 1.f;  // a stall: 50 steps owed
    host.step();
    host.frameTime = 0.02f;
    host.step();
    auto* counter = host.engine().findObjectOfType<StepCounter>();
    EXPECT_EQ(counter->perFrame, (std::vector<int>{1, 10, 1}));
}

TEST_F(FrameLoop, PauseAndResumeReachActiveEnabledComponentsInCreationOrder) {
    gp::HeadlessHost host;
    host.run([] {
        recorded("A");
        recorded("off")->getComponent<Recorder>()->setEnabled(false);
        recorded("hidden")->setActive(false);
        recorded("B");
        recorded("gone");
    });
    host.step();
    gp::destroy(host.engine().find("gone"));
    host.step();
    take();
    host.engine().setPaused(true);
    host.engine().setPaused(false);
    EXPECT_EQ(take(), (Events{"A paused", "B paused", "A resumed", "B resumed"}));
}

// A frame service (sound, for one) hears the pause before any component does, and a service
// taken off the loop hears nothing.
TEST_F(FrameLoop, FrameServicesHearPauseAndResumeBeforeComponents) {
    struct PauseHearer : gp::FrameService {
        std::string name;
        void appPaused(gp::Engine&, bool paused) override {
            rec(name + (paused ? " paused" : " resumed"));
        }
    };
    gp::HeadlessHost host;
    host.run([] { recorded("A"); });
    host.step();
    PauseHearer kept, removed;
    kept.name = "service";
    removed.name = "removed";
    host.engine().addFrameService(&kept);
    host.engine().addFrameService(&removed);
    host.engine().removeFrameService(&removed);
    take();
    host.engine().setPaused(true);
    host.engine().setPaused(false);
    host.engine().removeFrameService(&kept);
    EXPECT_EQ(take(), (Events{"service paused", "A paused", "service resumed", "A resumed"}));
}

// Saves on the way out, as games do when they are paused, closed or left.
class Saver : public gp::Component {
public:
    void onApplicationPause(bool paused) override { save(paused ? "pause" : "resume"); }
    void onApplicationQuit() override { save("quit"); }
    void onDestroy() override { save("leaving"); }
    GP_COMPONENT(Saver)

private:
    void save(const std::string& when) {
        engine().store().setString("saved", when);
        rec("saved on " + when);
    }
};

// A store that tells when it is asked to commit what it was given.
class FlushRecorder : public gp::Store {
public:
    int32_t getInt(const std::string& k, int32_t f) override { return inner_->getInt(k, f); }
    void setInt(const std::string& k, int32_t v) override { inner_->setInt(k, v); }
    std::string getString(const std::string& k, const std::string& f) override {
        return inner_->getString(k, f);
    }
    void setString(const std::string& k, const std::string& v) override { inner_->setString(k, v); }
    bool hasKey(const std::string& k) override { return inner_->hasKey(k); }
    void deleteKey(const std::string& k) override { inner_->deleteKey(k); }
    void deleteAll() override { inner_->deleteAll(); }
    std::vector<std::pair<std::string, std::string>> entries() override {
        return inner_->entries();
    }
    void flush() override { rec("flush"); }

private:
    std::unique_ptr<gp::Store> inner_ = gp::makeMemoryStore();
};

// A player may kill the app once it is in the background, closed or left for another pack:
// what the game saved by then, on hearing of it too, is committed before it goes on. A scene
// load or a resume within the game asks for no commit.
TEST_F(FrameLoop, PauseQuitAndPackSwitchCommitTheStoreAfterTheComponentsSaved) {
    gp::HeadlessHost host;
    FlushRecorder store;
    host.engine().setStore(&store);
    auto saverScene = [] { gp::createObject("saver")->addComponent<Saver>(); };
    host.addScene("first", saverScene);
    host.addScene("second", saverScene);
    gp::SceneList other;
    other.add("elsewhere", [] {});
    host.engine().addPack("other", other);
    host.load("first");
    host.step();
    take();

    host.engine().setPaused(true);
    host.engine().setPaused(false);
    EXPECT_EQ(take(), (Events{"saved on pause", "flush", "saved on resume"}));

    host.engine().loadScene("second");
    host.step();
    EXPECT_EQ(take(), (Events{"saved on leaving"}));

    ASSERT_TRUE(host.engine().switchPack("other"));
    host.step();
    EXPECT_EQ(take(), (Events{"saved on leaving", "flush"}));
    EXPECT_EQ(store.getString("saved", ""), "leaving");

    host.engine().switchPackNow(host.engine().defaultPackName(), 0);
    host.step();
    take();
    host.engine().runQuit();
    EXPECT_EQ(take(), (Events{"saved on quit", "flush"}));
    host.engine().setStore(nullptr);
}

TEST_F(FrameLoop, PauseStopsGameTimeFixedStepsAndSoundUntilResume) {
    gp::HeadlessHost host;
    host.frameTime = 0.02f;  // one fixed step a frame
    host.run([] { recorded("A"); });
    host.step(3);
    gp::Engine& e = host.engine();
    auto* audio = gp::RecordingAudioOutput::of(e);
    ASSERT_NE(audio, nullptr);
    const double before = e.time();
    e.setPaused(true);
    e.setPaused(true);  // a second pause (minimised after losing focus) changes nothing
    take();
    host.step(5);
    EXPECT_EQ(e.time(), before);
    EXPECT_EQ(e.deltaTime(), 0.f);
    EXPECT_TRUE(audio->paused());
    Events paused = take();
    EXPECT_EQ(std::count(paused.begin(), paused.end(), "A fixed"), 0);
    EXPECT_EQ(std::count(paused.begin(), paused.end(), "A update"), 5);  // frames still run
    e.setPaused(false);
    host.step(5);
    EXPECT_NEAR(e.time() - before, 0.1, 1e-6);
    EXPECT_FALSE(audio->paused());
    Events resumed = take();
    EXPECT_EQ(std::count(resumed.begin(), resumed.end(), "A resumed"), 1);
    EXPECT_EQ(std::count(resumed.begin(), resumed.end(), "A fixed"), 5);
}

TEST_F(FrameLoop, ObjectsActivatedByAStartStartInTheSameStep) {
    gp::HeadlessHost host;
    host.frameTime = 0.02f;  // one fixed step a frame
    host.run([] {
        auto* a = recorded("A");
        auto* b = recorded("B");
        auto* c = recorded("C", &b->transform());
        b->setActive(false);
        c->setActive(false);
        a->getComponent<Recorder>()->activateOnStart = b;
        b->getComponent<Recorder>()->activateOnStart = c;
    });
    EXPECT_EQ(take(), (Events{"A created", "A enabled"}));
    host.step();
    // B is activated by A's start and C by B's: both start before the first fixed step.
    EXPECT_EQ(take(), (Events{"A start", "B created", "B enabled", "B start", "C created",
                              "C enabled", "C start", "A fixed", "B fixed", "C fixed", "A update",
                              "B update", "C update"}));
}

TEST_F(FrameLoop, ADelayedDestroyTakesTheWholeObjectOnceItsScaledTimeHasPassed) {
    gp::HeadlessHost host;
    host.frameTime = 0.1f;
    host.run([] {
        auto* p = recorded("P");
        auto* c = recorded("C", &p->transform());
        recorded("G", &c->transform());
    });
    host.step();
    auto& e = host.engine();
    gp::Ref<gp::GameObject> parent = e.find("P");
    gp::Ref<gp::GameObject> grandchild = e.find("G");
    gp::Ref<Recorder> childPart = e.find("C")->getComponent<Recorder>();
    gp::destroy(parent.get(), 0.25f);  // at game time 0.1: due at 0.35
    take(" fixed");

    host.step(2);  // game time 0.3: still there and running
    EXPECT_TRUE(parent && grandchild && childPart);
    EXPECT_EQ(take(" fixed"),
              (Events{"P update", "C update", "G update", "P update", "C update", "G update"}));

    // Stopped time holds the destroy back.
    e.setTimeScale(0);
    host.step(5);
    EXPECT_TRUE(parent && grandchild && childPart);
    e.setTimeScale(1);
    take(" fixed");

    host.step();  // game time 0.4: gone at the end of this frame, children with it
    EXPECT_FALSE(parent);
    EXPECT_FALSE(grandchild);
    EXPECT_FALSE(childPart);
    EXPECT_EQ(e.find("C"), nullptr);
    EXPECT_EQ(take(" fixed"),
              (Events{"P update", "C update", "G update", "P disabled", "C disabled", "G disabled",
                      "P destroyed", "C destroyed", "G destroyed"}));
    host.step(3);
    EXPECT_TRUE(take().empty());
}

// Routines started in a fixed order whose waits begin in another order.
struct Waiter : gp::Component {
    std::vector<std::string>* log = nullptr;
    gp::Routine late() {
        co_await gp::nextFrame();  // frame 1 to 2
        co_await gp::wait(0.01);   // begins at frame 2 (t = 0.04), ends at 0.05
        log->push_back("late");
    }
    gp::Routine early() {
        co_await gp::wait(0.03);  // begins at frame 1 (t = 0.02), ends at 0.05
        log->push_back("early");
    }
    gp::Routine third() {
        co_await gp::nextFrame();
        co_await gp::nextFrame();  // begins at frame 2: resumes at frame 3 as well
        log->push_back("third");
    }
    GP_COMPONENT(Waiter)
};

TEST(Routines, ThoseDueInOneFrameResumeInTheOrderTheirWaitsBegan) {
    gp::HeadlessHost host;
    host.frameTime = 0.02f;
    host.run([] {
        gp::createObject("first")->addComponent<Waiter>();
        gp::createObject("second")->addComponent<Waiter>();
    });
    std::vector<std::string> order;
    auto waiters = host.engine().findObjectsOfType<Waiter>();
    ASSERT_EQ(waiters.size(), 2u);
    for (auto* w : waiters) w->log = &order;
    host.step();  // frame 1, t = 0.02
    // The earliest-made routine begins its last wait latest.
    waiters[0]->startRoutine(waiters[0]->late());
    waiters[1]->startRoutine(waiters[1]->early());
    waiters[0]->startRoutine(waiters[0]->third());
    host.step();  // frame 2, t = 0.04: nothing due yet
    EXPECT_TRUE(order.empty());
    host.step();  // frame 3, t = 0.06: all three due
    EXPECT_EQ(order, (std::vector<std::string>{"early", "late", "third"}));
}

}  // namespace
