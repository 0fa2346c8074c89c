// Shipped word levels played from their scene: the picture loads, the tiles come up, real drags
// put every letter home and the win panel shows.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "content/game_table.h"
#include "content/words/levels.h"
#include "content/words/scenes.h"
#include "games/words/j8i1.h"
#include "games/words/load_word_level.h"
#include "platform/core/camera.h"
#include "platform/core/log.h"
#include "platform/host/headless.h"
#include "platform/media/render_data.h"
#include "platform/media/ui.h"
#include "platform/physics/physics2d.h"

namespace {

using namespace games::words;

// False until the board exists and has its letters, then true once each child tile is either
// draggable (collider on) or locked green. Each child must carry both a collider and a sprite
// renderer, as neither lookup is checked for null.
bool inPlay(j8i1* board) {
    if (!board || board->chkString.empty()) return false;
    for (int n = 0; n < board->transform().childCount(); ++n) {
        auto* col = board->transform().child(n)->gameObject()->getComponent<gp::BoxCollider2D>();
        auto* sr = board->transform().child(n)->gameObject()->getComponent<gp::SpriteRenderer>();
        if (!col->enabled() && sr->color != kLockedGreen) return false;
    }
    return true;
}

gp::GameObject* tileAt(j8i1* board, gp::vec3 p) {
    for (int n = 0; n < board->transform().childCount(); ++n) {
        gp::Transform* t = board->transform().child(n);
        if (glm::distance(t->position(), p) < 0.001f) return t->gameObject();
    }
    return nullptr;
}

// Gives the pixel position that drags and taps take, dropping the depth. The loaded scene must
// have a main camera.
gp::vec2 screenOf(gp::vec3 world) {
    gp::vec3 s = gp::Camera::main()->worldToScreenPoint(world);
    return {s.x, s.y};
}

class WordLevelPlay : public ::testing::TestWithParam<int> {};

// Solves the level as a player would: cells are taken in index order and the right letter is
// dragged onto each wrong one, which swaps the two tiles. Settled cells are left alone, so L cells
// need at most L - 1 drags. For C, A, T dealt as T, A, C, the first drag brings C from the third
// cell and sends T home in exchange.
TEST_P(WordLevelPlay, ASeededLevelIsSolvedByDragsAndShowsTheWinPanel) {
    const int level = GetParam();
    gp::HeadlessHost host;
    host.setScenes(content::gamepackScenes());
    host.seed(11);
    ASSERT_TRUE(host.load(content::words::levelScene(level)));
    j8i1* board = host.engine().findObjectOfType<j8i1>();
    ASSERT_NE(board, nullptr);
    ASSERT_TRUE(host.stepUntil([&] { return inPlay(board); }, 20000))
        << "the picture loads and the tiles come up";
    EXPECT_TRUE(gp::Log::contains("Operation has been finished."));
    gp::GameObject* panel = board->winPanl.get();
    ASSERT_NE(panel, nullptr);

    const size_t L = board->chkString.size();
    EXPECT_EQ(L, static_cast<size_t>(board->transform().childCount()));
    // Compares letters, not tiles, so where a level has the same letter twice either tile will do
    // on either cell. An empty cell counts as wrong.
    auto correct = [&](size_t i) {
        gp::GameObject* t = tileAt(board, board->helpChkPos[i]);
        return t && letterText(t)->text == board->chkString[i];
    };
    int drags = 0;
    for (size_t i = 0; i < L; ++i) {
        if (correct(i)) continue;
        // A free tile with this cell's letter, from a cell it does not belong on.
        gp::GameObject* from = nullptr;
        for (size_t j = 0; j < L && !from; ++j) {
            // Passing over correct cells keeps a letter already home from being pulled out again
            // to fill another cell that wants the same letter.
            if (correct(j)) continue;
            gp::GameObject* t = tileAt(board, board->helpChkPos[j]);
            if (t && letterText(t)->text == board->chkString[i]) from = t;
        }
        ASSERT_NE(from, nullptr) << "a tile bears " << board->chkString[i];
        ASSERT_FALSE(panel->activeSelf()) << "won before every letter was home";
        host.drag(screenOf(from->transform().position()), screenOf(board->helpChkPos[i]), 6);
        // Lets the swap finish before correct() looks, because a tile still on its way is at no
        // cell's position.
        host.stepSeconds(0.4);
        ++drags;
        EXPECT_TRUE(correct(i)) << "the dropped tile took the target's place";
    }
    for (size_t i = 0; i < L; ++i) EXPECT_TRUE(correct(i));
    host.stepSeconds(2.1);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_GT(drags, 0) << "the seeded scramble left something to do";

    // The panel's first button goes on to the next level (the last one back to the menu).
    gp::GameObject* next = host.engine().find("NextButton");
    ASSERT_NE(next, nullptr);
    host.tap(gp::screenRect(next).center());
    const std::string want = level < 51 ? content::words::levelScene(level + 1) : "words";
    EXPECT_TRUE(host.stepUntil([&] { return host.engine().activeSceneName() == want; }, 600));
}

// The range leaves out its upper end, so this makes one test for each level from 1 to 51.
INSTANTIATE_TEST_SUITE_P(ShippedLevels, WordLevelPlay, ::testing::Range(1, 52));

TEST(WordMenu, LabelsItsFiftyOneLevelButtonsAndOpensALevel) {
    gp::HeadlessHost host;
    host.setScenes(content::gamepackScenes());
    ASSERT_TRUE(host.load("words"));
    host.step(2);
    auto* menu = host.engine().findObjectOfType<loadWordLevel>();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->transform().childCount(), 51);
    for (int n = 1; n <= 51; ++n) {
        gp::Transform* label = menu->transform().child(n - 1)->child(0);
        EXPECT_EQ(label->gameObject()->getComponent<gp::Text>()->text, std::to_string(n));
    }
    // Children count from 0 and levels from 1, so child 6 is the button labelled 7 and must open
    // words7.
    gp::Rect r = gp::screenRect(menu->transform().child(6)->gameObject());
    host.tap(r.center());
    host.step(3);
    EXPECT_EQ(host.engine().activeSceneName(), "words7");
}

