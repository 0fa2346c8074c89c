// Every game reached and won with no mouse: from the start scene through the terms, the gate and
// the main menu into the game, by keys and again by a game controller.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "app/host.h"
#include "content/sliding/scenes.h"
#include "content/spotdiff/scenes.h"
#include "content/walker/levels.h"
#include "games/ants/ant_game_manager.h"
#include "games/ants/hed.h"
#include "games/barrel/game_manager_barrel_hit.h"
#include "games/bottles/ball1.h"
#include "games/game2048/tile.h"
#include "games/pipe/game_manager.h"
#include "games/shooter/guns.h"
#include "games/words/j8i1.h"
#include "platform/core/camera.h"
#include "platform/core/log.h"
#include "platform/physics/physics2d.h"
#include "platform/physics/physics3d.h"
#include "tests/app/json.h"
#include "tests/app/key_player.h"
#include "tests/games/pipe/solver.h"
#include "tests/games/sliding/fixture.h"
#include "tests/games/sliding/solver.h"

namespace {

using keyplay::By;
using keyplay::Player;

// Plays whole games in the headless host with keys or a pad alone. Each play function takes over
// at the main menu, opens its game through focused buttons, plays it with Player's presses, holds
// and cursor taps, and asserts the win or the effect. Two tables name these functions, and each
// test runs its table by keys and then by pad, with a fresh Player for each game. For the first
// table the recorded input is then replayed through runMain, whose dump must show the win panel
// active. Taps on world objects go through onScreen, which projects with the current main camera,
// so the game's scene must be loaded first.
gp::vec2 onScreen(gp::vec3 world) {
    gp::vec3 s = gp::Camera::main()->worldToScreenPoint(world);
    return {s.x, s.y};
}

// Reads the dealt board into a flat list of cells, lets the solver find the moves, and taps the
// cells it names one by one. Cells are numbered row by row, so k = 5 is row 1, column 2.
void playSlidingEasy(Player& p) {
    using namespace games::sliding;
    constexpr int side = 3, tiles = 8;
    ASSERT_TRUE(p.activate("Go sliding"));
    ASSERT_TRUE(p.waitForScene("sliding"));
    ASSERT_TRUE(p.activate("SwitchButton"));
    ASSERT_TRUE(p.waitForScene("slidingeasy"));
    ASSERT_TRUE(slidingtest::stepUntilInPlay<TilesScriptEasy>(p.host, tiles));
    auto* board = p.engine().findObjectOfType<TileManagerEasy>();
    ASSERT_NE(board, nullptr);
    std::vector<int> cells(side * side, 0);
    for (int i = 0; i < tiles; ++i) {
        auto* t = board->transform().child(i)->gameObject()->getComponent<TilesScriptEasy>();
        // Finds the cell whose centre the tile is bound for; child i is written as number i + 1.
        // The cell that no tile matches keeps its 0, which marks the gap for the solver.
        for (int k = 0; k < side * side; ++k)
            if (glm::distance(gp::vec2(t->targetPosition), gp::vec2(content::sliding::cellCentre(
                                                               side, k / side, k % side))) < 0.01f)
                cells[static_cast<size_t>(k)] = i + 1;
    }
    std::vector<int> moves = slidingtest::SlidingSolver(side, cells).solve();
    // Without moves nothing would be tapped, and the check of the panel would say little about the
    // cause.
    ASSERT_FALSE(moves.empty());
    for (int k : moves) {
        ASSERT_TRUE(p.tapAt(onScreen(content::sliding::cellCentre(side, k / side, k % side))));
        p.host.step(4);
    }
    EXPECT_TRUE(board->winPanl->activeInHierarchy());
}

// False both when no object of that name is found and when the object or one of its parents is
// inactive, so it can be polled before a panel exists.
bool shown(Player& p, const std::string& name) {
    gp::GameObject* o = p.engine().find(name);
    return o && o->activeInHierarchy();
}

void playPipe(Player& p) {
    ASSERT_TRUE(p.activate("Go pipe"));
    ASSERT_TRUE(p.waitForScene("pmenu"));
    ASSERT_TRUE(p.activate("mode Classic")) << p.focusableNames();
    ASSERT_TRUE(p.waitForScene("pipemenu"));
    ASSERT_TRUE(p.activate("board 4x4")) << p.focusableNames();
    ASSERT_TRUE(p.waitForScene("4x4"));
    auto* gm = games::pipe::GameManager::gamemanagerinstance.get();
    ASSERT_NE(gm, nullptr);
    // One entry for each piece: how many taps it needs.
    std::vector<int> turns = pipetest::solve(*gm);
    ASSERT_EQ(turns.size(), 16u);
    int total = 0;
    for (int t : turns) total += t;
    if (total == 0) turns[0] = 4;  // dealt solved: a full turn of one piece declares it
    for (size_t i = 0; i < turns.size(); ++i)
        for (int t = 0; t < turns[i]; ++t) {
            // The win may come only with the last tap. A win before that means the counts and the
            // board disagree, so the test stops instead of tapping a finished board.
            ASSERT_FALSE(gm->isWin);
            // Pieces stand one unit apart, row by row: i = 6 is x 2, y 1.
            gp::vec3 at{static_cast<float>(i % 4), static_cast<float>(i / 4), 0};
            ASSERT_TRUE(p.tapAt(onScreen(at)));
        }
    EXPECT_TRUE(gm->isWin);
    EXPECT_EQ(gp::Prefs::getInt("4x4"), 1);
    // The win flag and the saved result are checked straight after the last tap, but the panel
    // only after a delay.
    p.host.stepSeconds(3.1);
    EXPECT_TRUE(gm->winPanl->activeSelf());
}

// Looks a letter up by place, not by child index, because the play moves letters between cells.
// Gives null when no child is within 0.001 of the point, as with a letter still on its way.
gp::GameObject* tileAt(games::words::j8i1* board, gp::vec3 at) {
    for (int n = 0; n < board->transform().childCount(); ++n) {
        gp::Transform* t = board->transform().child(n);
        if (glm::distance(t->position(), at) < 0.001f) return t->gameObject();
    }
    return nullptr;
}

// Puts the word right from left to right. For each wrong cell it looks for the needed letter on
// another wrong cell, then taps that letter and the cell it belongs to.
void playWords(Player& p) {
    using games::words::j8i1;
    ASSERT_TRUE(p.activate("Go words"));
    ASSERT_TRUE(p.waitForScene("words"));
    ASSERT_TRUE(p.activate("Level 1")) << p.focusableNames();
    ASSERT_TRUE(p.waitForScene("words1"));
    j8i1* board = p.engine().findObjectOfType<j8i1>();
    ASSERT_NE(board, nullptr);
    // Waits until the word is set and each tile either has its collider on or is coloured as
    // locked. Reading the cells earlier could catch a board that is still being set up.
    ASSERT_TRUE(p.host.stepUntil(
        [&] {
            if (board->chkString.empty()) return false;
            for (int n = 0; n < board->transform().childCount(); ++n) {
                gp::GameObject* t = board->transform().child(n)->gameObject();
                if (!t->getComponent<gp::BoxCollider2D>()->enabled() &&
                    t->getComponent<gp::SpriteRenderer>()->color != games::words::kLockedGreen)
                    return false;
            }
            return true;
        },
        20000));
    const size_t L = board->chkString.size();
    // Compares what lies on cell i now with the word, so it must be asked again after each move;
    // an empty cell counts as wrong.
    auto correct = [&](size_t i) {
        gp::GameObject* t = tileAt(board, board->helpChkPos[i]);
        return t && games::words::letterText(t)->text == board->chkString[i];
    };
    for (size_t i = 0; i < L; ++i) {
        if (correct(i)) continue;
        gp::GameObject* from = nullptr;
        for (size_t j = 0; j < L && !from; ++j) {
            gp::GameObject* t = tileAt(board, board->helpChkPos[j]);
            // Takes letters only from wrong cells, so a repeated letter that is already in place
            // is not pulled out again. For CAT shown as TAC, i = 0 needs C and finds it at j = 2;
            // if the two change places, the other cells are then right and are skipped.
            if (!correct(j) && t && games::words::letterText(t)->text == board->chkString[i])
                from = t;
        }
        ASSERT_NE(from, nullptr);
        // Pick the letter up, carry it to its cell, drop it on the one there.
        ASSERT_TRUE(p.tapAt(onScreen(from->transform().position())));
        ASSERT_TRUE(p.tapAt(onScreen(board->helpChkPos[i])));
        p.host.stepSeconds(0.4);
        EXPECT_TRUE(correct(i)) << "letter " << i;
    }
    p.host.stepSeconds(2.1);
    EXPECT_TRUE(board->winPanl->activeSelf());
}

void playSpot(Player& p) {
    ASSERT_TRUE(p.activate("Go spotdiff"));
    ASSERT_TRUE(p.waitForScene(content::spotdiff::kMenu));
    ASSERT_TRUE(p.activate("Level 1")) << p.focusableNames();
    ASSERT_TRUE(p.waitForScene("spot1"));
    // The scene gives its sign of readiness in the log, so the test waits for that line before it
    // looks for the spots.
    ASSERT_TRUE(
        p.host.stepUntil([] { return gp::Log::contains("Operation has been finished."); }, 20000));
    p.host.step(2);
    gp::GameObject* level = p.engine().find("Level");
    ASSERT_NE(level, nullptr);
    // One spot of each pair: the top copy's for even pairs, the bottom copy's for odd ones.
    for (int pair = 0; pair < 5; ++pair) {
        // The children of Level come in pairs, 2 * pair and 2 * pair + 1. The five rounds tap
        // children 0, 3, 4, 7 and 8, so both copies of the picture are tried.
        int spot = pair % 2 ? 2 * pair + 1 : 2 * pair;
        ASSERT_TRUE(p.tapAt(onScreen(level->transform().child(spot)->position()))) << spot;
    }
    p.host.stepSeconds(2.2);
    EXPECT_TRUE(shown(p, "WinPanel"));
}

// Waits for the pack, not for a scene name; the walker and the collect games both start from this
// menu.
void toWalkerMenu(Player& p) {
    ASSERT_TRUE(p.activate("Go walker"));
    ASSERT_TRUE(p.host.stepUntil([&] { return p.engine().packName() == "walker"; }, 60));
    p.host.step(2);
}

void playWalker(Player& p) {
    toWalkerMenu(p);
    // Two buttons on this menu are named b1. In reading order the first opens the walker and the
    // second, index 1, the collect game.
    ASSERT_TRUE(p.activate("b1", 0)) << p.focusableNames();
    ASSERT_TRUE(p.waitForScene("walker1"));
    namespace cw = content::walker;
    // Follows the level's own route, a list of timed holds: a negative half goes left, anything
    // else right. It stops at the win, since the rest of the script is no longer needed.
    for (const cw::Hold& h : cw::walkerRoute(cw::walkerLevels()[0]).script) {
        p.hold(h.half < 0 ? gp::Key::Left : gp::Key::Right, h.frames);
        if (shown(p, "WinPanel")) break;
    }
    p.host.step(10);
    EXPECT_TRUE(shown(p, "WinPanel"));
}

void playCollect(Player& p) {
    toWalkerMenu(p);
    ASSERT_TRUE(p.activate("b1", 1)) << p.focusableNames();
    ASSERT_TRUE(p.waitForScene("collect1"));
    // Any key held turns the sweeper; each new hold turns it the other way.
    p.hold(p.by == By::Keys ? gp::Key::A : gp::Key::Space, 25 * 60);
    // Only when the first direction has not won: a second hold, which turns the sweeper the other
    // way.
    if (!shown(p, "WinPanel")) p.hold(gp::Key::Down, 25 * 60);
    EXPECT_TRUE(shown(p, "WinPanel"));
}

void playShooter(Player& p) {
    ASSERT_TRUE(p.activate("Go shooter"));
    ASSERT_TRUE(p.waitForScene("shootermenu"));
    ASSERT_TRUE(p.activate("Level1")) << p.focusableNames();
    ASSERT_TRUE(p.waitForScene("shooter1"));
    p.host.step(2);
    gp::KeyControls* keys = p.controls();
    ASSERT_NE(keys, nullptr);
    // The places are read once and used for all the pad's shots. There must be three, as digits
    // has one key for each.
    std::vector<gp::vec2> guns = keys->currentTargets();
    ASSERT_EQ(guns.size(), 3u);
    const gp::Key digits[] = {gp::Key::Num1, gp::Key::Num2, gp::Key::Num3};
    for (int shot = 0; shot < 400 && !shown(p, "WinPanel"); ++shot) {
        // Fires the guns in turn: shots 0, 1, 2, 3 use guns 0, 1, 2, 0.
        size_t gun = static_cast<size_t>(shot) % guns.size();
        if (p.by == By::Keys) {
            p.press(digits[gun]);  // one key a gun
        } else {
            // The pad has no buttons for the digits, so it moves the cursor to the gun and taps.
            ASSERT_TRUE(p.tapAt(guns[gun]));
        }
        p.host.step(6);
    }
    EXPECT_TRUE(shown(p, "WinPanel"));
}

void playBarrel(Player& p) {
    using games::barrel::GameManagerBarrelHit;
    ASSERT_TRUE(p.activate("Go barrel"));
    ASSERT_TRUE(p.waitForScene("barrelmenu"));
    ASSERT_TRUE(p.activate("Level", 0)) << p.focusableNames();
    ASSERT_TRUE(p.waitForScene("barrel1"));
    p.host.step(30);
    // A piece counts as standing while it is above -0.5 and within the bounds it carries itself;
    // fallen pieces are not aimed at again.
    auto standing = [](GameManagerBarrelHit* b) {
        gp::vec3 q = b->transform().position();
        return q.y > -0.5f && q.x > b->minX && q.x < b->maxX && q.z < b->z;
    };
    for (int taps = 0; taps < 12 && !shown(p, "WinPanl"); ++taps) {
        // The lowest standing piece, the nearest the camera first.
        GameManagerBarrelHit* next = nullptr;
        for (auto* b : p.engine().findObjectsOfType<GameManagerBarrelHit>()) {
            if (!standing(b)) continue;
            gp::vec3 a = b->transform().position();
            // Heights within 2 of each other count as one row, and there a z smaller by more than
            // 2 wins. Against a piece at y 5, z 10, one at y 2.5 replaces it, one at y 4, z 7 does
            // too, but one at y 4, z 9 does not.
            if (!next || a.y < next->transform().position().y - 2 ||
                (std::abs(a.y - next->transform().position().y) <= 2 &&
                 a.z < next->transform().position().z - 2))
                next = b;
        }
        if (!next) break;
        ASSERT_TRUE(p.tapAt(onScreen(next->transform().position())));
        // Gives the throw time to land, so that the next choice sees which pieces are left.
        p.host.step(150);
    }
    p.host.step(120);
    EXPECT_TRUE(shown(p, "WinPanl"));
}

// The function returns nothing and reports through the test assertions, so callers must ask for
// fatal failures afterwards.
struct Game {
    const char* name;
    std::function<void(Player&)> play;
    const char* winPanel = "";  // shown once the game is won
};

// The keys or pad lines the player pressed, played back through the real executable with no
// window: the same frames show the same win.
void replayWins(Player& p, const std::string& winPanel) {
    namespace fs = std::filesystem;
    // The process id keeps test processes running side by side apart. Games with the same panel
    // name share the path, so it is emptied first.
    fs::path dir =
        fs::temp_directory_path() / ("gp_keyplay_" + std::to_string(::getpid()) + "_" + winPanel);
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string replay = (dir / "play.txt").string(), dump = (dir / "dump.json").string();
    // The unnamed stream closes at the end of this statement, so the file is complete before
    // runMain opens it.
    std::ofstream(replay) << "# no mouse: " << p.replay.size() << " bytes of keys\n" << p.replay;
    // The frame count of the live run ends the replay at the frame where the play ended, and the
    // data directory is the fresh one made above.
    std::vector<std::string> args{"gamepack",
                                  "--headless",
                                  "--offline",
                                  "--seed",
                                  "1",
                                  "--frames",
                                  std::to_string(p.engine().frameCount()),
                                  "--data-dir",
                                  dir.string(),
                                  "--replay",
                                  replay,
                                  "--dump",
                                  dump};
    // These pointers lead into the strings of args, which must not change or go away until runMain
    // has returned.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    std::ostringstream out, err;
    int code = gp::app::runMain(static_cast<int>(argv.size()), argv.data(),
                                content::packScenes(content::games()), out, err);
    ASSERT_EQ(code, 0) << err.str();
    std::ifstream in(dump);
    std::stringstream text;
    text << in.rdbuf();
    // A malformed dump throws here, and so does a missing key below; either fails the test.
    testjson::Value d = testjson::parse(text.str());
    bool won = false;
    for (auto& o : d["objects"].a)
        won = won || (o["name"].s == winPanel && o["activeInHierarchy"].b);
    EXPECT_TRUE(won) << "the replay of " << p.replay.size() << " bytes ends in "
                     << d["scene"]["name"].s;
    fs::remove_all(dir);
}

// The panel names are compared letter for letter with the objects in the dump, so each must keep
// the spelling its scene uses.
const Game kGames[] = {
    {"sliding easy", playSlidingEasy, "winPanl"},
    {"pipe 4x4", playPipe, "winPanl"},
    {"words 1", playWords, "winPanl"},
    {"spot 1", playSpot, "WinPanel"},
    {"walker 1", playWalker, "WinPanel"},
    {"collect 1", playCollect, "WinPanel"},
    {"shooter 1", playShooter, "WinPanel"},
    {"barrel 1", playBarrel, "WinPanl"},
};

TEST(KeyPlay, EveryGameIsReachedAndWonByKeysAndByPad) {
    for (By by : {By::Keys, By::Pad})
        for (const Game& g : kGames) {
            SCOPED_TRACE(std::string(g.name) + " by " + keyplay::byName(by));
            // A new Player wipes the saved preferences and starts its own replay text, so no game
            // sees the progress of the one before.
            Player p(by);
            p.toMainMenu();
            // An ASSERT inside a helper leaves only that helper. Without this check the game would
            // be played from the wrong scene.
            if (::testing::Test::HasFatalFailure()) return;
            g.play(p);
            if (::testing::Test::HasFatalFailure()) return;
            replayWins(p, g.winPanel);
        }
}

// The board's numbers, row by row.
std::vector<int> board2048(Player& p) {
    std::vector<int> out(16, 0);
    // Cells without a tile stay 0; row 2, column 1 lands at index 9.
    for (auto* t : p.engine().findObjectsOfType<games::game2048::Tile2048>())
        out[static_cast<size_t>(t->indRow * 4 + t->indCol)] = t->Number();
    return out;
}

// 2048 reads the arrows itself: the pad's d-pad and its stick slide the tiles as well.
void play2048(Player& p) {
    ASSERT_TRUE(p.activate("Go 2048"));
    ASSERT_TRUE(p.waitForScene("2048"));
    p.host.step(30);
    int moved = 0;
    for (gp::Key k :
         {gp::Key::Left, gp::Key::Up, gp::Key::Right, gp::Key::Down, gp::Key::Left, gp::Key::Up}) {
        std::vector<int> before = board2048(p);
        p.press(k);
        p.host.step(30);
        // Adds 1 when the slide changed the board. A slide may change nothing when the tiles
        // already rest against that side, so three of the six are enough.
        moved += board2048(p) != before;
    }
    EXPECT_GE(moved, 3) << "most slides change the board";
    // One line says how to slide: the footer turns into the keys' line, the goal stays.
    auto line = [&](const char* name) {
        gp::GameObject* o = p.host.engine().find(name);
        return o ? o->getComponent<gp::Text>()->text : std::string("(none)");
    };
    EXPECT_EQ(line("Footer"),
              p.by == By::Pad ? "D-pad or stick slides the tiles" : "Arrows slide the tiles");
    EXPECT_EQ(line("Hint"), "Join the numbers and reach 2048!");
}

// Ant smasher: the cursor glides after the farthest ant while Space (A) holds the finger down.
void playAnts(Player& p) {
    using games::ants::hed;
    ASSERT_TRUE(p.activate("Go ants"));
    ASSERT_TRUE(p.waitForScene("ants"));
    p.host.step(240);
    auto* gm = games::ants::antGameManager::antinstance.get();
    ASSERT_NE(gm, nullptr);
    gp::KeyControls* keys = p.controls();
    ASSERT_NE(keys, nullptr);
    p.down(gp::Key::Space);
    std::map<gp::Key, bool> held;
    // Sends an event only when the wanted state changes. The loop asks every frame, and without
    // this the replay would fill with repeated presses; a key not asked for before counts as up.
    auto want = [&](gp::Key k, bool on) {
        if (held[k] == on) return;
        held[k] = on;
        if (on)
            p.down(k);
        else
            p.up(k);
    };
    // With no finger at all the third ant goes down only after half a minute; 15 s is enough
    // for a player who smashes.
    bool fingerDown = false;
    for (int frame = 0; frame < 900 && gm->total() < 3; ++frame) {
        // Remembers that the pointer was down in at least one frame, whatever its state when the
        // loop ends.
        fingerDown = fingerDown || p.engine().input().pointerHeld();
        hed* target = nullptr;
        for (hed* h : p.engine().findObjectsOfType<hed>())
            if (!target || h->transform().position().y < target->transform().position().y)
                target = h;
        // With no ant on the board the distance is zero, which lets go of all four arrows.
        gp::vec2 d =
            target ? onScreen(target->transform().position()) - keys->cursor() : gp::vec2(0);
        // Within 20 pixels an arrow is released, so the cursor doesn't swing back and forth over
        // the ant. For d = (-35, 12) only Left is held.
        want(gp::Key::Left, d.x < -20);
        want(gp::Key::Right, d.x > 20);
        want(gp::Key::Down, d.y < -20);
        want(gp::Key::Up, d.y > 20);
        p.host.step(1);
    }
    // Lets go of whatever is still held when the loop ends; want() skips the rest.
    for (gp::Key k : {gp::Key::Left, gp::Key::Right, gp::Key::Up, gp::Key::Down}) want(k, false);
    p.up(gp::Key::Space);
    p.host.step(2);
    EXPECT_TRUE(fingerDown) << "Space held the finger down";
    EXPECT_GE(gm->total(), 3);
}

// Bottle shot: the arrows pull the ball back from where it rests, letting go throws it.
void playBottles(Player& p) {
    ASSERT_TRUE(p.activate("Go bottles"));
    ASSERT_TRUE(p.waitForScene("bottles"));
    p.host.step(10);
    auto* ball = p.engine().findObjectOfType<games::bottles::ball1>();
    ASSERT_NE(ball, nullptr);
    EXPECT_FALSE(ball->camerafollow);
    // Both arrows are held together for three frames, for a slanting pull, and both are released
    // before the next step.
    p.down(gp::Key::Right);
    p.down(gp::Key::Down);
    p.host.step(3);
    p.up(gp::Key::Right);
    p.up(gp::Key::Down);
    p.host.step(2);
    EXPECT_TRUE(ball->camerafollow) << "thrown";
    // Either sign ends the wait, since the test is about the throw and not about the aim.
    EXPECT_TRUE(p.host.stepUntil([&] { return ball->levelCounter > 0 || ball->amimove; }, 900))
        << "the throw comes to an end, a hit or a miss";
}

// These entries name no win panel, because the test below doesn't replay them; the checks inside
// the play functions decide.
const Game kMoreGames[] = {{"2048", play2048}, {"ants", playAnts}, {"bottles", playBottles}};

TEST(KeyPlay, TwentyFortyEightAntsAndBottlesPlayByKeysAndByPad) {
    for (By by : {By::Keys, By::Pad})
        for (const Game& g : kMoreGames) {
            SCOPED_TRACE(std::string(g.name) + " by " + keyplay::byName(by));
            Player p(by);
            p.toMainMenu();
            if (::testing::Test::HasFatalFailure()) return;
            g.play(p);
        }
}

}  // namespace
