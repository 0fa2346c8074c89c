// Every menu of every pack: each visible button, pressed in a fresh copy of its menu, either
// stays (dialogs, toggles, links) or lands in a scene that exists; and no scene of the pack
// shows the old placeholder note.
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "content/game_table.h"
#include "content/ui_kit.h"
#include "platform/core/log.h"
#include "platform/core/prefs.h"
#include "platform/core/store.h"
#include "platform/host/headless.h"
#include "platform/media/ui.h"
#include "shell/dialogs.h"
#include "tests/content/pack_fixture.h"

namespace {

using gp::test::Place;

class Menus : public gp::test::PackTest {
protected:
    bool open(const Place& p) {
        const gp::ScenePack* pack = host.engine().pack(p.pack);
        if (!pack) return false;
        const int index = pack->scenes.indexOf(p.scene);
        if (index < 0 || !host.engine().switchPackNow(p.pack, index)) return false;
        host.step(2);
        return here().scene == p.scene;
    }
    std::vector<gp::Button*> visibleButtons() {
        std::vector<gp::Button*> out;
        for (gp::GameObject* o : host.engine().objects())
            if (auto* b = o->getComponent<gp::Button>();
                b && b->interactable && b->isActiveAndEnabled())
                out.push_back(b);
        return out;
    }
    /// The shell's screens (the picture chain, the settings, the main menu), then every game's
    /// menu.
    std::vector<Place> menus() {
        return PackTest::menus({"mainmenu", "settings", "menu", "submenu", "subsubmenu", "lmenu"});
    }
};

bool loadFailed() {
    for (const auto& l : gp::Log::lines())
        if (l.level == gp::LogLevel::Error &&
            (l.text.find("couldn't be") != std::string::npos ||
             l.text.find("Scene with build index") != std::string::npos))
            return true;
    return false;
}

}  // namespace

TEST_F(Menus, EveryButtonOfEveryMenuLandsInASceneThatExists) {
    std::vector<Place> all = menus();
    ASSERT_GE(all.size(), 10u);
    for (const Place& menu : all) {
        ASSERT_TRUE(open(menu)) << menu.pack << "/" << menu.scene;
        const size_t count = visibleButtons().size();
        for (size_t i = 0; i < count; ++i) {
            ASSERT_TRUE(open(menu));
            std::vector<gp::Button*> buttons = visibleButtons();
            ASSERT_EQ(buttons.size(), count) << menu.scene;
            const std::string name = buttons[i]->gameObject()->path();
            gp::Log::clear();
            buttons[i]->click();
            host.stepUntil([&] { return here().scene != menu.scene || here().pack != menu.pack; },
                           240);
            EXPECT_FALSE(loadFailed()) << menu.pack << "/" << menu.scene << ": " << name;
            EXPECT_FALSE(here().scene.empty()) << name;
        }
    }
}

TEST_F(Menus, NoSceneOfAnyPackShowsThePlaceholderNote) {
    for (const gp::ScenePack& pack : content::packScenes(content::games()))
        for (const auto& e : pack.scenes.entries()) {
            ASSERT_TRUE(open({pack.name, e.name})) << pack.name << "/" << e.name;
            for (gp::GameObject* o : host.engine().objects()) {
                if (auto* t = o->getComponent<gp::Text>()) {
                    EXPECT_EQ(t->text.find("waiting for its games"), std::string::npos)
                        << pack.name << "/" << e.name << ": " << t->text;
                }
            }
        }
}