/// Level 1 loaded and dealt, with its board.
struct LevelOne {
    gp::HeadlessHost host;
    // Points into the host's engine, so it is good only while the host lives. Null means the level
    // did not come up; callers must check it before using the helpers below, which go through it
    // unchecked.
    j8i1* board = nullptr;
    // A constructor cannot use the fatal ASSERT macros, so a failed load, a missing board or tiles
    // that do not come up in time leave board null for the test to assert on.
    explicit LevelOne(uint64_t seed) {
        host.setScenes(content::gamepackScenes());
        host.seed(seed);
        if (!host.load(content::words::levelScene(1))) return;
        board = host.engine().findObjectOfType<j8i1>();
        if (board && !host.stepUntil([&] { return inPlay(board); }, 20000)) board = nullptr;
    }
    gp::Text* letterOn(int row, int col) {
        gp::GameObject* t = tileAt(board, content::words::cellCentre(row, col));
        return t ? letterText(t) : nullptr;
    }
    /// Drags the free tile bearing `letter` onto the cell; false when none can go there.
    bool put(const std::string& letter, int row, int col) {
        gp::Text* here = letterOn(row, col);
        if (here && here->text == letter) return true;
        gp::GameObject* target = tileAt(board, content::words::cellCentre(row, col));
        // A disabled collider marks a locked tile, which can neither be dragged nor give up its
        // cell to another.
        if (!target || !target->getComponent<gp::BoxCollider2D>()->enabled()) return false;
        for (int n = 0; n < board->transform().childCount(); ++n) {
            gp::GameObject* t = board->transform().child(n)->gameObject();
            if (t == target || letterText(t)->text != letter) continue;
            if (!t->getComponent<gp::BoxCollider2D>()->enabled()) continue;
            host.drag(screenOf(t->transform().position()),
                      screenOf(content::words::cellCentre(row, col)), 6);
            host.stepSeconds(0.5);
            // Success is judged by what the cell holds after the drop, not by the drag having been
            // made.
            gp::Text* now = letterOn(row, col);
            return now && now->text == letter;
        }
        return false;
    }
    std::string hint() { return host.engine().find("Hint")->getComponent<gp::Text>()->text; }
};

