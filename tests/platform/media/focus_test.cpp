// The interface focus and the game key controls in small scenes, driven by real key presses.
#include "platform/media/focus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/camera.h"
#include "platform/host/headless.h"
#include "platform/media/key_controls.h"
#include "platform/media/ui.h"

namespace {

using gp::Key;
using gp::vec2;

void press(gp::HeadlessHost& host, Key k) {
    host.keyDown(k);
    host.step(1);
    host.keyUp(k);
    host.step(1);
}

gp::FocusSystem& focusOf(gp::HeadlessHost& host) {
    return *host.engine().service<gp::FocusSystem>();
}

gp::GameObject* buttonAt(gp::Transform* canvas, const std::string& name, vec2 at,
                         vec2 size = {200, 120}) {
    auto* o = gp::createObject(name, canvas);
    auto* r = o->addComponent<gp::UiRect>();
    r->anchorMin = r->anchorMax = {0, 0};
    r->sizeDelta = size;
    r->setAnchoredPosition(at);
    o->addComponent<gp::Image>();
    o->addComponent<gp::Button>()->onClick.addListener([name] { gp::Log::info("clicked " + name); },
                                                       "log");
    return o;
}

gp::Transform* canvas() {
    auto* c = gp::createObject("Canvas");
    c->addComponent<gp::Canvas>();
    return &c->transform();
}

TEST(Focus, TheNearestInADirectionPrefersStraightAhead) {
    const std::vector<vec2> points = {{100, 0}, {300, 0}, {90, 200}, {0, -100}, {-50, 10}};
    struct Case {
        vec2 dir;
        int want;
    } cases[] = {
        {{1, 0}, 0},   // the nearer of two in line
        {{0, 1}, 2},   // up, a little off to the side; not the one barely above, far left
        {{0, -1}, 3},  // down
        {{-1, 0}, 4},  // left
    };
    for (auto& c : cases)
        EXPECT_EQ(gp::nearestInDirection({0, 0}, c.dir, points), c.want) << c.dir.x << c.dir.y;
    // Far off to the side loses to farther straight ahead.
    EXPECT_EQ(gp::nearestInDirection({0, 0}, {1, 0}, {{120, 150}, {260, 5}}), 1);
    EXPECT_EQ(gp::nearestInDirection({0, 0}, {1, 0}, {{-10, 0}, {0, 50}}), -1);
    // Nothing in the cone: the best of what lies ahead at all.
    EXPECT_EQ(gp::nearestInDirection({0, 0}, {0, 1}, {{400, 50}, {-300, 100}}), 1);
}

TEST(Focus, ReadingOrderGoesByRowsFromTheTopThenLeftToRight) {
    std::vector<vec2> ordered =
        gp::inReadingOrder({{300, 100}, {100, 500}, {100, 110}, {500, 505}});
    EXPECT_EQ(ordered, (std::vector<vec2>{{100, 500}, {500, 505}, {100, 110}, {300, 100}}));
}

// Three buttons in a row above a wide one, and a checkbox; the focus starts on "Play".
void menuScene() {
    gp::Transform* c = canvas();
    buttonAt(c, "A", {240, 1200});
    buttonAt(c, "B", {540, 1200})->addComponent<gp::FocusStart>();
    buttonAt(c, "C", {840, 1200});
    buttonAt(c, "Wide", {540, 900}, {800, 120});
    auto* box = gp::createObject("Box", c);
    auto* r = box->addComponent<gp::UiRect>();
    r->anchorMin = r->anchorMax = {0, 0};
    r->setAnchoredPosition({540, 600});
    box->addComponent<gp::Toggle>();
}

TEST(Focus, ArrowsMoveTabCyclesAndReturnPressesThroughThePointer) {
    gp::HeadlessHost host;
    host.run(menuScene);
    host.step(2);
    gp::FocusSystem& f = focusOf(host);
    EXPECT_FALSE(f.ringVisible()) << "no ring until a key is used";
    press(host, Key::Left);
    EXPECT_TRUE(f.ringVisible());
    ASSERT_NE(f.focused(), nullptr);
    EXPECT_EQ(f.focused()->name, "B") << "the first key only shows the ring, on the main action";

    struct Step {
        Key key;
        const char* lands;
    } steps[] = {{Key::Left, "A"},  {Key::Down, "Wide"}, {Key::Down, "Box"}, {Key::Down, "Box"},
                 {Key::Up, "Wide"}, {Key::Up, "B"},      {Key::Right, "C"},  {Key::Tab, "Wide"},
                 {Key::Tab, "Box"}, {Key::Tab, "A"}};
    for (auto& s : steps) {
        press(host, s.key);
        EXPECT_EQ(f.focused()->name, s.lands) << gp::keyName(s.key);
    }
    // Shift+Tab goes back.
    host.keyDown(Key::Shift);
    press(host, Key::Tab);
    host.keyUp(Key::Shift);
    host.step(1);
    EXPECT_EQ(f.focused()->name, "Box");

    // Space toggles the checkbox, Return presses a button: both as a tap at their centre.
    auto* toggle = host.engine().find("Box")->getComponent<gp::Toggle>();
    press(host, Key::Space);
    host.step(1);
    EXPECT_TRUE(toggle->isOn());
    press(host, Key::Up);
    press(host, Key::Return);
    host.step(1);
    EXPECT_TRUE(gp::Log::contains("clicked Wide"));
    EXPECT_EQ(gp::Log::count("clicked Wide"), 1);

    // The mouse moving hides the ring; the focus stays where it was.
    host.moveTo({10, 10});
    host.step(1);
    EXPECT_FALSE(f.ringVisible());
    EXPECT_EQ(f.focused()->name, "Wide");
}

TEST(Focus, WhatACoverHidesOrALockedButtonCannotTakeTheFocus) {
    gp::HeadlessHost host;
    gp::Ref<gp::GameObject> cover;
    host.run([&] {
        gp::Transform* c = canvas();
        buttonAt(c, "Under", {540, 1200});
        buttonAt(c, "Locked", {540, 900})->getComponent<gp::Button>()->interactable = false;
        // A dialog: a full-screen cover that swallows taps, with its own button on top.
        auto* dim = gp::createObject("Cover", c);
        dim->addComponent<gp::UiRect>()->stretch();
        dim->addComponent<gp::Button>();
        buttonAt(&dim->transform(), "Yes", {540, 600});
        cover = dim;
        dim->setActive(false);
    });
    host.step(2);
    gp::FocusSystem& f = focusOf(host);
    auto names = [&] {
        std::string out;
        for (gp::GameObject* o : f.focusable()) out += o->name + " ";
        return out;
    };
    EXPECT_EQ(names(), "Under ");
    press(host, Key::Tab);
    cover->setActive(true);
    host.step(1);
    EXPECT_EQ(names(), "Yes ");
    ASSERT_NE(f.focused(), nullptr);
    EXPECT_EQ(f.focused()->name, "Yes") << "a dialog takes the focus when it opens";
    cover->setActive(false);
    host.step(1);
    ASSERT_NE(f.focused(), nullptr);
    EXPECT_EQ(f.focused()->name, "Under");
}

TEST(Focus, AHeldArrowStepsOnceThenRepeatsAfterADelay) {
    gp::HeadlessHost host;
    host.run([] {
        gp::Transform* c = canvas();
        for (int i = 0; i < 8; ++i)
            buttonAt(c, "Row" + std::to_string(i), {540, 1800.f - 200.f * static_cast<float>(i)});
    });
    host.step(2);
    press(host, Key::Tab);  // the ring on Row0
    // Held for 45 frames (0.73 s): the press, then repeats at 0.4, 0.52 and 0.64 s.
    host.keyDown(Key::Down);
    host.step(45);
    host.keyUp(Key::Down);
    host.step(1);
    ASSERT_NE(focusOf(host).focused(), nullptr);
    EXPECT_EQ(focusOf(host).focused()->name, "Row4");
}

// A column that holds more buttons than it shows: one row down a press, as a scrolling grid.
class column : public gp::Component, public gp::FocusScroller {
public:
    int shown = 2;
    bool focusScroll(vec2 dir) override {
        if (dir.y >= 0 || shown >= transform().childCount()) return false;
        transform().child(shown++)->gameObject()->setActive(true);
        return true;
    }
    GP_COMPONENT(column, shown)
};

TEST(Focus, AtTheEdgeOfAScrollerTheFocusBringsTheNextButtonsIn) {
    gp::HeadlessHost host;
    host.run([] {
        gp::Transform* c = canvas();
        auto* col = gp::createObject("Column", c);
        col->addComponent<gp::UiRect>()->stretch();
        col->addComponent<column>();
        for (int i = 0; i < 4; ++i)
            buttonAt(&col->transform(), "Row" + std::to_string(i),
                     {540, 1600.f - 300.f * static_cast<float>(i)})
                ->setActive(i < 2);
    });
    host.step(2);
    gp::FocusSystem& f = focusOf(host);
    press(host, Key::Down);  // shows the ring on Row0
    for (const char* want : {"Row1", "Row2", "Row3", "Row3"}) {
        press(host, Key::Down);
        host.step(1);
        EXPECT_EQ(f.focused()->name, want);
    }
}

// A board: a camera, four pointer areas in a square, a counter of the presses each takes, the
// key controls and a button beside the board.
class taps : public gp::Component {
public:
    int downs = 0, ups = 0, drags = 0;
    void onPointerDown() override { ++downs; }
    void onPointerDrag() override { ++drags; }
    void onPointerUp() override { ++ups; }
    GP_COMPONENT(taps, downs, ups, drags)
};

gp::KeyControls* boardScene(gp::KeyControls::Mode mode) {
    auto* cam = gp::createObject("cam");
    cam->tag = "MainCamera";
    cam->transform().setPosition({0, 0, -10});
    cam->addComponent<gp::Camera>()->orthographicSize = 9.6f;  // 100 px a unit
    for (int i = 0; i < 4; ++i) {
        auto* o = gp::createObject("cell" + std::to_string(i));
        o->transform().setPosition({i % 2 ? 2.f : -2.f, i < 2 ? 2.f : -2.f, 0});
        o->addComponent<gp::PointerArea2D>()->size = {1.5f, 1.5f};
        o->addComponent<taps>();
    }
    gp::Transform* c = canvas();
    buttonAt(c, "Back", {540, 1800});
    auto* k = gp::createObject("KeyControls")->addComponent<gp::KeyControls>();
    k->mode = mode;
    return k;
}

int downsOn(gp::HeadlessHost& host, const std::string& name) {
    return host.engine().find(name)->getComponent<taps>()->downs;
}

TEST(KeyControls, TheCursorStepsOverTheTargetsAndPressesAsAFinger) {
    gp::HeadlessHost host;
    gp::Ref<gp::KeyControls> keys;
    host.run([&] { keys = boardScene(gp::KeyControls::Mode::Cursor); });
    host.step(2);
    gp::FocusSystem& f = focusOf(host);
    EXPECT_FALSE(f.menuHasKeys()) << "the arrows belong to the board";
    EXPECT_EQ(keys->currentTargets().size(), 4u);
    press(host, Key::Right);
    EXPECT_TRUE(keys->cursorShown());
    EXPECT_EQ(keys->cursor(), vec2(340, 1160))
        << "the first key only shows the cursor, on the first target in reading order";
    press(host, Key::Right);
    press(host, Key::Down);
    EXPECT_EQ(keys->cursor(), vec2(740, 760));
    press(host, Key::Space);
    host.step(1);
    EXPECT_EQ(downsOn(host, "cell3"), 1);
    EXPECT_EQ(host.engine().find("cell3")->getComponent<taps>()->ups, 1);
    EXPECT_EQ(downsOn(host, "cell0"), 0);
    EXPECT_EQ(f.focused()->name, "Back");
    EXPECT_FALSE(gp::Log::contains("clicked Back")) << "the button did not take the press";

    // Digits tap the targets in reading order.
    press(host, Key::Num2);
    host.step(1);
    EXPECT_EQ(downsOn(host, "cell1"), 1);

    // Tab takes the keys to the buttons; Return presses Back; the next Tab gives them back.
    press(host, Key::Tab);
    EXPECT_TRUE(f.ringVisible());
    press(host, Key::Tab);
    EXPECT_FALSE(f.ringVisible()) << "past the last button the board has the keys again";
    press(host, Key::Tab);
    press(host, Key::Return);
    host.step(2);
    EXPECT_TRUE(gp::Log::contains("clicked Back"));
    EXPECT_EQ(downsOn(host, "cell1"), 1) << "the board saw none of it";
}

TEST(KeyControls, HeldSpaceDragsAndPickAndDropCarries) {
    for (bool pick : {false, true}) {
        SCOPED_TRACE(pick ? "pick and drop" : "held");
        gp::HeadlessHost host;
        gp::Ref<gp::KeyControls> keys;
        host.run([&] {
            keys = boardScene(gp::KeyControls::Mode::Cursor);
            keys->pickAndDrop = pick;
        });
        host.step(2);
        press(host, Key::Up);  // shows the cursor on cell0
        host.keyDown(Key::Space);
        host.step(1);
        if (pick) {
            host.keyUp(Key::Space);
            host.step(1);
        }
        press(host, Key::Right);
        host.step(1);
        EXPECT_TRUE(keys->holding());
        auto* t = host.engine().find("cell0")->getComponent<taps>();
        EXPECT_EQ(t->downs, 1);
        EXPECT_GE(t->drags, 1);
        EXPECT_EQ(t->ups, 0);
        if (pick)
            press(host, Key::Space);
        else
            host.keyUp(Key::Space);
        host.step(2);
        EXPECT_FALSE(keys->holding());
        EXPECT_EQ(t->ups, 1);
        EXPECT_EQ(host.engine().input().pointerPosition(), vec2(740, 1160));
    }
}

TEST(KeyControls, HalvesAnyKeyPullAndSmashHoldAFingerWhereTheGameWantsIt) {
    using Mode = gp::KeyControls::Mode;
    struct Case {
        Mode mode;
        std::vector<Key> held;
        vec2 downAt;     // where the finger went down
        bool stillDown;  // held keys still hold it
    } cases[] = {
        {Mode::Halves, {Key::Left}, {270, 960}, true},
        {Mode::Halves, {Key::Right}, {810, 960}, true},
        {Mode::AnyKey, {Key::Q}, {540, 960}, true},
        {Mode::Pull, {Key::Left}, {540, 960}, true},
        {Mode::Smash, {Key::Space}, {540, 960}, true},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        gp::HeadlessHost host;
        gp::Ref<gp::KeyControls> keys;
        host.run([&] { keys = boardScene(c.mode); });
        host.step(2);
        for (Key k : c.held) host.keyDown(k);
        host.step(2);
        gp::Input& in = host.engine().input();
        EXPECT_TRUE(in.pointerHeld());
        EXPECT_EQ(keys->holding(), c.stillDown);
        if (c.mode == Mode::Pull) {
            host.step(30);
            // Pulled left from the anchor (the screen's centre here) at the pull speed.
            EXPECT_LT(in.pointerPosition().x, c.downAt.x - 300);
            EXPECT_FLOAT_EQ(in.pointerPosition().y, c.downAt.y);
        } else {
            EXPECT_EQ(in.pointerPosition(), c.downAt);
        }
        for (Key k : c.held) host.keyUp(k);
        host.step(2);
        EXPECT_FALSE(in.pointerHeld());
        EXPECT_FALSE(keys->holding());
    }

    // Halves: the other side still held takes over when the first lets go.
    gp::HeadlessHost host;
    host.run([&] { boardScene(Mode::Halves); });
    host.step(2);
    host.keyDown(Key::Left);
    host.step(2);
    host.keyDown(Key::Right);
    host.step(3);  // one phase change a frame: the finger lifts, then lands on the right
    EXPECT_EQ(host.engine().input().pointerPosition(), vec2(810, 960));
    host.keyUp(Key::Right);
    host.step(3);
    EXPECT_TRUE(host.engine().input().pointerHeld());
    EXPECT_EQ(host.engine().input().pointerPosition(), vec2(270, 960));

    // Smash: the cursor glides while the arrows are held, dragging the finger with it.
    gp::HeadlessHost smash;
    gp::Ref<gp::KeyControls> k;
    smash.run([&] { k = boardScene(Mode::Smash); });
    smash.step(2);
    smash.keyDown(Key::Space);
    smash.keyDown(Key::Up);
    smash.step(31);
    EXPECT_GT(k->cursor().y, 960 + 400);
    EXPECT_NEAR(smash.engine().input().pointerPosition().y, k->cursor().y, 16);
}

TEST(KeyControls, TheHintReadsTheKeysLineWhileKeysAreInUse) {
    gp::HeadlessHost host;
    host.run([] {
        gp::Transform* c = canvas();
        auto* hint = gp::createObject("Hint", c);
        hint->addComponent<gp::UiRect>();
        hint->addComponent<gp::Text>()->text = "Tap a tile";
        auto* k = gp::createObject("KeyControls")->addComponent<gp::KeyControls>();
        k->keysHint = "Arrows pick a tile";
        k->padHint = "D-pad picks a tile";
    });
    host.step(2);
    auto* text = host.engine().find("Hint")->getComponent<gp::Text>();
    auto padPress = [&](Key k) {
        host.engine().input().padKeyPress(k);
        host.step(1);
        host.engine().input().padKeyRelease(k);
        host.step(1);
    };
    EXPECT_EQ(text->text, "Tap a tile");
    press(host, Key::Down);
    EXPECT_EQ(text->text, "Arrows pick a tile");
    padPress(Key::Down);
    EXPECT_EQ(text->text, "D-pad picks a tile") << "the line follows the device last used";
    press(host, Key::Up);
    EXPECT_EQ(text->text, "Arrows pick a tile");
    host.moveTo({100, 100});
    host.step(1);
    EXPECT_EQ(text->text, "Tap a tile");
    padPress(Key::Down);
    EXPECT_EQ(text->text, "D-pad picks a tile");
    text->text = "Two left";  // the game's own new line is not overwritten by a device switch
    press(host, Key::Up);
    EXPECT_EQ(text->text, "Two left");
}

}  // namespace
