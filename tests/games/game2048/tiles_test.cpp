// 2048 cells, styles, the score keeper with its stored best, and the self-sizing grid.
#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "content/game2048/scenes.h"
#include "fixture.h"
#include "games/game2048/auto_grid_layout.h"
#include "platform/core/log.h"
#include "platform/core/prefs.h"
#include "platform/core/store.h"
#include "platform/media/ui.h"

namespace {
// Fetches the tile's label through the game object's children. The tests still read it after a
// zero has hidden the cell, so the lookup must find a label that is switched off. The result is
// dereferenced unchecked, so a tile without a text ends the test run.
gp::Text& textOf(games::game2048::Tile2048& t) {
    return *t.gameObject()->getComponentInChildren<gp::Text>(true);
}
// Goes by the child's name, so renaming "NumberedCell" in the scene breaks this lookup rather than
// failing an expectation.
gp::Image& imageOf(games::game2048::Tile2048& t) {
    return *t.transform().find("NumberedCell")->gameObject()->getComponent<gp::Image>();
}
// Takes a position in the style table, not a tile number, and throws when it lies past the end.
// The holder's Instance is set only once a scene is up, so open() has to come first.
const games::game2048::TileStyle& style(int index) {
    return games::game2048::TileStyleHolder2048::Instance->TileStyles.at(index);
}
}  // namespace

TEST_F(Board2048, NumberShowsItsStyleAndZeroHidesTheCell) {
    struct Row {
        int number, styleIndex;
    };
    // For a power of two the position is its exponent less one: 64 is 2 to the 6th and uses style
    // 5, and 4096 is 2 to the 12th and uses style 11, the last of the twelve.
    const std::vector<Row> rows = {{2, 0}, {4, 1}, {64, 5}, {1024, 9}, {2048, 10}, {4096, 11}};
    open();
    ASSERT_EQ(games::game2048::TileStyleHolder2048::Instance->TileStyles.size(), 12u);
    games::game2048::Tile2048& t = cell(0, 0);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.number);
        t.setNumber(row.number);
        EXPECT_EQ(t.Number(), row.number);
        // The expected text is taken from the style's own Number, so a table whose entries are out
        // of order fails here even if its colours happen to match.
        EXPECT_EQ(textOf(t).text, std::to_string(style(row.styleIndex).Number));
        EXPECT_EQ(textOf(t).color, style(row.styleIndex).TextColor);
        EXPECT_EQ(imageOf(t).color, style(row.styleIndex).TileColor);
        EXPECT_TRUE(textOf(t).enabled());
        EXPECT_TRUE(imageOf(t).enabled());
    }
    // Zero switches off the text and the image but leaves the tile object active and restyles
    // nothing. The last row of the loop was 4096, which is why the colour still has to be that of
    // style 11.
    t.setNumber(0);
    EXPECT_FALSE(textOf(t).enabled());
    EXPECT_FALSE(imageOf(t).enabled());
    EXPECT_TRUE(t.gameObject()->activeSelf());
    EXPECT_EQ(imageOf(t).color, style(11).TileColor) << "hiding keeps the colours";
    EXPECT_FALSE(gp::Log::contains("Check the numbers that you pass to ApplyStyle!"));
}

TEST_F(Board2048, NumbersOffTheTableAreLogged) {
    open();
    games::game2048::Tile2048& t = cell(1, 1);
    // Gives the tile a known look first: 8 is 2 to the 3rd, so style 2. The checks below can then
    // tell a kept look from a default one.
    t.setNumber(8);
    // A number that is no power of two keeps the last look.
    t.setNumber(3);
    EXPECT_TRUE(gp::Log::contains("Check the numbers that you pass to ApplyStyle!"));
    // The number and the look part ways here: the tile holds 3 while its label and colours still
    // belong to 8.
    EXPECT_EQ(t.Number(), 3);
    EXPECT_EQ(textOf(t).text, "8");
    EXPECT_EQ(imageOf(t).color, style(2).TileColor);
    EXPECT_TRUE(imageOf(t).enabled());
}

