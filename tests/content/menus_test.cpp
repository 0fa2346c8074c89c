// Every menu of every pack: each visible button, pressed in a fresh copy of its menu, either
// stays (dialogs, toggles, links) or lands in a scene that exists; and no scene of the pack
// shows the old placeholder note.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "content/game_table.h"
#include "platform/headless.h"
#include "platform/log.h"
#include "platform/store.h"
#include "platform/ui.h"

namespace {

struct Place {
    std::string pack, scene;
    bool operator<(const Place& o) const {
        return pack != o.pack ? pack < o.pack : scene < o.scene;
    }
};

class Menus : public ::testing::Test {
protected:
    gp::HeadlessHost host;
    void SetUp() override {
        gp::Prefs::deleteAll();
        gp::Prefs::setInt("terms", 1);
        host.engine().setPacks(content::packScenes(content::games()));
    }
    Place here() { return {host.engine().packName(), host.engine().activeSceneName()}; }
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
    /// The menus: what the main menu's tiles open, the picture chain, the settings, every
    /// pack's first scene, and the main menu itself.
    std::vector<Place> menus() {
        std::set<Place> seen;
        std::vector<Place> out;
        auto add = [&](const std::string& pack, const std::string& scene) {
            const gp::ScenePack* p = host.engine().pack(pack);
            if (!p || p->scenes.indexOf(scene) < 0) return;
            if (seen.insert({pack, scene}).second) out.push_back({pack, scene});
        };
        const std::string main = content::kDefaultPack;
        for (const char* s : {"mainmenu", "settings", "menu", "submenu", "subsubmenu", "lmenu"})
            add(main, s);
        for (const content::GameEntry& g : content::games()) {
            const std::string pack = g.pack.empty() ? main : g.pack;
            if (!g.opens.empty()) add(pack, g.opens);
            if (pack != main) add(pack, host.engine().pack(pack)->scenes.entries().front().name);
        }
        return out;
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
            for (gp::GameObject* o : host.engine().objects())
                if (auto* t = o->getComponent<gp::Text>())
                    EXPECT_EQ(t->text.find("waiting for its games"), std::string::npos)
                        << pack.name << "/" << e.name << ": " << t->text;
        }
}
