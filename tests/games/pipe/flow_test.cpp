// Pipe boards in the shipped scenes: interstitial pacing across boards and the three level menus.
#include <gtest/gtest.h>

#include <cstdio>

#include "ads/ad_manager.h"
#include "content/game_table.h"
#include "content/pipe/scenes.h"
#include "games/pipe/game_manager.h"
#include "games/pipe/pzlscore.h"
#include "platform/core/camera.h"
#include "platform/core/prefs.h"
#include "platform/host/headless.h"
#include "platform/media/ui.h"
#include "platform/services/ads_scripted.h"

namespace {

using games::pipe::GameManager;

// Plays through the shipped scenes on a headless host: ad pacing over several boards, the level
// menus, the fit of the board scenes and the way back to the menu. Scenes are loaded by name,
// buttons are tapped at the centre of their screen rectangle, and simulated time is then stepped
// past the waits the game puts in. Progress travels between scenes in Prefs, so keys a menu is to
// show are written before it is built. The GameManager instance is replaced on each load and has
// to be fetched again.
gp::vec2 centreOf(gp::GameObject* o) {
    return gp::screenRect(o).center();
}

}  // namespace

TEST(PipeFlow, NextLevelShowsAnInterstitialEveryThirdBoardThroughIicount) {
    gp::HeadlessHost host;
    host.setScenes(content::gamepackScenes());
    // A scene with nothing but the ad manager, so the first interstitial request and the first
    // iicount are settled before a board runs.
    host.addScene("boot", [] { gp::createObject("ads")->addComponent<ads::adManager>(); });
    ASSERT_TRUE(host.load("boot"));
    host.step();
    // The cast gives null if the host runs some other ad network, and the assert below stops the
    // test before net is used.
    auto* net = dynamic_cast<gp::ScriptedAdNetwork*>(host.engine().service<gp::AdNetwork>());
    ASSERT_NE(net, nullptr);
    ASSERT_EQ(gp::Prefs::getInt("iicount"), 1);
    // Answers the load requested at boot with success, so an interstitial is ready before the
    // first board starts.
    net->finishInterstitial(true);
    host.engine().loadScene("4x5");
    host.step();

    // Board by board: was a new interstitial requested at start, was one shown on "Next board".
    struct Expect {
        int iicountAtStart;
        bool requested;
        bool shown;
    };
    // The counter runs 1, 2, 0 and starts over. On 0 the board asks for a new interstitial at its
    // start and shows one when it is left. Two full rounds prove that the cycle repeats.
    const Expect plan[] = {{1, false, false}, {2, false, false}, {0, true, true},
                           {1, false, false}, {2, false, false}, {0, true, true}};
    // Taken after the boot request, so that one is not charged to the first board.
    int requests = net->count("loadInterstitial");
    for (size_t k = 0; k < std::size(plan); ++k) {
        SCOPED_TRACE("board " + std::to_string(k + 1));
        GameManager* gm = GameManager::gamemanagerinstance.get();
        ASSERT_NE(gm, nullptr);
        EXPECT_EQ(host.engine().activeSceneName(), "4x5");
        EXPECT_EQ(gp::Prefs::getInt("iicount"), plan[k].iicountAtStart);
        int nowRequests = net->count("loadInterstitial");
        EXPECT_EQ(nowRequests - requests, plan[k].requested ? 1 : 0);
        // Moves the baseline on, so the next difference covers a single board.
        requests = nowRequests;
        if (plan[k].requested) net->finishInterstitial(true);

        gp::Ref<GameManager> old = gm;  // reads empty once the reload has destroyed it
        int shownBefore = net->interstitialsShown();
        gm->Win();
        // Steps past the delay between the win and the panel; before that, the button would not be
        // active and could not be tapped.
        host.stepSeconds(3.1);
        // Child 2 is the button that deals the next board; the two texts come before it.
        gp::GameObject* next = gm->winPanl->transform().child(2)->gameObject();
        ASSERT_TRUE(next->activeInHierarchy());
        host.tap(centreOf(next));
        EXPECT_EQ(net->interstitialsShown() - shownBefore, plan[k].shown ? 1 : 0);
        // The two steps bracket the wait: after 1.9 s the old manager must still exist, and after
        // 2.1 s it must be gone with a new one in its place.
        host.stepSeconds(1.9);
        EXPECT_TRUE(old) << "the reload waits 2 s";
        host.stepSeconds(0.2);
        ASSERT_FALSE(old);
        ASSERT_TRUE(GameManager::gamemanagerinstance);
    }
    // Six wins on the same scene, each adding one under the scene's name.
    EXPECT_EQ(gp::Prefs::getInt("4x5"), 6);
}

