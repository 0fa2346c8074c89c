// The walker pack's levels played through real presses: every level is won by a scripted run.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "content/game_table.h"
#include "content/walker/levels.h"
#include "content/walker/scenes.h"
#include "fixture.h"
#include "games/walker/hold_movers.h"
#include "games/walker/menus.h"
#include "games/walker/nxt_lvl.h"
#include "platform/core/camera.h"
#include "platform/core/log.h"
#include "platform/core/prefs.h"
#include "platform/media/render_data.h"
#include "platform/media/sound.h"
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
        // The goal is in full view under the level's bar once the camera has caught up.
        pack.host.step(120);
        GameObject* goal = pack.host.engine().find("Finish");
        ASSERT_NE(goal, nullptr);
        const gp::vec3 c = goal->transform().position();
        const gp::vec2 half =
            cw::walkerRoute(cw::walkerLevels()[static_cast<size_t>(n - 1)]).finishSize / 2.f;
        for (gp::vec2 corner : {gp::vec2(-1, -1), gp::vec2(1, 1)}) {
            const gp::vec3 s =
                gp::Camera::main()->worldToScreenPoint(c + gp::vec3(corner * half, 0));
            EXPECT_GT(s.x, 0);
            EXPECT_LT(s.x, 1080);
            EXPECT_GT(s.y, 0);
            EXPECT_LT(s.y, 1920 - 400);  // below the banner strip and the bar
        }
        // Every hazard the level asks for found a place off the climb.
        const cw::WalkerLevel& level = cw::walkerLevels()[static_cast<size_t>(n - 1)];
        auto& engine = pack.host.engine();
        EXPECT_EQ(engine.findObjectsOfType<games::walker::rot>().size(), size_t(level.spinners));
        EXPECT_EQ(engine.findObjectsOfType<games::walker::rotate>().size(), size_t(level.gates));
        EXPECT_EQ(engine.findObjectsOfType<games::walker::move>().size(), size_t(level.shuttles));
    }
}

TEST(WalkerLevels, TheFirstNaturalPressShowsTheHitBeforeTheRestart) {
    Pack pack;
    ASSERT_TRUE(pack.host.load("walker1"));
    pack.host.step();
    auto* audio = gp::RecordingAudioOutput::of(pack.host.engine());
    ASSERT_NE(audio, nullptr);
    GameObject* blue = pack.host.engine().find("PieceA");
    // Holding the left half: blue swings down into the floor.
    pack.host.press(kLeft);
    EXPECT_TRUE(pack.host.stepUntil(
        [&] { return blue->getComponent<games::walker::hitEffect>() != nullptr; }, 120));
    EXPECT_EQ(audio->playCount("walker swing"), 1);
    EXPECT_EQ(audio->playCount("walker hit"), 1);
    // A few frames on, the same scene still shows the hit: the red piece and its ring.
    pack.host.step(10);
    ASSERT_EQ(pack.host.engine().find("PieceA"), blue);
    EXPECT_NE(blue->transform().find("HitRing"), nullptr);
    gp::Transform* flash = blue->transform().find("HitFlash");
    ASSERT_NE(flash, nullptr);
    auto* red = flash->gameObject()->getComponent<gp::SpriteRenderer>();
    EXPECT_GT(red->color.r, red->color.g + 0.5f);
    EXPECT_GT(red->color.a, 0.3f);
    // Then the level starts again, with the pair back at the start.
    EXPECT_TRUE(pack.host.stepUntil([&] { return pack.host.engine().find("PieceA") != blue; }, 60));
    pack.host.release(kLeft);
    pack.host.step();
    EXPECT_EQ(audio->playCount("walker restart"), 1);
    GameObject* fresh = pack.host.engine().find("PieceA");
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(gp::vec2(fresh->transform().position()), cw::kStartA);
    EXPECT_EQ(fresh->getComponent<games::walker::hitEffect>(), nullptr);
    EXPECT_EQ(pack.host.engine().activeSceneIndex(), 1);
}