TEST_F(Board2048, TwoMergedFourThousandNinetySixesShowEightThousandOneHundredNinetyTwo) {
    open();
    lay({{{4096, 4096, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}});
    // Laying out the board styles tiles too, so the log is emptied here and the count of one
    // further down covers the move alone.
    gp::Log::clear();
    // Scripted draws replace chance for the move, so its outcome is the same on each run.
    gp::Random::script({99, 1});
    gm().Move(games::game2048::MoveDirection::Left);
    games::game2048::Tile2048& t = cell(0, 0);
    EXPECT_EQ(t.Number(), 8192);
    // 8192 lies one step past the table's last entry. Unlike 3, it gets its own text and the last
    // style's colours, and the message is still logged once. The score grows by the merged value,
    // 4096 + 4096 = 8192.
    EXPECT_EQ(textOf(t).text, "8192");
    EXPECT_EQ(textOf(t).color, style(11).TextColor);
    EXPECT_EQ(imageOf(t).color, style(11).TileColor);
    EXPECT_TRUE(imageOf(t).enabled());
    EXPECT_EQ(gp::Log::count("Check the numbers that you pass to ApplyStyle!"), 1);
    EXPECT_EQ(score().Score(), 8192);
}

TEST(Game2048Score, BestScoreStartsAtZeroAndSurvivesANewGame) {
    gp::HeadlessHost host;
    host.addScene("mainmenu-stand-in", [] {});
    host.addScene("2048", [] { content::game2048::build(0); });
    host.load("2048");
    host.step();
    // The key itself is checked before its value, because reading 0 would not by itself show that
    // the scene had stored anything.
    ASSERT_TRUE(gp::Prefs::hasKey("HighScore"));
    EXPECT_EQ(gp::Prefs::getInt("HighScore"), 0);
    auto& tracker = *games::game2048::ScoreTracker2048::Instance.get();
    EXPECT_EQ(tracker.ScoreText->text, "0");
    EXPECT_EQ(tracker.HighScoreText->text, "0");

    // Changes the stored best behind the keeper's back. A score of 12 stays under 16 and leaves
    // the store alone; 20 beats it and must reach both the store and the label.
    gp::Prefs::setInt("HighScore", 16);
    tracker.setScore(12);
    EXPECT_EQ(tracker.ScoreText->text, "12");
    EXPECT_EQ(gp::Prefs::getInt("HighScore"), 16);
    tracker.setScore(20);
    EXPECT_EQ(tracker.HighScoreText->text, "20");
    EXPECT_EQ(gp::Prefs::getInt("HighScore"), 20);

    // The new-game button reloads the scene; the best score comes back from the store.
    gp::GameObject* button = host.engine().find("NewGameButton");
    ASSERT_NE(button, nullptr);
    host.tap(gp::screenRect(button).center());
    host.step();
    // The reload builds a new keeper, so Instance has to be read again. The old reference serves
    // only for comparing addresses from here on, since its scene is gone.
    auto& again = *games::game2048::ScoreTracker2048::Instance.get();
    ASSERT_NE(&again, &tracker);
    EXPECT_EQ(host.engine().activeSceneName(), "2048");
    EXPECT_EQ(again.Score(), 0);
    EXPECT_EQ(again.ScoreText->text, "0");
    EXPECT_EQ(again.HighScoreText->text, "20");
    // 18 is below the best of 20 carried over from the previous game, so neither the label nor the
    // store may move.
    again.setScore(18);
    EXPECT_EQ(again.HighScoreText->text, "20");
    EXPECT_EQ(gp::Prefs::getInt("HighScore"), 20);
}

TEST(Game2048Grid, CellsFillTheGridForTheConfiguredColumnsOrRows) {
    struct Row {
        bool isColumn;
        int column, row, children;
        int cols, rows;
        int hidden = 0;  // the last children start hidden; they still count for the cell size
    };
    // The configured count fixes one direction and the other is the child count divided by it,
    // rounded up: 16 children in 3 rows need 6 columns, and 10 in 3 columns need 4 rows. A
    // configured 0 works as 1. In the last entry 17 children in 4 rows need 5 columns, although
    // only 16 are shown.
    const std::vector<Row> table = {
        {true, 4, 1, 16, 4, 4},     {true, 0, 1, 16, 1, 16}, {false, 1, 4, 16, 4, 4},
        {false, 1, 3, 16, 6, 3},    {true, 3, 9, 10, 3, 4},  {false, 1, 0, 5, 5, 1},
        {false, 1, 4, 17, 5, 4, 1},
    };
    for (const auto& tc : table) {
        SCOPED_TRACE(std::to_string(tc.isColumn) + " " + std::to_string(tc.column) + " " +
                     std::to_string(tc.row) + " " + std::to_string(tc.children));
        gp::HeadlessHost host;
        games::game2048::AutoGridLayout2048* grid = nullptr;
        host.run([&] {
            auto* canvas = gp::createObject("Canvas");
            canvas->addComponent<gp::Canvas>();
            auto* g = gp::createObject("Grid", &canvas->transform());
            auto* r = g->addComponent<gp::UiRect>();
            r->sizeDelta = {1000, 900};
            grid = g->addComponent<games::game2048::AutoGridLayout2048>();
            grid->spacing = {20, 10};
            // The first two paddings are horizontal and add up to 40, the last two vertical and
            // add up to 20. These are the sums taken off below.
            grid->padding = {10, 30, 5, 15};
            grid->m_IsColumn = tc.isColumn;
            grid->m_Column = tc.column;
            grid->m_Row = tc.row;
            for (int i = 0; i < tc.children; ++i) {
                auto* item = gp::createObject("Item", &g->transform());
                item->addComponent<gp::UiRect>();
                if (i >= tc.children - tc.hidden) item->setActive(false);
            }
        });
        host.step();
        // What is left after gaps and padding is shared out evenly. Four columns give (1000 - 60 -
        // 40) / 4 = 225 wide, and four rows give (900 - 30 - 20) / 4 = 212.5 high.
        float w = (1000.f - (tc.cols - 1) * 20 - 40) / tc.cols;
        float h = (900.f - (tc.rows - 1) * 10 - 20) / tc.rows;
        EXPECT_NEAR(grid->cellSize.x, w, 1e-3);
        EXPECT_NEAR(grid->cellSize.y, h, 1e-3);
        // The children are placed in that many columns and rows, inside the grid.
        std::set<int> xs, ys;
        gp::Rect area = gp::screenRect(grid->gameObject());
        for (int i = 0; i < grid->transform().childCount(); ++i) {
            // A hidden child gets no place in the grid, so its rectangle would spoil the count of
            // columns and rows.
            if (!grid->transform().child(i)->gameObject()->activeSelf()) continue;
            gp::Rect rc = gp::screenRect(grid->transform().child(i)->gameObject());
            // Edges are rounded to whole units so that float noise cannot split one column into
            // two. The size of each set is then the number of distinct columns or rows.
            xs.insert(static_cast<int>(std::lround(rc.min.x)));
            ys.insert(static_cast<int>(std::lround(rc.min.y)));
            EXPECT_GE(rc.min.x, area.min.x - 0.01f);
            EXPECT_LE(rc.max().x, area.max().x + 0.01f);
            EXPECT_GE(rc.min.y, area.min.y - 0.01f);
            EXPECT_LE(rc.max().y, area.max().y + 0.01f);
        }
        EXPECT_EQ(static_cast<int>(xs.size()), tc.cols);
        EXPECT_EQ(static_cast<int>(ys.size()), tc.rows);
    }
}

TEST_F(Board2048, SceneCellsSitOnTheBoardByRowAndColumn) {
    open();
    host.step();
    gp::Rect board = gp::screenRect(find("Board"));
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            gp::Rect rc = gp::screenRect(cell(r, c).gameObject());
            EXPECT_NEAR(rc.size.x, rc.size.y, 0.5f);
            // Four cells wider than a fifth of the board cover over four fifths of it, which
            // leaves the rest for the gaps.
            EXPECT_GT(rc.size.x, board.size.x / 5);
            EXPECT_GE(rc.min.x, board.min.x);
            EXPECT_LE(rc.max().y, board.max().y);
            if (c > 0) {
                EXPECT_GT(rc.min.x, gp::screenRect(cell(r, c - 1).gameObject()).max().x);
            }
            if (r > 0) {
                // Screen y grows upwards and row 0 is the top row, so the upper edge of a cell
                // must stay below the lower edge of the cell one row before it.
                EXPECT_LT(rc.max().y, gp::screenRect(cell(r - 1, c).gameObject()).min.y);
            }
        }
}

