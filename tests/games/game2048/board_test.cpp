// The 2048 move engine: the step rule in all four directions, spawning, winning and losing.
#include <algorithm>
#include <vector>

#include "fixture.h"
#include "platform/core/input.h"
#include "platform/core/random.h"
#include "platform/media/animation.h"

using games::game2048::GameState;
using games::game2048::MoveDirection;

namespace {
struct LineCase {
    MoveDirection dir;
    std::array<int, 4> in;   // the line from its first index (left end of a row, top of a column)
    std::array<int, 4> out;  // the line after the move, before the new number
    std::array<bool, 4> merged;  // mergedThisTurn of the line's cells after the move
    int gain;
};

// The second row or column carries the case; the new number then lands on the last empty cell
// (bottom right), which no case line touches.
Board withLine(MoveDirection dir, const std::array<int, 4>& line) {
    Board b{};
    bool row = dir == MoveDirection::Left || dir == MoveDirection::Right;
    for (int k = 0; k < 4; ++k) (row ? b[1][k] : b[k][1]) = line[k];
    return b;
}
}  // namespace

TEST_F(Board2048, MoveRulePacksAndMergesEachLineOnceInAllFourDirections) {
    using D = MoveDirection;
    const std::vector<LineCase> cases = {
        {D::Left, {2, 2, 2, 2}, {4, 4, 0, 0}, {1, 1, 0, 0}, 8},
        {D::Left, {4, 0, 2, 2}, {4, 4, 0, 0}, {0, 1, 0, 0}, 4},
        {D::Left, {2, 2, 4, 0}, {4, 4, 0, 0}, {1, 0, 0, 0}, 4},
        {D::Left, {0, 2, 2, 2}, {4, 2, 0, 0}, {1, 0, 0, 0}, 4},
        {D::Right, {2, 2, 2, 2}, {0, 0, 4, 4}, {0, 0, 1, 1}, 8},
        {D::Right, {2, 2, 0, 4}, {0, 0, 4, 4}, {0, 0, 1, 0}, 4},
        {D::Right, {0, 4, 2, 2}, {0, 0, 4, 4}, {0, 0, 0, 1}, 4},
        {D::Right, {2, 2, 2, 0}, {0, 0, 2, 4}, {0, 0, 0, 1}, 4},
        {D::Up, {2, 2, 2, 2}, {4, 4, 0, 0}, {1, 1, 0, 0}, 8},
        {D::Up, {4, 0, 2, 2}, {4, 4, 0, 0}, {0, 1, 0, 0}, 4},
        {D::Up, {2, 2, 4, 0}, {4, 4, 0, 0}, {1, 0, 0, 0}, 4},
        {D::Up, {0, 2, 2, 2}, {4, 2, 0, 0}, {1, 0, 0, 0}, 4},
        {D::Down, {2, 2, 2, 2}, {0, 0, 4, 4}, {0, 0, 1, 1}, 8},
        {D::Down, {2, 2, 0, 4}, {0, 0, 4, 4}, {0, 0, 1, 0}, 4},
        {D::Down, {0, 4, 2, 2}, {0, 0, 4, 4}, {0, 0, 0, 1}, 4},
        {D::Down, {2, 2, 2, 0}, {0, 0, 2, 4}, {0, 0, 0, 1}, 4},
        // Merged cells keep their flag only for the move that made them.
        {D::Left, {8, 8, 16, 0}, {16, 16, 0, 0}, {1, 0, 0, 0}, 16},
    };
    open();
    for (const auto& tc : cases) {
        SCOPED_TRACE(std::string(games::game2048::moveDirectionName(tc.dir)) + " " +
                     std::to_string(tc.in[0]) + " " + std::to_string(tc.in[1]) + " " +
                     std::to_string(tc.in[2]) + " " + std::to_string(tc.in[3]));
        lay(withLine(tc.dir, tc.in));
        gp::Random::script({99, 1});  // spawn a 2 on the last empty cell
        gm().Move(tc.dir);
        Board expected = withLine(tc.dir, tc.out);
        expected[3][3] = 2;
        EXPECT_EQ(board(), expected);
        EXPECT_EQ(score().Score(), tc.gain);
        bool row = tc.dir == D::Left || tc.dir == D::Right;
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ((row ? cell(1, k) : cell(k, 1)).mergedThisTurn, tc.merged[k]) << "cell " << k;
        EXPECT_EQ(gm().State, GameState::Playing);
    }
}

