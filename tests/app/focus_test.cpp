// The focus on every menu screen of every pack, moved by real key presses: Tab visits every
// button once, the arrows reach every button from where the focus starts, and the ring is drawn
// around the focused one.
#include "platform/media/focus.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/draw.h"
#include "content/game_table.h"
#include "platform/core/prefs.h"
#include "platform/host/headless.h"
#include "platform/media/key_controls.h"
#include "platform/media/ui.h"
#include "tests/content/pack_fixture.h"

namespace {

using gp::test::Place;

class MenuFocus : public gp::test::PackTest {
protected:
    gp::FocusSystem& focus() { return *host.engine().service<gp::FocusSystem>(); }

    /// The shell's screens, the start among them, then every game's menu.
    std::vector<Place> menus() {
        return PackTest::menus(
            {"start", "mainmenu", "settings", "menu", "submenu", "subsubmenu", "lmenu"});
    }
    bool open(const Place& p) {
        const gp::ScenePack* pack = host.engine().pack(p.pack);
        const int index = pack ? pack->scenes.indexOf(p.scene) : -1;
        if (index < 0 || !host.engine().switchPackNow(p.pack, index)) return false;
        // The screen's buttons may come in with an animation (the gate's grow in).
        host.step(2);
        host.stepUntil([&] { return !focus().focusable().empty(); }, 600);
        host.step(30);
        return host.engine().activeSceneName() == p.scene;
    }
    void press(gp::Key k) {
        host.keyDown(k);
        host.step(1);
        host.keyUp(k);
        host.step(1);
    }
};

TEST_F(MenuFocus, TabVisitsEveryButtonOnceAndTheArrowsReachThemAll) {
    for (const Place& m : menus()) {
        SCOPED_TRACE(m.pack + "/" + m.scene);
        ASSERT_TRUE(open(m));
        std::vector<gp::GameObject*> items = focus().focusable();
        if (items.empty()) continue;  // a game opened straight from its tile: no menu here
        press(gp::Key::Tab);          // shows the ring where the focus starts
        ASSERT_TRUE(focus().ringVisible());
        gp::GameObject* first = focus().focused();
        ASSERT_NE(first, nullptr);

        std::vector<gp::GameObject*> visited{first};
        for (size_t i = 1; i < items.size(); ++i) {
            press(gp::Key::Tab);
            visited.push_back(focus().focused());
        }
        press(gp::Key::Tab);
        if (host.engine().findObjectOfType<gp::KeyControls>()) {
            EXPECT_FALSE(focus().ringVisible()) << "past the last button the game has the keys";
        } else {
            EXPECT_EQ(focus().focused(), first) << "Tab comes round to the start";
        }
        std::set<gp::GameObject*> once(visited.begin(), visited.end());
        EXPECT_EQ(once.size(), visited.size()) << "no button twice";
        EXPECT_EQ(once, std::set<gp::GameObject*>(items.begin(), items.end()));

        // Every button is reached by arrows alone, starting from where the focus starts.
        std::set<gp::GameObject*> reached{first};
        std::vector<gp::GameObject*> todo{first};
        const gp::Key arrows[] = {gp::Key::Left, gp::Key::Right, gp::Key::Up, gp::Key::Down};
        while (!todo.empty()) {
            gp::GameObject* from = todo.back();
            todo.pop_back();
            for (gp::Key a : arrows) {
                focus().focus(from);
                press(a);
                gp::GameObject* to = focus().focused();
                if (to && reached.insert(to).second) todo.push_back(to);
            }
        }
        for (gp::GameObject* o : items) EXPECT_TRUE(reached.count(o)) << o->name;
    }
}

TEST_F(MenuFocus, TheRingIsDrawnAroundTheFocusedButtonOnEveryMenu) {
    gp::app::OffscreenPicture pic;
    ASSERT_TRUE(pic.ok());
    for (const Place& m : menus()) {
        SCOPED_TRACE(m.pack + "/" + m.scene);
        ASSERT_TRUE(open(m));
        if (focus().focusable().empty()) continue;
        press(gp::Key::Tab);
        ASSERT_TRUE(focus().ringVisible());
        gp::Rect ring = focus().ringRect();
        pic.draw(host.engine());
        // Across the ring's left and top edges: dark outline, white band, dark outline, so it
        // reads on light and dark screens alike.
        const int midY = static_cast<int>(ring.center().y);
        const int midX = static_cast<int>(ring.center().x);
        const int x0 = static_cast<int>(ring.min.x), y1 = static_cast<int>(ring.max().y) - 1;
        auto white = [](gp::Color c) { return c.r > 0.95f && c.g > 0.95f && c.b > 0.95f; };
        auto dark = [](gp::Color c) { return c.r < 0.15f && c.g < 0.15f && c.b < 0.15f; };
        const float band = gp::FocusSystem::kRingWidth;
        if (x0 >= 0) {
            EXPECT_TRUE(dark(pic.pixel(x0 + 1, midY)));
            EXPECT_TRUE(white(pic.pixel(x0 + 4 + static_cast<int>(band / 2), midY)));
        }
        if (y1 < 1920) {
            EXPECT_TRUE(dark(pic.pixel(midX, y1 - 1)));
            EXPECT_TRUE(white(pic.pixel(midX, y1 - 4 - static_cast<int>(band / 2))));
        }
        // The mouse moving hides it again.
        host.moveTo(ring.center() + gp::vec2(3, 0));
        host.step(1);
        EXPECT_FALSE(focus().ringVisible());
    }
}

}  // namespace