// The way home from each pack's menu, and from its levels through that menu: the screens' own
// buttons, and the back key's confirm dialog.
TEST_F(Menus, EveryPacksMenuLeadsBackToTheMainMenuByTapAndByBackKey) {
    struct Case {
        Place from;
        std::vector<const char*> taps;  // the buttons on the way, each once it shows
    };
    const std::string main = content::kDefaultPack;
    const std::vector<Case> cases = {
        {{main, "settings"}, {"Home"}},
        {{main, "menu"}, {"Home"}},
        {{"walker", "lmenu"}, {"MainMenu"}},
        {{"walker", "walker1"}, {"BackButton", "MainMenu"}},
        {{"walker", "collect1"}, {"BackButton", "MainMenu"}},
        {{"spotdiff", "tmenu"}, {"MainMenu"}},
        {{"spotdiff", "spot1"}, {"Back", "Leave", "MainMenu"}},
        {{"spotdiff", "tmreset"}, {"Menu", "MainMenu"}},
    };
    // Every pack's menu is in the table.
    for (const gp::ScenePack& pack : content::packScenes(content::games())) {
        bool listed = pack.name == main;
        for (const Case& c : cases)
            listed |= c.from.pack == pack.name && c.from.scene == pack.scenes.entries()[0].name;
        EXPECT_TRUE(listed) << pack.name;
    }
    // A level's back button shows once its picture is in, which loads on a worker thread:
    // wait for it in real time (bounded, with no assertion on how long it took).
    auto tapOn = [&](const std::string& name) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!host.engine().find(name) && std::chrono::steady_clock::now() < until) {
            host.step();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        gp::GameObject* o = host.engine().find(name);
        ASSERT_NE(o, nullptr) << name << " never shows in " << here().pack << "/" << here().scene;
        host.tap(gp::screenRect(o).center());
    };
    auto atMainMenu = [&] { return here().pack == main && here().scene == "mainmenu"; };
    // A switch lands at the end of the frame of the tap, before the new scene has run a frame:
    // its grid lays the tiles out in that first frame (before it is first drawn), so until then
    // every tile sits at the grid's corner. Look at them as the player first sees them.
    auto tilesShown = [&] {
        host.step(1);
        std::vector<gp::Rect> seen;
        for (const content::GameEntry& g : content::games()) {
            if (g.caption.empty()) continue;
            gp::GameObject* tile = host.engine().find("Go " + g.name);
            ASSERT_NE(tile, nullptr) << g.name;
            const gp::Rect r = gp::screenRect(tile);
            EXPECT_TRUE(r.min.x >= 0 && r.max().x <= content::kit::kScreenWidth) << g.name;
            for (const gp::Rect& o : seen) EXPECT_FALSE(o.contains(r.center())) << g.name;
            seen.push_back(r);
        }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from.pack + "/" + c.from.scene);
        ASSERT_TRUE(open(c.from));
        for (const char* name : c.taps) tapOn(name);
        ASSERT_TRUE(host.stepUntil(atMainMenu, 10)) << here().pack << "/" << here().scene;
        tilesShown();

        // The back key opens the confirm dialog; its main menu button leads home (in the
        // default pack through its loading bar).
        ASSERT_TRUE(open(c.from));
        host.pressKey(gp::Key::Escape);
        auto* dialog = host.engine().findObjectOfType<shell::rusure>();
        ASSERT_NE(dialog, nullptr);
        gp::Transform* home = dialog->transform().find("Dialog/Card/MainMenu");
        ASSERT_TRUE(home && home->gameObject()->activeInHierarchy());
        host.tap(gp::screenRect(home->gameObject()).center());
        ASSERT_TRUE(host.stepUntil(atMainMenu, 600)) << here().pack << "/" << here().scene;
        tilesShown();
    }
}

namespace {

// A store that saves nothing this run, as when another gamepack holds the data folder.
class UnsavedStore : public gp::Store {
public:
    std::unique_ptr<gp::Store> inner = gp::makeMemoryStore();
    std::string why;
    int32_t getInt(const std::string& k, int32_t f) override { return inner->getInt(k, f); }
    void setInt(const std::string& k, int32_t v) override { inner->setInt(k, v); }
    std::string getString(const std::string& k, const std::string& f) override {
        return inner->getString(k, f);
    }
    void setString(const std::string& k, const std::string& v) override { inner->setString(k, v); }
    bool hasKey(const std::string& k) override { return inner->hasKey(k); }
    void deleteKey(const std::string& k) override { inner->deleteKey(k); }
    void deleteAll() override { inner->deleteAll(); }
    std::vector<std::pair<std::string, std::string>> entries() override { return inner->entries(); }
    std::string notice() override { return why; }
};

TEST_F(Menus, TheMainMenuSaysSoWhenProgressIsNotSaved) {
    UnsavedStore store;
    store.setInt("terms", 1);
    host.engine().setStore(&store);
    const std::string main = content::kDefaultPack;
    for (const std::string why :
         {"", "Progress is not saved: another gamepack is using this data folder"}) {
        SCOPED_TRACE(why);
        store.why = why;
        ASSERT_TRUE(open({main, "mainmenu"}));
        gp::GameObject* banner = host.engine().find("StoreNotice");
        const gp::Text* subtitle = nullptr;
        for (gp::Text* t : host.engine().findObjectsOfType<gp::Text>())
            if (t->gameObject()->name == "Subtitle") subtitle = t;
        if (why.empty()) {
            EXPECT_EQ(banner, nullptr);
            ASSERT_NE(subtitle, nullptr);
            EXPECT_EQ(subtitle->text, "Pick a game");
            continue;
        }
        ASSERT_NE(banner, nullptr);
        EXPECT_TRUE(banner->activeInHierarchy());
        auto* text = banner->transform().child(0)->gameObject()->getComponent<gp::Text>();
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->text, why);
        EXPECT_EQ(subtitle, nullptr) << "the banner takes the subtitle's place";
    }
    host.engine().setStore(nullptr);
}

}  // namespace