// Tries deals from seeds 1 to 40 until one lets the five letters be laid wrongly, runs the checks
// on that deal and returns. Locked tiles can make a deal unusable, so running out of seeds fails
// the test instead of passing it unchecked.
TEST(WordPlay, RealWordsInTheWrongPlacesGetAHintAndTheCheckStays) {
    // Level 1 lays CAT across (row 3 from column 2) and PAW down (column 3 from row 2). Swapped
    // over, the lines read PAW across and CAT down: real words, not this picture's.
    const std::vector<std::pair<std::string, std::pair<int, int>>> wrong = {
        {"A", {3, 3}}, {"P", {3, 2}}, {"W", {3, 4}}, {"C", {2, 3}}, {"T", {4, 3}}};
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        LevelOne level(seed);
        ASSERT_NE(level.board, nullptr);
        ASSERT_EQ(level.board->chkString.size(), 5u);
        const std::string howTo = level.hint();
        bool placed = true;
        for (const auto& [letter, cell] : wrong)
            placed = placed && level.put(letter, cell.first, cell.second);
        if (!placed) continue;  // this deal locked a letter on the way; try another
        SCOPED_TRACE("seed " + std::to_string(seed));
        level.host.step(2);
        EXPECT_EQ(level.hint(), "those are words, but not this picture's");
        EXPECT_FALSE(level.board->winPanl->activeSelf());
        EXPECT_LT(level.board->k, 5);

        // One swap puts C and P home: CAW and PAT are no words, the hint goes.
        ASSERT_TRUE(level.put("C", 3, 2));
        EXPECT_EQ(level.hint(), howTo);
        // T comes up from (4, 3) and W goes down from (3, 4), so row 3 now reads CAT and column 3
        // reads PAW, which is the solved board.
        ASSERT_TRUE(level.put("T", 3, 4));
        level.host.stepSeconds(2.5);
        EXPECT_TRUE(level.board->winPanl->activeSelf());
        EXPECT_EQ(level.hint(), howTo);  // a solved board needs no hint
        return;
    }
    FAIL() << "no deal let the wrong words be laid";
}