TEST(PipeFlow, LevelMenusUnlockAndLabelTheirBoardsByMode) {
    struct Case {
        content::pipe::Mode mode;
        const char* object;
        const char* unlock;
        const char* suffix;
    };
    // Each mode has its own unlock key and its own suffix on the board names: board "4x4" of the
    // second mode is scene and key "4x42".
    const Case cases[] = {{content::pipe::Mode::Classic, "pipe", "am", ""},
                          {content::pipe::Mode::Colour, "colorpipe", "am2", "2"},
                          {content::pipe::Mode::Water, "waterpipe", "am3", "3"}};
    // Adds up the active flags, each 0 or 1, of the menu's direct children, which are the board
    // buttons.
    auto shown = [](gp::GameObject* menu) {
        int n = 0;
        for (int k = 0; k < menu->transform().childCount(); ++k)
            n += menu->transform().child(k)->gameObject()->activeSelf();
        return n;
    };
    // Child 1 of a button holds the count. It is read whether the button is active or not, so
    // locked boards can be checked too.
    auto label = [](gp::GameObject* menu, int k) {
        return menu->transform().child(k)->child(1)->gameObject()->getComponent<gp::Text>()->text;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        const std::string sfx = c.suffix;
        {
            // Fresh install: the first board only, every count 0; choosing it unlocks the next and
            // loads it.
            gp::HeadlessHost host;
            host.setScenes(content::gamepackScenes());
            host.addScene("menu under test", [&] { content::pipe::buildModeMenu(c.mode); });
            host.load("menu under test");
            host.step();
            gp::GameObject* menu = host.engine().find(c.object);
            ASSERT_NE(menu, nullptr);
            EXPECT_EQ(shown(menu), 1);
            for (int k = 0; k < 11; ++k) EXPECT_EQ(label(menu, k), "0");
            // The tap stores the unlock at once, while the scene change is visible only after a
            // further frame.
            host.tap(centreOf(menu->transform().child(0)->gameObject()));
            EXPECT_EQ(gp::Prefs::getInt(c.unlock), 1);
            host.step();
            EXPECT_EQ(host.engine().activeSceneName(), "4x4" + sfx);
        }
        // With u boards unlocked, u + 1 are on show, up to the 11 there are: 7 gives 8, 10 gives
        // 11, and 11 still gives 11.
        for (int u : {7, 10, 11}) {
            gp::HeadlessHost host;
            // Written before the menu is built, because the menu takes its state from these keys.
            gp::Prefs::setInt(c.unlock, u);
            gp::Prefs::setInt("7x13" + sfx, 2);
            gp::Prefs::setInt("8x15" + sfx, 1);
            // With an empty suffix this is the key written above, and it gets the same 2 again.
            // For the other modes it puts 7 under the plain name, which would show up in label 9
            // if the suffix were ignored.
            gp::Prefs::setInt("7x13",
                              2 + 5 * (sfx != ""));  // another mode's count must not show here
            host.run([&] { content::pipe::buildModeMenu(c.mode); });
            host.step();
            gp::GameObject* menu = host.engine().find(c.object);
            EXPECT_EQ(shown(menu), std::min(u + 1, 11)) << "u = " << u;
            EXPECT_EQ(label(menu, 9), "2");
            EXPECT_EQ(label(menu, 10), "1");
            EXPECT_EQ(label(menu, 0), "0");
            auto* score = menu->getComponent<games::pipe::pzlscore>();
            // Board 3 lies below each u tested here, so choosing it must leave the stored value
            // alone.
            score->am(3);
            EXPECT_EQ(gp::Prefs::getInt(c.unlock), u) << "an earlier board unlocks nothing";
            // Chooses the newest open board: 7 raises the key to 8 and 10 raises it to 11. With 11
            // stored, index 10 is the last board and the key stays at 11.
            score->am(u < 11 ? u : 10);
            EXPECT_EQ(gp::Prefs::getInt(c.unlock), u < 11 ? u + 1 : 11);
        }
    }
    // Any other object name reads the second mode's keys.
    gp::HeadlessHost host;
    gp::Prefs::setInt("am2", 2);
    // This is board "4x5" with the suffix "2", so the count belongs to the second button, child 1.
    gp::Prefs::setInt("4x52", 3);
    games::pipe::pzlscore* score = nullptr;
    host.run([&] {
        gp::GameObject* menu = gp::createObject("");
        score = menu->addComponent<games::pipe::pzlscore>();
        for (int k = 0; k < 11; ++k) {
            gp::GameObject* b = gp::createObject("b", &menu->transform());
            // The size has to be created before the count, because the count is looked up as child
            // 1 of its button.
            gp::createObject("size", &b->transform());
            gp::createObject("count", &b->transform())->addComponent<gp::Text>();
            // All buttons start switched off, so one found active later was opened by the
            // component.
            b->setActive(false);
        }
    });
    host.step();
    EXPECT_EQ(score->unlockKey(), "am2");
    EXPECT_EQ(score->gameObject()
                  ->transform()
                  .child(1)
                  ->child(1)
                  ->gameObject()
                  ->getComponent<gp::Text>()
                  ->text,
              "3");
    // An unlock value of 2 opens the buttons 0, 1 and 2; button 3 is the first that must stay
    // closed.
    EXPECT_TRUE(score->gameObject()->transform().child(2)->gameObject()->activeSelf());
    EXPECT_FALSE(score->gameObject()->transform().child(3)->gameObject()->activeSelf());
}

