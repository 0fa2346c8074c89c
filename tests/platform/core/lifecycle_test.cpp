// The order of entry points across a load, frames, a template copy, a destroy and a scene load.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host/headless.h"

namespace {

std::vector<std::string>* g_events = nullptr;

class Recorder : public gp::Component {
public:
    std::string label;
    gp::Ref<gp::GameObject> templ;  // copied in update of frame 2 when set
    bool copyOnce = false;
    void awake() override { rec("created"); }
    void onEnable() override { rec("enabled"); }
    void start() override { rec("start"); }
    void update() override {
        rec("update");
        if (copyOnce && templ && gp::Time::frameCount() == 2) {
            copyOnce = false;
            auto* copy = gp::instantiate(templ.get(), {0, 0, 0}, gp::quat(1, 0, 0, 0));
            copy->setActive(true);
        }
    }
    void fixedUpdate() override { rec("fixed"); }
    void lateUpdate() override { rec("late"); }
    void onDisable() override { rec("disabled"); }
    void onDestroy() override { rec("destroyed"); }
    void rec(const char* what) {
        if (g_events) g_events->push_back(label + " " + what);
    }
    GP_COMPONENT(Recorder, label, templ, copyOnce)
};

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { g_events = &events; }
    void TearDown() override { g_events = nullptr; }
    std::vector<std::string> take() {
        auto out = events;
        events.clear();
        return out;
    }
    std::vector<std::string> events;
};

gp::GameObject* recorded(const std::string& label, gp::Transform* parent = nullptr) {
    auto* o = gp::createObject(label, parent);
    o->addComponent<Recorder>()->label = label;
    return o;
}

using Events = std::vector<std::string>;

TEST_F(LifecycleTest, EntryPointsFollowTheFrameOrder) {
    gp::HeadlessHost host;
    host.frameTime = 0.02f;  // one fixed step a frame
    host.addScene("first", [] {
        auto* a = recorded("A");
        auto* b = recorded("B");
        auto* hidden = recorded("H", &b->transform());
        hidden->setActive(false);
        auto* t = recorded("T");
        t->setActive(false);
        a->getComponent<Recorder>()->templ = t;
        a->getComponent<Recorder>()->copyOnce = true;
    });
    host.addScene("second", [] { recorded("N"); });

    host.load("first");
    // Built in hierarchy order; inactive objects wait.
    EXPECT_EQ(take(), (Events{"A created", "A enabled", "B created", "B enabled"}));

    host.step();
    // All starts before any frame call; then fixed, frame and late calls in creation order.
    EXPECT_EQ(take(), (Events{"A start", "B start", "A fixed", "B fixed", "A update", "B update",
                              "A late", "B late"}));

    host.step();
    // The copy is created and enabled at once, inside A's update; its own frame calls wait for
    // its start at the beginning of the next frame.
    EXPECT_EQ(take(), (Events{"A fixed", "B fixed", "A update", "T created", "T enabled",
                              "B update", "A late", "B late"}));

    auto* b = host.engine().find("B");
    host.engine().destroy(b);
    host.step();
    auto frame3 = take();
    EXPECT_EQ(frame3.front(), "T start");
    EXPECT_EQ(frame3.back(), "B destroyed");
    EXPECT_EQ(std::count(frame3.begin(), frame3.end(), "B disabled"), 1);
    EXPECT_EQ(std::count(frame3.begin(), frame3.end(), "B update"),
              1);  // destroy waits for the end

    host.engine().loadScene("second");
    host.step();
    auto frame4 = take();
    // The old scene goes at the end of the frame (every "disabled" before any "destroyed"),
    // then the new one is built; it starts next frame.
    Events tail(frame4.end() - 6, frame4.end());
    EXPECT_EQ(tail, (Events{"A disabled", "T disabled", "A destroyed", "T destroyed", "N created",
                            "N enabled"}));
    EXPECT_EQ(host.engine().activeSceneName(), "second");
    host.step();
    EXPECT_EQ(take().front(), "N start");
}

TEST_F(LifecycleTest, InactiveObjectIsCreatedWhenFirstActivatedAndDisabledOnce) {
    gp::HeadlessHost host;
    host.frameTime = 0.02f;
    host.run([] { recorded("P")->setActive(false); });
    host.step();
    EXPECT_TRUE(take().empty());
    auto* p = host.engine().objects().front();
    p->setActive(true);
    EXPECT_EQ(take(), (Events{"P created", "P enabled"}));
    p->setActive(false);
    p->setActive(false);
    EXPECT_EQ(take(), (Events{"P disabled"}));
    p->setActive(true);
    host.step();
    // Created runs once; start runs once, on the first frame it is active.
    EXPECT_EQ(take(), (Events{"P enabled", "P start", "P fixed", "P update", "P late"}));
    host.engine().destroy(p);
    host.engine().destroy(p);
    host.step();
    auto last = take();
    EXPECT_EQ(std::count(last.begin(), last.end(), "P destroyed"), 1);
    EXPECT_EQ(std::count(last.begin(), last.end(), "P disabled"), 1);
}

