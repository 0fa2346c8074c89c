// Barrel hit buttons and the level select: where each button leads, and the numbering and colours.
#include "games/barrel/buttons.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "games/barrel/barrel_number.h"
#include "platform/core/prefs.h"
#include "platform/host/headless.h"
#include "platform/media/ui.h"

namespace {

using namespace games::barrel;

// Small scenes made in code check where the barrel buttons lead, how the level select numbers and
// colours its buttons, and how a drag moves an object. The helper gives an object the rectangle,
// image and button parts, and each test adds the component it is about. A frame is stepped after
// building, before any input, and another after a click or tap before the active scene is read.
// Progress is passed through Prefs, keyed by scene name.
gp::GameObject* button(const std::string& name, gp::Transform* parent = nullptr) {
    auto* o = gp::createObject(name, parent);
    o->addComponent<gp::UiRect>();
    o->addComponent<gp::Image>();
    o->addComponent<gp::Button>();
    return o;
}

TEST(BarrelButtons, EachLoadsItsTargetAndMenuAndNextMarkTheLevel) {
    struct Case {
        const char* what;
        std::function<void(gp::GameObject* holder)> add;  // puts the button under holder
        const char* target;
        bool marks;
    } cases[] = {
        {"level button, fourth child",
         [](gp::GameObject* h) {
             // Four siblings are needed because the target is the prefix plus the one-based place
             // among them: the last has index 3, so "P" becomes "P4".
             for (int k = 0; k < 4; ++k) {
                 auto* b = button("b" + std::to_string(k), &h->transform());
                 b->addComponent<lvlBtnBarrelHit>()->scnIniString = "P";
             }
         },
         "P4", false},
        {"menu",
         [](gp::GameObject* h) { button("b", &h->transform())->addComponent<menuBarrelHit>(); },
         "barrelmenu", true},
        {"menu to a named scene",
         [](gp::GameObject* h) {
             button("b", &h->transform())->addComponent<menuBarrelHit>()->sceneName = "other";
         },
         "other", true},
        {"next",
         [](gp::GameObject* h) { button("b", &h->transform())->addComponent<nextBarrelHit>(); },
         "after", true},
        {"named",
         [](gp::GameObject* h) {
             button("b", &h->transform())->addComponent<onClickBarrelHit>()->sin = "other";
         },
         "other", false},
        {"reload",
         [](gp::GameObject* h) { button("b", &h->transform())->addComponent<reloadBarrelHit>(); },
         "level", false},
    };
    for (auto& c : cases) {
        gp::HeadlessHost host;
        int builds = 0;
        gp::GameObject* holder = nullptr;
        host.addScene("first", [] {});
        host.addScene("level", [&] {
            // Counts how often the scene is built. A reload ends on the same scene name as a
            // button that does nothing, so only a second build tells the two apart.
            ++builds;
            holder = gp::createObject("holder");
            c.add(holder);
        });
        // The order matters: "after" is added straight behind "level", which makes it the scene
        // the next button should reach.
        for (auto* n : {"after", "P4", "barrelmenu", "other"}) host.addScene(n, [] {});
        host.load("level");
        host.step(1);
        // Read before the click, since the mark is made when the button appears in the level and
        // not when it is pressed.
        EXPECT_EQ(gp::Prefs::getInt("level"), c.marks ? 1 : 0) << c.what;
        // The last child is the fourth button in the level case and the only button in the others.
        auto* last = holder->transform().child(holder->transform().childCount() - 1);
        last->gameObject()->getComponent<gp::Button>()->click();
        host.step(1);
        EXPECT_EQ(host.engine().activeSceneName(), c.target) << c.what;
        EXPECT_EQ(builds, std::string(c.target) == "level" ? 2 : 1) << c.what;
    }
}

TEST(BarrelButtons, ARealTapOnTheButtonLoadsToo) {
    gp::HeadlessHost host;
    host.addScene("level", [] {
        auto* canvas = gp::createObject("canvas");
        canvas->addComponent<gp::Canvas>();
        canvas->addComponent<gp::UiRect>()->stretch();
        button("retry", &canvas->transform())->addComponent<onClickBarrelHit>()->sin = "other";
    });
    host.addScene("other", [] {});
    host.load("level");
    host.step(1);
    // Unlike click(), this goes through the pointer and has to find the button on the canvas.
    host.tap({540, 960});
    host.step(1);
    EXPECT_EQ(host.engine().activeSceneName(), "other");
}

TEST(LevelSelect, NumbersEveryButtonAndColoursTheDoneOnes) {
    gp::HeadlessHost host;
    const gp::Color done = gp::Color::hex(0x33cc55);
    gp::Prefs::setInt("P4", 1);
    gp::Prefs::setInt("P6", 2);  // only exactly 1 means done
    gp::Prefs::setInt("Q2", 1);  // another prefix
    gp::GameObject* grid = nullptr;
    host.run([&] {
        grid = gp::createObject("grid");
        auto* n = grid->addComponent<barrelNumber>();
        n->scnIniLetter = "P";
        // The limit is inclusive: with 9, indices 0 to 9 get the numbers 1 to 10, and the eleventh
        // button keeps its "?".
        n->maxButtons = 9;
        n->c = done;
        for (int k = 0; k < 11; ++k) {
            auto* b = button("b", &grid->transform());
            gp::createObject("label", &b->transform())->addComponent<gp::Text>()->text = "?";
        }
    });
    host.step(1);
    for (int k = 0; k < 11; ++k) {
        auto* b = grid->transform().child(k)->gameObject();
        auto* text = b->transform().child(0)->gameObject()->getComponent<gp::Text>();
        EXPECT_EQ(text->text, k <= 9 ? std::to_string(k + 1) : "?") << k;
        // Index 3 is button 4, whose key "P4" holds 1. Index 5 stays plain because "P6" holds 2,
        // and index 1 because only "Q2" is set, not "P2".
        bool coloured = k == 3;
        EXPECT_EQ(b->getComponent<gp::Image>()->color == done, coloured) << k;
        EXPECT_EQ(text->color == done, coloured) << k;
    }
}

TEST(DragControl, TheOffsetFromThePressIsTheSpeedAndThePlaceStaysInBounds) {
    gp::HeadlessHost host;
    gp::GameObject* o = nullptr;
    host.run([&] {
        o = gp::createObject("dragged");
        o->transform().setPosition({0, 1, 5});
        o->addComponent<patti>();
    });
    host.step(1);
    host.press({500, 500});
    host.step(1);
    // The press point is logged, which confirms the origin that the later offset is measured from.
    EXPECT_TRUE(gp::Log::contains("(500.0, 500.0, 0.0)"));
    host.moveTo({600, 450});
    host.step(10);  // held 100 px right and 50 px down: 0.1 and -0.05 a frame
    gp::vec3 p = o->transform().position();
    // Ten frames at 0.1 take x from 0 to 1, and ten at -0.05 take y from 1 to 0.5.
    EXPECT_NEAR(p.x, 1.0f, 1e-3);
    EXPECT_NEAR(p.y, 0.5f, 1e-3);
    EXPECT_EQ(p.z, 5);
    host.step(100);  // keeps going until the bounds hold it
    p = o->transform().position();
    // Without bounds, 100 more frames would bring x to 11 and y to -4.5; they stop at 7 and 0.15
    // instead.
    EXPECT_FLOAT_EQ(p.x, 7);
    EXPECT_FLOAT_EQ(p.y, 0.15f);
    host.release({600, 450});
    host.step(1);
    EXPECT_FALSE(o->getComponent<patti>()->go);
}

}  // namespace