/// Plays presses on a fresh load of the level, checking after every frame that both pieces
/// are on screen; stops once the level has started again or is won.
void expectThePairInView(const std::string& scene, const std::vector<cw::Hold>& script) {
    Pack pack;
    ASSERT_TRUE(pack.host.load(scene));
    pack.host.step();
    GameObject* first = pack.host.engine().find("PieceA");
    for (const cw::Hold& h : script) {
        const vec2 where = h.half < 0 ? kLeft : kRight;
        pack.host.press(where);
        for (int f = 0; f <= h.frames; ++f) {
            if (f == h.frames) pack.host.release(where);
            pack.host.step();
            gp::Camera* cam = gp::Camera::main();
            ASSERT_NE(cam, nullptr);
            for (const char* name : {"PieceA", "PieceB"}) {
                GameObject* p = pack.host.engine().find(name);
                ASSERT_NE(p, nullptr);
                const gp::vec3 s = cam->worldToScreenPoint(p->transform().position());
                ASSERT_GT(s.x, 0) << name;
                ASSERT_LT(s.x, 1080) << name;
                ASSERT_GT(s.y, 0) << name;
                ASSERT_LT(s.y, 1920) << name;
            }
        }
        // Once it has started again, the rest of the script means nothing.
        if (pack.won() || pack.host.engine().find("PieceA") != first) return;
    }
}

TEST(WalkerLevels, NoPressesLeadThePairOffScreen) {
    // Presses a player made on walker 1, which once walked the pair out past the cave's right
    // side, where nothing stopped it.
    {
        SCOPED_TRACE("walker 1, the walk to the right");
        expectThePairInView("walker1", {{-1, 1},
                                        {-1, 66},
                                        {1, 1},
                                        {1, 113},
                                        {-1, 0},
                                        {1, 116},
                                        {1, 137},
                                        {-1, 126},
                                        {1, 44},
                                        {-1, 23},
                                        {1, 93},
                                        {-1, 184},
                                        {1, 193}});
    }
    // Part of the climb, then random presses, on every level: the pair stays within the screen
    // (half width 3.375 at the camera's size) or touches rock and starts again.
    for (int n = 1; n <= static_cast<int>(cw::walkerLevels().size()); ++n) {
        const cw::Route route = cw::walkerRoute(cw::walkerLevels()[static_cast<size_t>(n - 1)]);
        for (unsigned trial = 0; trial < 6; ++trial) {
            SCOPED_TRACE("walker " + std::to_string(n) + " trial " + std::to_string(trial));
            std::mt19937 rng(static_cast<unsigned>(n) * 31u + trial);
            std::vector<cw::Hold> script(
                route.script.begin(),
                route.script.begin() + static_cast<long>(rng() % route.script.size()));
            for (int k = 0; k < 12; ++k)
                script.push_back({rng() % 2 ? -1 : 1, 10 + static_cast<int>(rng() % 140)});
            expectThePairInView("walker" + std::to_string(n), script);
        }
    }
}

TEST(WalkerLevels, TheWinPanelHoldsItsButtonsRightUnderTheTitle) {
    for (const char* scene : {"walker1", "walker10", "collect15"}) {
        SCOPED_TRACE(scene);
        Pack pack;
        ASSERT_TRUE(pack.host.load(scene));
        pack.host.step();
        GameObject* panel = nullptr;
        for (GameObject* o : pack.host.engine().objects())
            if (o->name == "WinPanel") panel = o;
        ASSERT_NE(panel, nullptr);
        panel->setActive(true);
        pack.host.step();
        gp::Transform* card = panel->transform().child(0);
        const gp::Rect cardRect = gp::screenRect(card->gameObject());
        const gp::Rect title = gp::screenRect(card->find("Title")->gameObject());
        float top = -1e9f, bottom = 1e9f;
        for (int k = 0; k < card->childCount(); ++k) {
            GameObject* o = card->child(k)->gameObject();
            if (!o->getComponent<gp::Button>()) continue;
            const gp::Rect r = gp::screenRect(o);
            top = std::max(top, r.max().y);
            bottom = std::min(bottom, r.min.y);
            EXPECT_GE(r.min.y, cardRect.min.y);  // inside the card
        }
        // Screen y grows upwards: the title's box ends just above the first button, and the
        // card ends just below the last one.
        EXPECT_LE(title.min.y - top, 60);
        EXPECT_GE(title.min.y - top, 0);
        EXPECT_LE(bottom - cardRect.min.y, 100);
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
    // Every swing was heard, and the goal once, however many of the pair touched it.
    auto* audio = gp::RecordingAudioOutput::of(pack.host.engine());
    ASSERT_NE(audio, nullptr);
    EXPECT_GE(audio->playCount("walker swing"), 2);
    EXPECT_EQ(audio->playCount("walker finish"), 1);
    EXPECT_EQ(audio->playCount("walker hit"), 0);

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