// The instant move packs whole lines on a plain board; it must match repeating the scene's own
// step on the cells for every line of empties, 2s, 4s and 8s, in every direction: same numbers,
// same merge flags, same score. Lines with numbers past the move table (32768 and up, 1, below
// zero, or not powers of two) take another path and are held to the same rule.
TEST_F(Board2048, InstantMoveMatchesTheStepRuleOnEveryLine) {
    using D = MoveDirection;
    open();
    for (const auto& alphabet :
         {std::array<int, 4>{0, 2, 4, 8}, {0, 16384, 32768, 3}, {0, 1, 2, -4}})
        for (D dir : {D::Left, D::Right, D::Up, D::Down}) {
            bool row = dir == D::Left || dir == D::Right;
            bool towardZero = dir == D::Left || dir == D::Up;
            auto lineOf = [&] {
                std::array<std::pair<int, bool>, 4> out;
                for (int k = 0; k < 4; ++k) {
                    auto& c = row ? cell(1, k) : cell(k, 1);
                    out[k] = {c.Number(), c.mergedThisTurn};
                }
                return out;
            };
            for (int code = 0; code < 256; ++code) {
                std::array<int, 4> in;
                for (int k = 0; k < 4; ++k) {
                    in[k] = alphabet[static_cast<size_t>(code >> (2 * k) & 3)];
                }
                SCOPED_TRACE(std::string(games::game2048::moveDirectionName(dir)) + " " +
                             std::to_string(in[0]) + " " + std::to_string(in[1]) + " " +
                             std::to_string(in[2]) + " " + std::to_string(in[3]));
                lay(withLine(dir, in));
                gm().ResetMergedFlags();
                auto& line = row ? gm().rows[1] : gm().columns[1];
                bool stepped = false;
                while (towardZero ? gm().MakeOneMoveDownIndex(line) : gm().MakeOneMoveUpIndex(line))
                    stepped = true;
                auto stepRule = lineOf();
                int stepScore = score().Score();

                lay(withLine(dir, in));
                gp::Random::script({99, 1});  // a spawn lands bottom right, off the line
                gm().Move(dir);
                EXPECT_EQ(lineOf(), stepRule);
                EXPECT_EQ(score().Score(), stepScore);
                EXPECT_EQ(gm().moveMade, stepped);
                EXPECT_EQ(cell(3, 3).Number(), stepped ? 2 : 0);
            }
        }
}

TEST_F(Board2048, MergeFlagsClearAtTheNextMoveAndMergedCellsPulse) {
    open();
    lay({{{0, 0, 0, 0}, {2, 2, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}});
    gp::Random::script({99, 1});
    gm().Move(MoveDirection::Left);
    EXPECT_TRUE(cell(1, 0).mergedThisTurn);
    auto* anim = cell(1, 0).getComponent<gp::Animator>();
    ASSERT_FALSE(anim->triggerHistory().empty());
    EXPECT_EQ(anim->triggerHistory().back(), "Merge");
    gm().Move(MoveDirection::Up);
    EXPECT_FALSE(cell(1, 0).mergedThisTurn);
}

TEST_F(Board2048, MoveThatChangesNothingSpawnsNothing) {
    open();
    const Board still = {{{2, 4, 8, 16}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}};
    lay(still);
    gm().Move(MoveDirection::Left);
    EXPECT_EQ(board(), still);
    EXPECT_FALSE(gm().moveMade);
    EXPECT_EQ(gm().State, GameState::Playing);
    EXPECT_TRUE(gp::Log::contains("Left move."));

    // The timed path ends in the same frame it started and hands the board back at once.
    gm().delay = 0.1f;
    gm().Move(MoveDirection::Up);
    EXPECT_EQ(board(), still);
    EXPECT_EQ(gm().State, GameState::Playing);
}

TEST(Game2048Start, NewGameShowsTwoNumbersOfTwoOrFour) {
    for (uint64_t seed : {1u, 7u, 42u, 2024u}) {
        gp::HeadlessHost h;
        h.seed(seed);
        h.run([] { content::game2048::build(0); }, "2048");
        h.step();
        int shown = 0;
        for (auto* t : h.engine().findObjectsOfType<games::game2048::Tile2048>())
            if (t->Number() != 0) {
                ++shown;
                EXPECT_TRUE(t->Number() == 2 || t->Number() == 4) << t->Number();
            }
        EXPECT_EQ(shown, 2) << "seed " << seed;
    }
}

TEST_F(Board2048, SpawnPicksTheDrawnEmptyCellAndAFourOnlyOnRollZero) {
    struct Row {
        int position, roll, r, c, number;
    };
    const std::vector<Row> rows = {
        {0, 0, 0, 0, 4}, {0, 1, 0, 0, 2}, {5, 9, 1, 1, 2}, {15, 0, 3, 3, 4}, {6, 5, 1, 2, 2},
    };
    open();
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.position) + " " + std::to_string(row.roll));
        lay({});
        gp::Random::script({static_cast<double>(row.position), static_cast<double>(row.roll)});
        gm().Generate();
        EXPECT_EQ(numbersShown(), 1);
        EXPECT_EQ(cell(row.r, row.c).Number(), row.number);
        EXPECT_EQ(gm().EmptyTiles.size(), 15u);
        auto* anim = cell(row.r, row.c).getComponent<gp::Animator>();
        EXPECT_EQ(anim->triggerHistory().back(), "Appear");
    }
    // Over the ten rolls exactly one gives a 4.
    int fours = 0;
    for (int roll = 0; roll < 10; ++roll) {
        lay({});
        gp::Random::script({0, static_cast<double>(roll)});
        gm().Generate();
        fours += cell(0, 0).Number() == 4;
    }
    EXPECT_EQ(fours, 1);
}