TEST(Game2048Buttons, ButtonsLoadTheMenuTheOtherMoveModeAndANewGame) {
    struct Row {
        std::string from, button, to;
        // The move delay expected in the scene that was loaded. A negative value means that scene
        // has no game manager at all, as with the empty menu.
        float delayAfter;
    };
    const std::vector<Row> rows = {
        {"2048", "MoveModeButton", "2048timed", 0.08f},
        {"2048timed", "MoveModeButton", "2048", 0},
        {"2048timed", "NewGameButton", "2048timed", 0.08f},
        {"2048", "BackButton", "mainmenu", -1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.from + " " + row.button);
        gp::HeadlessHost host;
        host.addScene("start", [] {});
        host.addScene("mainmenu", [] {});
        gp::SceneList list;
        content::game2048::addScenes(list);
        for (auto& e : list.entries()) host.addScene(e.name, e.build);
        host.load(row.from);
        host.step();
        gp::GameObject* b = host.engine().find(row.button);
        ASSERT_NE(b, nullptr);
        // Presses the middle of the button on screen instead of calling its handler, so the
        // button's wiring is tested as well. The scene change is checked after one more frame.
        host.tap(gp::screenRect(b).center());
        host.step();
        EXPECT_EQ(host.engine().activeSceneName(), row.to);
        auto* gm = host.engine().findObjectOfType<games::game2048::GameManager2048>();
        if (row.delayAfter < 0) {
            EXPECT_EQ(gm, nullptr);
        } else {
            ASSERT_NE(gm, nullptr);
            EXPECT_FLOAT_EQ(gm->delay, row.delayAfter);
            EXPECT_EQ(gm->State, games::game2048::GameState::Playing);
        }
    }
}

