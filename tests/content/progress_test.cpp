// Levels solved in words, spot the difference and the shooter, played through the pointer from
// the main menu: the win marks the level, its menu shows the tick and the tile counts it.
#include "shell/progress.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "content/game_table.h"
#include "content/shooter/levels.h"
#include "games/shooter/guns.h"
#include "games/spotdiff/find30_manager.h"
#include "games/words/j8i1.h"
#include "platform/core/camera.h"
#include "platform/core/log.h"
#include "platform/core/prefs.h"
#include "platform/host/headless.h"
#include "platform/media/ui.h"
#include "platform/physics/physics2d.h"
#include "tests/content/pack_fixture.h"

namespace {

using games::words::j8i1;

// The helpers look things up by name or type in whatever scene is active when they are called, so
// a test has to reach the right scene first. Each test reads the mark in three places: the stored
// flag, the level menu's ticks and the main menu tile's line.
class Progress : public gp::test::PackTest {
protected:
    // The base SetUp has to come first: it empties the prefs, accepts the terms and hands the
    // engine its packs, and without the packs the switch below would have nothing to switch to.
    void SetUp() override {
        PackTest::SetUp();
        ASSERT_TRUE(host.engine().switchPackNow(content::kDefaultPack, 1));  // the main menu
        host.step(2);
    }
    // For objects that live in the world, such as letters, differences and guns; interface buttons
    // go through gp::screenRect instead. It uses the main camera of the moment, so a point taken
    // in one scene should not be carried into another.
    gp::vec2 screenOf(gp::vec3 world) {
        return gp::vec2(gp::Camera::main()->worldToScreenPoint(world));
    }
    /// Taps an interface button by name in the middle of its rectangle.
    void tapButton(const std::string& name) {
        // Only a button that is active and enabled counts, so a hidden one of the same name is
        // passed over; if several match, the last one wins. The ASSERT leaves this helper alone,
        // not the test: it is the caller's ASSERT_TRUE on what follows that stops the test.
        gp::GameObject* b = nullptr;
        for (gp::Button* button : host.engine().findObjectsOfType<gp::Button>())
            if (button->gameObject()->name == name && button->isActiveAndEnabled())
                b = button->gameObject();
        ASSERT_NE(b, nullptr) << name << " in " << host.engine().activeSceneName();
        host.tap(gp::screenRect(b).center());
    }
    // Waits for the scene by name only, whichever pack it is in. On a timeout it records where the
    // host got stuck and returns false, so callers wrap it in ASSERT_TRUE.
    bool reach(const std::string& scene) {
        const bool ok =
            host.stepUntil([&] { return host.engine().activeSceneName() == scene; }, 1200);
        if (!ok)
            ADD_FAILURE() << "in " << host.engine().packName() << "/"
                          << host.engine().activeSceneName();
        host.step(2);  // the scene's buttons listen from their start
        return ok;
    }
    /// The main menu tile's progress line.
    std::string tileLine(const std::string& game) {
        // A missing tile or line gives a bracketed text rather than an empty one, because the
        // tests take an empty line to mean that nothing is solved yet.
        gp::GameObject* tile = host.engine().find("Go " + game);
        if (!tile) return "(no tile)";
        gp::Transform* line = tile->transform().find("Progress");
        return line ? line->gameObject()->getComponent<gp::Text>()->text : "(no line)";
    }
    /// Which of a menu's level buttons carry the solved tick.
    std::vector<std::string> ticked() {
        // A button counts as ticked when it has a child named Solved, whether or not that child is
        // active. The names come in the engine's order; the tests expect at most one, so they do
        // not depend on it.
        std::vector<std::string> out;
        for (gp::Button* b : host.engine().findObjectsOfType<gp::Button>())
            if (b->gameObject()->transform().find("Solved")) out.push_back(b->gameObject()->name);
        return out;
    }
    // Switches directly instead of using a menu's own way back, so the check of the tile does not
    // hang on that button.
    void toMainMenu() {
        ASSERT_TRUE(host.engine().switchPackNow(content::kDefaultPack, 1));
        host.step(2);
    }
};

// ---- words ---------------------------------------------------------------------------------

bool wordsInPlay(j8i1* board) {
    // An empty chkString means there is no answer to play towards yet. A null board is also just
    // "not yet", which lets stepUntil poll this from the first frame.
    if (!board || board->chkString.empty()) return false;
    for (int n = 0; n < board->transform().childCount(); ++n) {
        gp::GameObject* t = board->transform().child(n)->gameObject();
        // A tile with its collider off cannot be picked up, so the board is not ready, except
        // where the tile is locked green: those stay off during play.
        if (!t->getComponent<gp::BoxCollider2D>()->enabled() &&
            t->getComponent<gp::SpriteRenderer>()->color != games::words::kLockedGreen)
            return false;
    }
    return true;
}

// Finds a tile by where it is, not by its child index, since dragging moves tiles between places.
// A tile still more than 0.001 from the place does not match, and the result is null when none
// does.
gp::GameObject* tileAt(j8i1* board, gp::vec3 p) {
    for (int n = 0; n < board->transform().childCount(); ++n) {
        gp::Transform* t = board->transform().child(n);
        if (glm::distance(t->position(), p) < 0.001f) return t->gameObject();
    }
    return nullptr;
}

TEST_F(Progress, ASolvedWordLevelIsTickedInTheMenuAndCountedOnTheTile) {
    EXPECT_EQ(tileLine("words"), "") << "nothing solved yet";
    tapButton("Go words");
    ASSERT_TRUE(reach("words"));
    EXPECT_TRUE(ticked().empty());
    tapButton("Level 1");
    ASSERT_TRUE(reach("words1"));
    j8i1* board = host.engine().findObjectOfType<j8i1>();
    // The loop below reads chkString and drags tiles, so both have to be ready; a board that never
    // gets there fails here rather than in some later drag.
    ASSERT_TRUE(host.stepUntil([&] { return wordsInPlay(board); }, 20000));
    auto correct = [&](size_t i) {
        gp::GameObject* t = tileAt(board, board->helpChkPos[i]);
        return t && games::words::letterText(t)->text == board->chkString[i];
    };
    // One pass over the places, filling each wrong one with a tile that has the needed letter.
    // With the answer CAT and the board TAC, place 0 needs C, which lies at place 2; once the drag
    // has swapped them, places 1 and 2 are right and are skipped.
    for (size_t i = 0; i < board->chkString.size(); ++i) {
        if (correct(i)) continue;
        gp::GameObject* from = nullptr;
        // Letters are taken only from places that are themselves wrong; otherwise a repeated
        // letter could be pulled out of a place already solved. For the answer AAB and the board
        // ABA, place 1 needs an A: place 0 has one but is right, so the A at place 2 is used.
        for (size_t j = 0; j < board->chkString.size() && !from; ++j)
            if (!correct(j))
                if (gp::GameObject* t = tileAt(board, board->helpChkPos[j]);
                    t && games::words::letterText(t)->text == board->chkString[i])
                    from = t;
        ASSERT_NE(from, nullptr);
        // Checked before every drag, the last one included, so a mark set on opening the level or
        // part of the way through would show.
        EXPECT_FALSE(shell::progress::solved("words1")) << "marked before the win";
        host.drag(screenOf(from->transform().position()), screenOf(board->helpChkPos[i]), 6);
        // Lets the tiles come to rest, as tileAt would not match one that is still on its way.
        host.stepSeconds(0.4);
    }
    host.stepSeconds(2.1);
    ASSERT_TRUE(board->winPanl->activeSelf());
    EXPECT_TRUE(shell::progress::solved("words1"));

    tapButton("MenuButton");
    ASSERT_TRUE(reach("words"));
    host.step(2);
    // Comparing the whole list also proves that no other level was ticked.
    EXPECT_EQ(ticked(), std::vector<std::string>{"Level 1"});
    toMainMenu();
    EXPECT_EQ(tileLine("words"), "1 level solved");
}

// ---- spot the difference -------------------------------------------------------------------

TEST_F(Progress, AllFiveFoundTicksThePictureInThePackMenuAndCountsItOnTheTile) {
    EXPECT_EQ(tileLine("spotdiff"), "");
    tapButton("Go spotdiff");
    ASSERT_TRUE(reach("tmenu"));
    EXPECT_TRUE(ticked().empty());
    tapButton("Level 4");
    ASSERT_TRUE(reach("spot4"));
    // The picture arrives from a worker; wait for it without asserting how long it takes.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The log line tells that the picture is in. Stepping moves the game's clock and the sleep
    // gives the worker real time; the deadline only keeps a load that never finishes from hanging
    // the test.
    while (!gp::Log::contains("Operation has been finished.") &&
           std::chrono::steady_clock::now() < until) {
        host.step();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    host.step(2);
    gp::GameObject* level = host.engine().find("Level");
    ASSERT_NE(level, nullptr);
    // The spots are children of Level, two for each difference, and one tap per pair is enough:
    // children 0, 2, 4, 6 and 8.
    for (int pair = 0; pair < 5; ++pair) {
        EXPECT_FALSE(shell::progress::solved("spot4"));
        host.tap(screenOf(level->transform().child(2 * pair)->position()));
        host.step(2);
    }
    host.stepSeconds(2.5);
    ASSERT_TRUE(games::spotdiff::find30Manager::find30instance->winpanl->activeSelf());
    EXPECT_TRUE(shell::progress::solved("spot4"));
    tapButton("Menu");
    ASSERT_TRUE(reach("tmenu"));
    host.step(2);
    EXPECT_EQ(ticked(), std::vector<std::string>{"Level 4"});
    toMainMenu();
    EXPECT_EQ(tileLine("spotdiff"), "1 level solved");
}

// ---- the shooter ---------------------------------------------------------------------------

TEST_F(Progress, AClearedShooterLevelIsTickedInTheSelectAndCountedOnTheTile) {
    EXPECT_EQ(tileLine("shooter"), "");
    tapButton("Go shooter");
    ASSERT_TRUE(reach("shootermenu"));
    tapButton("Level2");
    ASSERT_TRUE(reach("shooter2"));
    host.step(2);
    // Aims at a point 0.75 up each gun's own axis, not the world's, so the tap follows the gun's
    // rotation and scale. Two component types count as guns.
    std::vector<gp::vec2> guns;
    for (gp::Component* c : host.engine().components())
        if (dynamic_cast<games::shooter::firing*>(c) || dynamic_cast<games::shooter::firing3*>(c))
            guns.push_back(screenOf(c->transform().transformPoint({0, 0.75f, 0})));
    ASSERT_FALSE(guns.empty());
    auto won = [&] {
        gp::GameObject* panel = host.engine().find("WinPanel");
        return panel && panel->activeInHierarchy();
    };
    // Taps the guns in turn, ten frames apart, until the win panel shows: with three guns, the
    // fifth tap (next = 4) goes to guns[1]. The limit is in engine time, so a level that is never
    // cleared ends the loop and fails at the check below.
    for (size_t next = 0; !won() && host.engine().time() < 60; ++next) {
        EXPECT_FALSE(shell::progress::solved("shooter2"));
        host.tap(guns[next % guns.size()]);
        host.step(10);
    }
    ASSERT_TRUE(won());
    EXPECT_TRUE(shell::progress::solved("shooter2"));
    // The mark belongs to the scene that was won; clearing level 2 says nothing about level 1.
    EXPECT_FALSE(shell::progress::solved("shooter1"));
    // The select, as the level's back button leads there once the panel is closed.
    ASSERT_TRUE(host.load("shootermenu"));
    host.step(2);
    EXPECT_EQ(ticked(), std::vector<std::string>{"Level2"});
    toMainMenu();
    EXPECT_EQ(tileLine("shooter"), "1 level solved");
}

// ---- the keys ------------------------------------------------------------------------------

TEST(ProgressKeys, MarksLiveUnderKeysOfTheirOwnAndGoWithEveryReset) {
    gp::HeadlessHost host;
    gp::Prefs::deleteAll();
    EXPECT_EQ(shell::progress::solvedKey("words3"), "solved.words3");
    shell::progress::markSolved("words3");
    shell::progress::markSolved("words3");
    shell::progress::markSolved("spot7");
    EXPECT_EQ(gp::Prefs::getInt("solved.words3"), 1) << "a second win keeps the flag at 1";
    // words1 was never marked, so two of the three names count.
    EXPECT_EQ(shell::progress::solvedCount({"words1", "words3", "spot7"}), 2);
    // No key of the games' own is touched: a scene named like a pipe board keeps its count.
    EXPECT_FALSE(gp::Prefs::hasKey("words3"));
    // The marks are ordinary prefs, so wiping the prefs takes them along with no step of their
    // own.
    gp::Prefs::deleteAll();
    EXPECT_EQ(shell::progress::solvedCount({"words3", "spot7"}), 0);
}

}  // namespace