class Win2048 : public Board2048, public ::testing::WithParamInterface<float> {};

TEST_P(Win2048, MakingTwentyFortyEightShowsTheWinPanelAndStopsInput) {
    open(GetParam());
    lay({{{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 1024, 1024}, {0, 0, 0, 0}}});
    host.pressKey(gp::Key::Left);
    host.stepSeconds(1.0);  // a timed move takes five steps here
    EXPECT_EQ(gm().State, GameState::GameOver);
    EXPECT_EQ(cell(2, 0).Number(), 2048);
    EXPECT_TRUE(gm().GameOverPanel->activeSelf());
    EXPECT_TRUE(gm().YouWonText->activeSelf());
    EXPECT_FALSE(gm().GameOverText->activeSelf());
    EXPECT_EQ(gm().GameOverScoreText->text, "2048");
    // The rest of the move still runs: the new number appears beside the 2048.
    EXPECT_EQ(numbersShown(), 2);

    int before = moveLines();
    host.pressKey(gp::Key::Right);
    host.pressKey(gp::Key::Down);
    EXPECT_EQ(moveLines(), before);
}

INSTANTIATE_TEST_SUITE_P(InstantAndTimed, Win2048, ::testing::Values(0.f, 0.1f));

TEST_F(Board2048, FullBoardWithNoPairsAfterTheSpawnEndsTheGame) {
    open();
    lay({{{2, 4, 2, 4}, {4, 2, 4, 2}, {2, 4, 2, 4}, {0, 8, 16, 32}}});
    gp::Random::script({0, 1});  // the one empty cell gets a 2
    gm().Move(MoveDirection::Left);
    EXPECT_EQ(board()[3], (std::array<int, 4>{8, 16, 32, 2}));
    EXPECT_EQ(gm().State, GameState::GameOver);
    EXPECT_TRUE(gm().GameOverPanel->activeSelf());
    EXPECT_TRUE(gm().GameOverText->activeSelf());
    EXPECT_FALSE(gm().YouWonText->activeSelf());
    EXPECT_EQ(gm().GameOverScoreText->text, "0");
    int before = moveLines();
    host.pressKey(gp::Key::Up);
    EXPECT_EQ(moveLines(), before);
}

