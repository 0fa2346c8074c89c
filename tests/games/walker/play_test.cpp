// The walker pack's levels played through real presses: every level is won by a scripted run.
#include <gtest/gtest.h>

#include <string>

#include "content/game_table.h"
#include "content/walker/levels.h"
#include "content/walker/scenes.h"
#include "fixture.h"
#include "games/walker/hold_movers.h"
#include "games/walker/menus.h"
#include "games/walker/nxt_lvl.h"
#include "platform/core/log.h"
#include "platform/core/prefs.h"
#include "platform/media/ui.h"

namespace {

using namespace walker_test;
namespace cw = content::walker;

struct Pack {
    gp::HeadlessHost host;
    Pack() {
        gp::SceneList list;
        cw::addScenes(list);
        host.setScenes(list);
    }
    bool won() {
        GameObject* panel = host.engine().find("WinPanel");
        return panel && panel->activeInHierarchy();
    }
    int loads = 0;
    /// Plays a walker press script; stops early once the win panel is up.
    void play(const std::vector<cw::Hold>& script) {
        for (const cw::Hold& h : script) {
            hold(host, h.half < 0 ? kLeft : kRight, h.frames);
            if (won()) return;
        }
    }
    gp::vec2 screenPoint(const std::string& name) {
        GameObject* o = host.engine().find(name);
        EXPECT_NE(o, nullptr) << name;
        return o ? gp::screenRect(o).center() : gp::vec2(0);
    }
};

TEST(WalkerLevels, IndicesFollowTheUnlockRule) {
    gp::SceneList list;
    cw::addScenes(list);
    EXPECT_EQ(list.indexOf("lmenu"), 0);
    for (int k = 1; k <= 10; ++k) EXPECT_EQ(list.indexOf("walker" + std::to_string(k)), k);
    for (int k = 1; k <= 15; ++k) EXPECT_EQ(list.indexOf("collect" + std::to_string(k)), k + 10);
    EXPECT_EQ(list.size(), 26);
}

TEST(WalkerLevels, EveryWalkerLevelIsClimbedByItsPressScript) {
    for (int n = 1; n <= static_cast<int>(cw::walkerLevels().size()); ++n) {
        SCOPED_TRACE("walker " + std::to_string(n));
        Pack pack;
        ASSERT_TRUE(pack.host.load("walker" + std::to_string(n)));
        pack.host.step();
        const cw::Route route = cw::walkerRoute(cw::walkerLevels()[static_cast<size_t>(n - 1)]);
        pack.play(route.script);
        pack.host.step(10);
        EXPECT_TRUE(pack.won());
        EXPECT_EQ(pack.host.engine().activeSceneIndex(), n);  // never crashed and restarted
        EXPECT_EQ(gp::Prefs::getInt("lvlcomplete"), n + 1);
        EXPECT_TRUE(gp::Log::contains("builIndx:" + std::to_string(n + 1)));
        // Every hazard the level asks for found a place off the climb.
        const cw::WalkerLevel& level = cw::walkerLevels()[static_cast<size_t>(n - 1)];
        auto& engine = pack.host.engine();
        EXPECT_EQ(engine.findObjectsOfType<games::walker::rot>().size(), size_t(level.spinners));
        EXPECT_EQ(engine.findObjectsOfType<games::walker::rotate>().size(), size_t(level.gates));
        EXPECT_EQ(engine.findObjectsOfType<games::walker::move>().size(), size_t(level.shuttles));
    }
}

TEST(WalkerLevels, LeavingTheRouteCrashesAndRestarts) {
    Pack pack;
    ASSERT_TRUE(pack.host.load("walker2"));
    pack.host.step();
    GameObject* before = pack.host.engine().find("PieceA");
    // Swinging A the other way round, down into the floor of the cave.
    hold(pack.host, kLeft, 240);
    EXPECT_FALSE(pack.won());
    EXPECT_EQ(pack.host.engine().activeSceneIndex(), 2);
    GameObject* after = pack.host.engine().find("PieceA");
    ASSERT_NE(after, nullptr);
    EXPECT_NE(before, after);  // the scene was loaded again
    EXPECT_EQ(gp::Prefs::getInt("lvlcomplete"), 0);
}

TEST(WalkerLevels, EveryCollectLevelIsSweptUpByHolding) {
    for (int n = 1; n <= static_cast<int>(cw::collectLevels().size()); ++n) {
        SCOPED_TRACE("collect " + std::to_string(n));
        Pack pack;
        const int index = n + 10;
        ASSERT_TRUE(pack.host.load(index));
        pack.host.step();
        EXPECT_GE(cw::collectLevels()[static_cast<size_t>(n - 1)].pickups(),
                  games::walker::nxtLvl::winCount);
        // Hold the sweeper round one way for 25 s, then reverse it for as long.
        hold(pack.host, kLeft, 25 * 60);
        if (!pack.won()) hold(pack.host, kRight, 25 * 60);
        EXPECT_TRUE(pack.won());
        EXPECT_GE(games::walker::nxtLvl::bt, games::walker::nxtLvl::winCount);
        EXPECT_EQ(gp::Prefs::getInt("lvlcomplete2"), index + 1);
    }
}

TEST(WalkerLevels, MenuToWalkerOneToTheWinPanelByPresses) {
    Pack pack;
    ASSERT_TRUE(pack.host.load(0));
    pack.host.step(2);
    EXPECT_EQ(gp::Prefs::getInt("lvlcomplete"), 1);
    EXPECT_EQ(gp::Prefs::getInt("lvlcomplete2"), 11);
    pack.host.tap(pack.screenPoint("b1"));
    pack.host.step(2);
    ASSERT_EQ(pack.host.engine().activeSceneName(), "walker1");
    pack.play(cw::walkerRoute(cw::walkerLevels()[0]).script);
    pack.host.step(10);
    ASSERT_TRUE(pack.won());
    EXPECT_EQ(gp::Prefs::getInt("lvlcomplete"), 2);

    // Next level from the panel, then back to the menu, where level 2 is open now.
    pack.host.tap(pack.screenPoint("Next"));
    pack.host.step(2);
    EXPECT_EQ(pack.host.engine().activeSceneName(), "walker2");
    pack.host.tap(pack.screenPoint("BackButton"));
    pack.host.step(2);
    ASSERT_EQ(pack.host.engine().activeSceneName(), "lmenu");
    auto* select = pack.host.engine().findObjectOfType<games::walker::levels>();
    ASSERT_NE(select, nullptr);
    EXPECT_TRUE(select->b2->activeSelf());
    EXPECT_FALSE(select->b3->activeSelf());
}

TEST(WalkerLevels, TheMainMenuAndTheIntroGatesLevelMenusOpenThePack) {
    for (const char* from : {"mainmenu", "lmenu"}) {
        SCOPED_TRACE(from);
        gp::HeadlessHost host;
        host.engine().setPacks(content::packScenes(content::games()));
        ASSERT_TRUE(host.load(from));
        host.step(2);
        if (std::string(from) == "mainmenu") {
            GameObject* go = host.engine().find("Go walker");
            ASSERT_NE(go, nullptr);
            host.tap(gp::screenRect(go).center());
        }
        ASSERT_TRUE(host.stepUntil([&] { return host.engine().packName() == cw::kPack; }, 10));
        host.step(2);
        EXPECT_EQ(host.engine().activeSceneIndex(), 0);
        EXPECT_NE(host.engine().findObjectOfType<games::walker::levels>(), nullptr);
        EXPECT_NE(host.engine().findObjectOfType<games::walker::levels2>(), nullptr);
    }
}

}  // namespace
