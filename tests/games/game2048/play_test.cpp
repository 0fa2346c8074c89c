// Plays whole seeded 2048 games through arrow keys only, checking every move against a plain model.
#include "fixture.h"
#include "platform/core/input.h"
#include "platform/media/ui.h"

namespace {
// The textbook rule for one line toward its first index: pack, merge equal neighbours once, pack.
int packLine(std::array<int, 4>& line) {
    std::array<int, 4> out{};
    int n = 0, gain = 0;
    // Set while the last number in out came from a merge, which keeps it from merging again: 2 2 4
    // 0 becomes 4 4 0 0 with a gain of 4, not a single 8.
    bool lastMerged = false;
    for (int v : line) {
        // Skipping empties makes numbers with a gap between them neighbours, so one pass both
        // packs and merges.
        if (!v) continue;
        if (n > 0 && out[n - 1] == v && !lastMerged) {
            out[n - 1] *= 2;
            // A merge scores the number it makes: 2 2 2 2 becomes 4 4 0 0 and gains 8.
            gain += out[n - 1];
            lastMerged = true;
        } else {
            out[n++] = v;
            lastMerged = false;
        }
    }
    line = out;
    return gain;
}

// Plays one move on b in place and returns its score gain, without adding a new number. Each line
// is read from the edge the numbers move toward, packed, and written back through the same
// mapping. For Right, the row 2 2 0 4 is read as 4 0 2 2, packed to 4 4 0 0 and stored as 0 0 4 4.
// Any key other than Left, Right or Up is treated as Down.
int model(Board& b, gp::Key key) {
    int gain = 0;
    for (int i = 0; i < 4; ++i) {
        std::array<int, 4> line{};
        for (int k = 0; k < 4; ++k) {
            switch (key) {
                case gp::Key::Left:
                    line[k] = b[i][k];
                    break;
                case gp::Key::Right:
                    line[k] = b[i][3 - k];
                    break;
                case gp::Key::Up:
                    line[k] = b[k][i];
                    break;
                default:
                    line[k] = b[3 - k][i];
                    break;
            }
        }
        gain += packLine(line);
        for (int k = 0; k < 4; ++k) {
            switch (key) {
                case gp::Key::Left:
                    b[i][k] = line[k];
                    break;
                case gp::Key::Right:
                    b[i][3 - k] = line[k];
                    break;
                case gp::Key::Up:
                    b[k][i] = line[k];
                    break;
                default:
                    b[3 - k][i] = line[k];
                    break;
            }
        }
    }
    return gain;
}
}  // namespace

TEST_F(Board2048, SeededGamePlayedByKeysEndsWithTheScoreOfItsMerges) {
    host.seed(20481);
    open();
    // Corner play: down and left when they do something, else right, else up.
    const gp::Key order[] = {gp::Key::Down, gp::Key::Left, gp::Key::Right, gp::Key::Up};
    int sumOfMerges = 0, moves = 0, best = 0;
    // The cap ends the loop if the game never does, and the state check after the loop then
    // reports it.
    while (gm().State != games::game2048::GameState::GameOver && moves < 5000) {
        Board before = board();
        gp::Key key = gp::Key::None;
        Board predicted{};
        int gain = 0;
        for (gp::Key k : order) {
            // model changes its argument, so each key is tried on a fresh copy. The first key that
            // alters the board is the one played.
            Board b = before;
            int g = model(b, k);
            if (b != before) {
                key = k, predicted = b, gain = g;
                break;
            }
        }
        ASSERT_NE(key, gp::Key::None) << "the game should have ended: no key changes the board";
        // open() was called without a delay, so the move is instant and the board can be read
        // right after the key.
        host.pressKey(key);
        ++moves;
        sumOfMerges += gain;
        // The board is the model's plus exactly one new 2 or 4 on a cell the model left empty.
        Board after = board();
        int spawned = 0;
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) {
                // The model leaves out the spawn, so the new number is the one difference allowed,
                // and it must stand where the model has 0.
                if (after[r][c] == predicted[r][c]) continue;
                EXPECT_EQ(predicted[r][c], 0) << "move " << moves << " cell " << r << "," << c;
                EXPECT_TRUE(after[r][c] == 2 || after[r][c] == 4);
                ++spawned;
            }
        ASSERT_EQ(spawned, 1) << "move " << moves;
        for (auto& row : after)
            for (int v : row) best = std::max(best, v);
    }
    ASSERT_EQ(gm().State, games::game2048::GameState::GameOver) << "after " << moves << " moves";
    // Guards against a game that stops far too early yet still has matching totals.
    EXPECT_GT(moves, 50);
    EXPECT_EQ(score().Score(), sumOfMerges);
    EXPECT_EQ(score().ScoreText->text, std::to_string(sumOfMerges));
    EXPECT_EQ(gp::Prefs::getInt("HighScore"), sumOfMerges);
    EXPECT_EQ(gm().GameOverScoreText->text, std::to_string(sumOfMerges));
    EXPECT_TRUE(gm().GameOverPanel->activeSelf());
    // A game ends either by making 2048 or by running out of moves, so the largest number seen
    // tells which text must show.
    EXPECT_EQ(gm().YouWonText->activeSelf(), best >= 2048);
}

TEST_F(Board2048, SwitchingMoveSpeedAsksFirstWhenTheGameHasPoints) {
    // Uses the full scene list instead of open(), because the button has to be able to load the
    // timed scene as well.
    gp::SceneList list;
    content::game2048::addScenes(list);
    host.setScenes(list);
    host.load("2048");
    host.step();
    auto tapNamed = [&](const char* name) {
        gp::GameObject* o = find(name);
        // A fatal assertion inside a lambda leaves only the lambda, so the test itself carries on
        // after a missing object.
        ASSERT_NE(o, nullptr) << name;
        host.tap(gp::screenRect(o).center());
        host.step(2);
    };
    // find also returns inactive objects, which is how the hidden dialog can be fetched before it
    // is first shown.
    gp::GameObject* ask = find("ModeConfirm");
    ASSERT_NE(ask, nullptr);
    EXPECT_FALSE(ask->activeInHierarchy());

    // Two pairs that merge on a left move: the score rises above 0.
    lay({{{2, 2, 0, 0}, {4, 4, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}});
    host.pressKey(gp::Key::Left);
    host.step(2);
    // The two merges make 4 and 8, so the score is 12. Without points the button would switch at
    // once and the dialog would never be tested.
    ASSERT_GT(score().Score(), 0);
    // Taken after the move has finished, so it includes the new number.
    const Board played = board();

    tapNamed("MoveModeButton");
    EXPECT_EQ(host.engine().activeSceneName(), "2048");
    EXPECT_TRUE(ask->activeInHierarchy());
    tapNamed("ModeConfirmNo");
    EXPECT_FALSE(ask->activeInHierarchy());
    EXPECT_EQ(board(), played);  // the game goes on as it was

    tapNamed("MoveModeButton");
    tapNamed("ModeConfirmYes");
    EXPECT_EQ(host.engine().activeSceneName(), "2048timed");

    // A fresh game has nothing to lose: the button switches at once.
    tapNamed("MoveModeButton");
    EXPECT_EQ(host.engine().activeSceneName(), "2048");
}