TEST_F(LifecycleTest, DisabledComponentDoesNotStartUntilEnabled) {
    gp::HeadlessHost host;
    host.frameTime = 0.02f;
    host.run([] { recorded("C")->getComponent<Recorder>()->setEnabled(false); });
    EXPECT_EQ(take(), (Events{"C created"}));
    host.step(2);
    EXPECT_TRUE(take().empty());
    host.engine().objects().front()->getComponent<Recorder>()->setEnabled(true);
    host.step();
    EXPECT_EQ(take(), (Events{"C enabled", "C start", "C fixed", "C update", "C late"}));
}

TEST_F(LifecycleTest, SceneThatLoadsAnotherFromStartIsNeverDrawn) {
    struct Counter : gp::FrameDrawer {
        std::vector<std::string> scenes;
        void draw(gp::Engine& e) override { scenes.push_back(e.activeSceneName()); }
    } drawer;
    struct Redirect : gp::Component {
        void start() override { gp::SceneManager::loadScene("target"); }
        GP_COMPONENT(Redirect)
    };
    gp::HeadlessHost host;
    host.engine().setDrawer(&drawer);
    host.addScene("gate", [] { gp::createObject("r")->addComponent<Redirect>(); });
    host.addScene("target", [] { gp::createObject("x"); });
    host.load("gate");
    host.step(3);
    host.engine().setDrawer(nullptr);
    EXPECT_EQ(drawer.scenes, (std::vector<std::string>{"target", "target"}));
}

}  // namespace

namespace {

// Classes with only some of the calls of their own: the frame passes over the others, and must
// still reach every call a class has, whether its own or its base's.
class OnlyLate : public gp::Component {
public:
    void lateUpdate() override { rec("late"); }
    void rec(const char* what) {
        if (g_events) g_events->push_back(name() + " " + what);
    }
    GP_COMPONENT(OnlyLate)
};
class OnlyStart : public gp::Component {
public:
    void start() override {
        if (g_events) g_events->push_back(name() + " start");
    }
    GP_COMPONENT(OnlyStart)
};
class Quiet : public gp::Component {
public:
    void onEnable() override {
        if (g_events) g_events->push_back(name() + " enabled");
    }
    GP_COMPONENT(Quiet)
};
class Idle : public gp::Component {
public:
    GP_COMPONENT(Idle)
};
// The update comes from a base that is not itself a declared component.
class Ticking : public gp::Component {
public:
    void update() override {
        if (g_events) g_events->push_back(name() + " update");
    }
};
class FromBase : public Ticking {
public:
    GP_COMPONENT(FromBase)
};

}  // namespace

TEST_F(LifecycleTest, ClassesWithSomeCallsGetExactlyTheirOwnAndTheirBasesInFrameOrder) {
    using gp::Component;
    struct Case {
        const char* name;
        uint8_t calls;
        uint8_t want;
    };
    for (const Case& c : {Case{"Recorder", Recorder().ownCalls(), Component::kAllCalls},
                          Case{"OnlyLate", OnlyLate().ownCalls(), Component::kLateUpdateCall},
                          Case{"OnlyStart", OnlyStart().ownCalls(), Component::kStartCall},
                          Case{"Quiet", Quiet().ownCalls(), Component::kEnableCall},
                          Case{"Idle", Idle().ownCalls(), 0},
                          Case{"FromBase", FromBase().ownCalls(), Component::kUpdateCall}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.calls, c.want);
    }

    gp::HeadlessHost host;
    host.frameTime = 0.02f;
    gp::GameObject* quietLater = nullptr;
    host.run([&] {
        gp::createObject("L")->addComponent<OnlyLate>();
        gp::createObject("S")->addComponent<OnlyStart>();
        gp::createObject("Q")->addComponent<Quiet>();
        gp::createObject("I")->addComponent<Idle>();
        gp::createObject("F")->addComponent<FromBase>();
        recorded("R");
        quietLater = gp::createObject("Q2");
        quietLater->addComponent<Quiet>()->setEnabled(false);
    });
    take();
    host.step();
    EXPECT_EQ(take(), (Events{"S start", "R start", "R fixed", "F update", "R update", "L late",
                              "R late"}));
    quietLater->getComponent<Quiet>()->setEnabled(true);
    quietLater->addComponent<OnlyLate>();
    host.step();
    EXPECT_EQ(take(), (Events{"Q2 enabled", "R fixed", "F update", "R update", "L late", "R late",
                              "Q2 late"}));
}