// The keeper remembers the stored best between merges; whatever else writes the store in the
// meantime (a settings reset, another screen, a store swapped in) must be seen at the next score.
TEST(Game2048Score, BestScoreFollowsWritesToTheStoreBetweenScores) {
    struct Case {
        const char* name;
        std::function<void(gp::Engine&)> between;  // done after a score of 20 was stored
        int next;                                  // the score set afterwards
        int stored;                                // "HighScore" afterwards
        const char* shown;                         // the best shown afterwards
    };
    // A std::function must be copyable and a unique_ptr is not, so the store sits behind a shared
    // pointer that the lambda can capture. Declared outside the loop, it also outlives each host
    // that uses it.
    auto otherStore = std::make_shared<std::unique_ptr<gp::Store>>(gp::makeMemoryStore());
    // The label is rewritten only when a score beats the stored best. With 100 written from
    // outside, 24 does not beat it, so the store keeps 100 and the label stays at 20. With 5
    // written, 10 beats it and both become 10.
    const Case cases[] = {
        {"nothing", [](gp::Engine&) {}, 24, 24, "24"},
        {"a higher best written", [](gp::Engine&) { gp::Prefs::setInt("HighScore", 100); }, 24, 100,
         "20"},
        {"a lower best written", [](gp::Engine&) { gp::Prefs::setInt("HighScore", 5); }, 10, 10,
         "10"},
        {"the key deleted", [](gp::Engine&) { gp::Prefs::deleteKey("HighScore"); }, 8, 8, "8"},
        {"every key deleted", [](gp::Engine&) { gp::Prefs::deleteAll(); }, 8, 8, "8"},
        {"another key written", [](gp::Engine&) { gp::Prefs::setString("other", "x"); }, 21, 21,
         "21"},
        {"another store swapped in",
         [otherStore](gp::Engine& e) {
             (*otherStore)->setInt("HighScore", 50);
             // Hands over a plain pointer; the captured unique_ptr goes on owning the store.
             e.setStore(otherStore->get());
         },
         30, 50, "20"},
    };
    for (const Case& c : cases) {
        gp::HeadlessHost host;
        host.addScene("2048", [] { content::game2048::build(0); });
        host.load("2048");
        host.step();
        auto& tracker = *games::game2048::ScoreTracker2048::Instance.get();
        // Makes 20 both the stored best and the one the keeper remembers, the common starting
        // point of the cases.
        tracker.setScore(20);
        ASSERT_EQ(gp::Prefs::getInt("HighScore"), 20) << c.name;
        c.between(host.engine());
        tracker.setScore(c.next);
        EXPECT_EQ(gp::Prefs::getInt("HighScore"), c.stored) << c.name;
        EXPECT_EQ(tracker.HighScoreText->text, c.shown) << c.name;
        EXPECT_EQ(tracker.ScoreText->text, std::to_string(c.next)) << c.name;
        // Undoes the swap before this host goes away, so the next case does not start on a store
        // left over from this one.
        host.engine().setStore(nullptr);
    }
}