// Lifts one tile, holds it away from its cell, and works out from the sprites centred there which
// colour is left showing.
TEST(WordPlay, TheCellUnderALiftedTileShowsItsWellNotAHole) {
    LevelOne level(3);
    ASSERT_NE(level.board, nullptr);
    gp::GameObject* lifted = nullptr;
    for (int n = 0; n < level.board->transform().childCount() && !lifted; ++n) {
        gp::GameObject* t = level.board->transform().child(n)->gameObject();
        if (t->getComponent<gp::BoxCollider2D>()->enabled()) lifted = t;
    }
    ASSERT_NE(lifted, nullptr);
    const gp::vec3 home = lifted->transform().position();
    const gp::vec2 from = screenOf(home);
    level.host.press(from);
    level.host.step();
    level.host.moveTo(from + gp::vec2(0, 300));
    level.host.step(2);
    ASSERT_GT(glm::distance(lifted->transform().position(), home), 1.f);
    // The top drawn colour at the empty cell: the renderers there, highest order first.
    const gp::SpriteRenderer* top = nullptr;
    gp::Color seen{};
    for (gp::GameObject* o : level.host.engine().objects()) {
        if (o == lifted || !o->activeInHierarchy()) continue;
        auto* r = o->getComponent<gp::SpriteRenderer>();
        if (!r || !r->enabled() || !r->sprite || !r->sprite->texture) continue;
        if (glm::distance(o->transform().position(), home) > 0.001f) continue;
        // Samples the centre pixel and multiplies it by the renderer's tint, channel by channel: a
        // red of 0.8 under a tint of 0.5 counts as 0.4.
        const auto& tex = *r->sprite->texture;
        const gp::Color px = tex.pixel(tex.width() / 2, tex.height() / 2);
        const gp::Color c{px.r * r->color.r, px.g * r->color.g, px.b * r->color.b,
                          px.a * r->color.a};
        // A sprite less than half opaque there is passed over, so what lies behind it decides.
        if (c.a < 0.5f) continue;
        if (!top || r->sortingOrder >= top->sortingOrder) {
            top = r;
            seen = c;
        }
    }
    ASSERT_NE(top, nullptr) << "the cell shows a well";
    EXPECT_GT(seen.r + seen.g + seen.b, 0.3f) << "not black";
    level.host.release(from + gp::vec2(0, 300));
    level.host.step(30);
}

TEST(WordPlay, FireworksNeverCoverTheWinPanelsButtons) {
    LevelOne level(5);
    ASSERT_NE(level.board, nullptr);
    for (size_t i = 0; i < level.board->chkString.size(); ++i) {
        const gp::vec3 cell = level.board->helpChkPos[i];
        gp::GameObject* t = tileAt(level.board, cell);
        if (t && letterText(t)->text == level.board->chkString[i]) continue;
        for (int n = 0; n < level.board->transform().childCount(); ++n) {
            gp::GameObject* from = level.board->transform().child(n)->gameObject();
            // The five letters of level 1 all differ, so a match cannot be a tile already home on
            // another cell, and no check for that is needed here.
            if (from == t || letterText(from)->text != level.board->chkString[i]) continue;
            if (!from->getComponent<gp::BoxCollider2D>()->enabled()) continue;
            level.host.drag(screenOf(from->transform().position()), screenOf(cell), 6);
            level.host.stepSeconds(0.5);
            break;
        }
    }
    ASSERT_TRUE(level.host.stepUntil([&] { return level.board->winPanl->activeSelf(); }, 600));
    const int panelOrder =
        level.host.engine().find("WinCanvas")->getComponent<gp::Canvas>()->sortingOrder;
    // Counts sightings, not separate bursts: one burst on screen for one frame adds 3, once per
    // button.
    int bursts = 0;
    for (int frame = 0; frame < 600; ++frame) {
        level.host.step();
        for (const char* name : {"NextButton", "ReplayButton", "MenuButton"}) {
            const gp::Rect b = gp::screenRect(level.host.engine().find(name));
            for (int k = 0; k < 4; ++k) {
                gp::GameObject* burst = level.host.engine().find("Burst " + std::to_string(k));
                if (!burst) continue;
                ++bursts;
                // A burst sorted below the panel is drawn behind it and cannot hide a button. An
                // equal order gives no such promise, so it goes on to the overlap test.
                if (burst->getComponent<gp::Canvas>()->sortingOrder < panelOrder) continue;
                const gp::Rect f = gp::screenRect(burst);
                // Rectangles overlap when they do so on both axes. The strict comparisons let
                // edges touch: a burst spanning 0 to 10 beside a button spanning 10 to 20 is
                // clear, as 10 < 10 is false.
                const bool overlap = f.min.x < b.max().x && b.min.x < f.max().x &&
                                     f.min.y < b.max().y && b.min.y < f.max().y;
                ASSERT_FALSE(overlap) << "burst " << k << " over " << name;
            }
        }
    }
    EXPECT_GT(bursts, 0);  // the fireworks did go off
}

}  // namespace