TEST_F(Board2048, TimedMoveStepsEveryLineInTimeAndSpawnsAfterTheLastStep) {
    host.frameTime = 1.f / 64;  // exact binary steps, so 0.125 s is exactly 8 frames
    open(0.125f);
    // Row 1 needs three slides, row 2 two; rows 0 and 3 have nothing to do.
    lay({{{0, 0, 0, 0}, {0, 0, 0, 2}, {0, 0, 2, 0}, {0, 0, 0, 0}}});
    host.keyDown(gp::Key::Left);
    host.step();  // the move starts here and every line takes its first step at once
    host.keyUp(gp::Key::Left);
    const double started = host.engine().time();
    EXPECT_EQ(gm().State, GameState::WaitingForMoveToEnd);
    EXPECT_EQ(board()[1], (std::array<int, 4>{0, 0, 2, 0}));
    EXPECT_EQ(board()[2], (std::array<int, 4>{0, 2, 0, 0}));
    EXPECT_TRUE(gm().lineMoveComplete[0]);
    EXPECT_FALSE(gm().lineMoveComplete[1]);
    EXPECT_FALSE(gm().lineMoveComplete[2]);
    EXPECT_TRUE(gm().lineMoveComplete[3]);

    // Keys while the move runs are ignored.
    host.pressKey(gp::Key::Right);
    EXPECT_FALSE(gp::Log::contains("Right move."));

    host.stepUntil([&] { return host.engine().time() >= started + 0.25 - 1e-9; });
    EXPECT_EQ(board()[1], (std::array<int, 4>{2, 0, 0, 0}));
    EXPECT_EQ(board()[2], (std::array<int, 4>{2, 0, 0, 0}));
    EXPECT_TRUE(gm().lineMoveComplete[2]);
    EXPECT_FALSE(gm().lineMoveComplete[1]);  // row 1 still owes its final check

    host.stepUntil([&] { return host.engine().time() >= started + 0.375 - 1.5 / 64; });
    EXPECT_EQ(numbersShown(), 2) << "nothing spawns before the last line has finished";
    EXPECT_EQ(gm().State, GameState::WaitingForMoveToEnd);
    host.step();
    EXPECT_NEAR(host.engine().time(), started + 0.375, 1e-9);
    EXPECT_EQ(numbersShown(), 3);
    EXPECT_EQ(gm().State, GameState::Playing);
    for (bool done : gm().lineMoveComplete) EXPECT_TRUE(done);

    // Back in play: the next key is taken.
    host.pressKey(gp::Key::Right);
    EXPECT_TRUE(gp::Log::contains("Right move."));
}

// The instant move works on plain numbers and the timed one steps the scene's cells; both must
// end on the same board, score and state, whatever the board (wins included).
TEST(Board2048Modes, InstantAndTimedMovesEndOnTheSameBoards) {
    struct Outcome {
        Board board;
        int score;
        GameState state;
        bool operator==(const Outcome&) const = default;
    };
    auto play = [](float delay) {
        class Host : public Board2048 {
        public:
            void TestBody() override {}
            using Board2048::board;
            using Board2048::gm;
            using Board2048::host;
            using Board2048::lay;
            using Board2048::open;
            using Board2048::score;
        } h;
        h.open(delay);
        std::vector<Outcome> out;
        uint32_t state = 12345;
        auto next = [&state] { return state = state * 1664525u + 1013904223u; };
        for (int n = 0; n < 120; ++n) {
            Board b{};
            for (auto& row : b)
                for (int& v : row) {
                    int roll = static_cast<int>(next() >> 24) % 16;
                    v = roll < 5 ? 0 : roll < 15 ? 1 << (roll - 4) : 1024;
                }
            h.lay(b);
            h.gm().State = GameState::Playing;
            h.host.seed(static_cast<uint64_t>(n));
            h.gm().Move(static_cast<MoveDirection>(n % 4));
            // A timed move ends in the frame after its last line finished, even after a win.
            h.host.stepUntil(
                [&] {
                    auto& g = h.gm();
                    return g.State != GameState::WaitingForMoveToEnd &&
                           std::all_of(std::begin(g.lineMoveComplete), std::end(g.lineMoveComplete),
                                       [](bool d) { return d; });
                },
                200);
            h.host.step(2);
            out.push_back({h.board(), h.score().Score(), h.gm().State});
        }
        return out;
    };
    std::vector<Outcome> instant = play(0), timed = play(0.05f);
    ASSERT_EQ(instant.size(), timed.size());
    int wins = 0;
    for (size_t i = 0; i < instant.size(); ++i) {
        auto show = [](const Outcome& o) {
            std::string t;
            for (auto& row : o.board)
                for (int v : row) t += std::to_string(v) + " ";
            return t + "score " + std::to_string(o.score) + " state " +
                   std::to_string(static_cast<int>(o.state));
        };
        EXPECT_TRUE(instant[i] == timed[i]) << "board " << i << "\n"
                                            << show(instant[i]) << "\n"
                                            << show(timed[i]);
        wins += instant[i].state == GameState::GameOver;
    }
    EXPECT_GT(wins, 0) << "some boards should end the game";
}