TEST(PipeFlow, EveryBoardSceneReadsItsSizeFromItsNameAndFitsOnScreen) {
    gp::HeadlessHost host;
    host.setScenes(content::gamepackScenes());
    for (const content::pipe::Board& board : content::pipe::boards()) {
        const std::string& name = board.name;
        SCOPED_TRACE(name);
        // The name starts with the size; the mode's suffix follows it.
        int cols = 0, rows = 0;
        // sscanf returns the number of values it read, so 2 means that both columns and rows were
        // found.
        ASSERT_EQ(std::sscanf(content::pipe::sizeText(board).c_str(), "%dx%d", &cols, &rows), 2);
        EXPECT_EQ(name,
                  content::pipe::sizeText(board) + content::pipe::modeInfo(board.mode).suffix);
        ASSERT_TRUE(host.load(name));
        host.step(2);
        // Fetched again on every pass, since the previous board's manager went with its scene.
        GameManager* gm = GameManager::gamemanagerinstance.get();
        ASSERT_NE(gm, nullptr);
        EXPECT_EQ(gm->gameObject()->tag, "GameController");
        EXPECT_EQ(gm->puzzle.width, cols);
        EXPECT_EQ(gm->puzzle.height, rows);
        EXPECT_EQ(host.engine().findObjectsWithTag("Piece").size(),
                  static_cast<size_t>(cols * rows));
        // Every cell lies on screen, clear of the title band and big enough to tap.
        gp::Camera* cam = gp::Camera::main();
        // Cells are one unit wide and centred on whole coordinates, so the board reaches from -0.5
        // to cols - 0.5 across and to rows - 0.5 upwards.
        gp::vec3 lo = cam->worldToScreenPoint({-0.5f, -0.5f, 0});
        gp::vec3 hi = cam->worldToScreenPoint({cols - 0.5f, rows - 0.5f, 0});
        EXPECT_GE(lo.x, 0.f);
        EXPECT_GE(lo.y, 0.f);
        EXPECT_LE(hi.x, 1080.f);
        EXPECT_LE(hi.y, 1920.f - 310.f);
        EXPECT_GE((hi.x - lo.x) / cols, 80.f);  // 40 pixels a cell in the 540 x 960 window
        // A scene can have the right size and still have logged a problem while loading, so an
        // error line fails the test too.
        for (const auto& line : gp::Log::lines())
            EXPECT_NE(line.level, gp::LogLevel::Error) << line.text;
    }
}

TEST(PipeFlow, TheHudMenuButtonShowsTheWaitingPanelAtOnceAndLeavesAfterTheBoardsWait) {
    gp::HeadlessHost host;
    host.setScenes(content::gamepackScenes());
    ASSERT_TRUE(host.load("4x5"));
    host.step();
    gp::GameObject* waiting = nullptr;
    // Searches the full object list because the panel starts inactive.
    for (gp::GameObject* o : host.engine().objects())
        if (o->name == "Waiting") waiting = o;
    ASSERT_NE(waiting, nullptr);
    EXPECT_FALSE(waiting->activeInHierarchy());
    gp::GameObject* menu = nullptr;
    // An object named "Menu" that is not active cannot be tapped, so only an active one is taken.
    for (gp::GameObject* o : host.engine().objects())
        if (o->name == "Menu" && o->activeInHierarchy()) menu = o;
    ASSERT_NE(menu, nullptr);
    host.tap(centreOf(menu));
    EXPECT_TRUE(waiting->activeInHierarchy()) << "the tap is answered on the spot";
    // The tap opens the panel while the board scene stays loaded. The change to "pipemenu" comes
    // within the 2.2 s stepped next.
    EXPECT_EQ(host.engine().activeSceneName(), "4x5");
    host.stepSeconds(2.2);
    EXPECT_EQ(host.engine().activeSceneName(), "pipemenu");
}
