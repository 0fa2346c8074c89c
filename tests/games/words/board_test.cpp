// The word board: setup order, scramble, reveal, drag and swap, drops that go back, locking,
// the win sequence and the layout cases.
#include <gtest/gtest.h>

#include "fixture.h"
#include "platform/core/tween.h"

namespace {

using namespace wordstest;

// Three letters: A at (0, 1), B at (2, 3), C at (6, 6). After the lay-out step the tiles and
// slots stand 48, 17, 1.
const std::vector<Cell> kThree = {{0, 1, "A"}, {2, 3, "B"}, {6, 6, "C"}};

class WordBoard : public ::testing::Test {
protected:
    gp::HeadlessHost host;
    // Frames of 5 ms are short enough to tell the board's 0.01 s waits and 0.1 s reveal steps
    // apart.
    void SetUp() override { host.frameTime = 0.005f; }
    // Builds a board and runs it until the reveal is over: 0.5 s of delay, 0.1 s per letter and a
    // small margin, 0.83 s for three letters. The scramble numbers are queued before the first
    // step because the lay-out draws them while it runs.
    void setUp(const std::vector<Cell>& cells, std::initializer_list<double> scramble) {
        host.run([cells] { buildBoard(cells); });
        host.script(scramble);
        host.stepSeconds(0.5 + 0.1 * cells.size() + 0.03);
    }
    // Searches the board's own children only, so a tile that was detached during the lay-out is
    // not found and gives null.
    gp::GameObject* named(const std::string& name) {
        for (int i = 0; i < board(host)->transform().childCount(); ++i)
            if (boardChild(host, i)->name == name) return boardChild(host, i);
        return nullptr;
    }
};

// Tiles and slots are numbered row * 7 + column, so (0, 1) is 1, (2, 3) is 17 and (6, 6) is 48.
TEST_F(WordBoard, SetupLaysOutDetachesScramblesAndReveals) {
    // Slots 48, 17, 1: 48 goes to place 2, 17 stays, 17 goes to place 1 -> 1, 17, 48.
    host.run([] { buildBoard(kThree); });
    // Each number is the place to which the slot currently in front is moved. That is why 17 comes
    // up twice: it stays in front after the 0 and moves only with the 1.
    host.script({2, 0, 1});
    host.stepSeconds(0.45);
    EXPECT_FALSE(boardChild(host, 1)->activeSelf()) << "nothing before 0.5 s";
    host.stepSeconds(0.1);
    j8i1* b = board(host);
    // The letters and their home cells are kept in reading order, while the tiles below the board
    // stand in reverse.
    EXPECT_EQ(b->chkString, (std::vector<std::string>{"A", "B", "C"}));
    ASSERT_EQ(b->helpChkPos.size(), 3u);
    EXPECT_EQ(b->helpChkPos[0], cell(0, 1));
    EXPECT_EQ(b->helpChkPos[2], cell(6, 6));

    ASSERT_EQ(b->transform().childCount(), 3);
    EXPECT_EQ(boardChild(host, 0)->name, "Tile 48");
    EXPECT_EQ(boardChild(host, 1)->name, "Tile 17");
    EXPECT_EQ(boardChild(host, 2)->name, "Tile 1");
    gp::Transform& slots = *b->friend_->transform().child(0)->parent();
    ASSERT_EQ(slots.childCount(), 3);
    // Tile i flies to slot i of this new order, so tile 48 goes to slot 1 and tile 1 to slot 48,
    // while 17 meets its own slot.
    EXPECT_EQ(slots.child(0)->gameObject()->name, "Slot 1");
    EXPECT_EQ(slots.child(1)->gameObject()->name, "Slot 17");
    EXPECT_EQ(slots.child(2)->gameObject()->name, "Slot 48");
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(slots.child(i)->gameObject()->getComponent<gp::SpriteRenderer>()->color,
                  gp::Color::black());

    // The rest is detached where it stood: inactive tiles and untouched slots at the root.
    gp::GameObject* loose = host.engine().find("Slot 0");
    ASSERT_NE(loose, nullptr);
    EXPECT_EQ(loose->transform().parent(), nullptr);
    EXPECT_EQ(loose->transform().position(), cell(0, 0));
    EXPECT_EQ(loose->getComponent<gp::SpriteRenderer>()->color, gp::Color::gray());
    // A box8 without a parent is a tile that was let go. Seven rows of seven make 49 tiles, and
    // three of them carry letters, which leaves 46.
    int looseTiles = 0;
    for (gp::GameObject* o : host.engine().objects())
        if (o->getComponent<box8>() && !o->transform().parent()) {
            ++looseTiles;
            EXPECT_FALSE(o->activeSelf());
        }
    EXPECT_EQ(looseTiles, 46);

    // The reveal: one tile every 0.1 s, the last letter cell first, no colliders yet.
    EXPECT_TRUE(boardChild(host, 0)->getComponent<gp::SpriteRenderer>()->enabled());
    // The time is now 0.55 s: the first tile appeared at 0.5 s and the second is not due before
    // 0.6 s.
    EXPECT_FALSE(boardChild(host, 1)->getComponent<gp::SpriteRenderer>()->enabled());
    EXPECT_FALSE(colliderOn(boardChild(host, 0)));
    EXPECT_EQ(letterText(boardChild(host, 0))->text, "C");
    host.stepSeconds(0.3);

    // Each tile flew to its scrambled slot; B landed home and is locked, the others take drags.
    EXPECT_EQ(named("Tile 48")->transform().position(), cell(0, 1));
    EXPECT_EQ(named("Tile 17")->transform().position(), cell(2, 3));
    EXPECT_EQ(named("Tile 1")->transform().position(), cell(6, 6));
    EXPECT_EQ(colour(named("Tile 17")), kLockedGreen);
    EXPECT_FALSE(colliderOn(named("Tile 17")));
    EXPECT_TRUE(colliderOn(named("Tile 48")));
    EXPECT_EQ(colour(named("Tile 48")), kNormal);
    // k counts the tiles locked at home; only B landed on its own cell.
    EXPECT_EQ(b->k, 1);
}

TEST_F(WordBoard, ADragSwapsInPointTwoAndPointThreeSecondsAndChecksAfterwards) {
    setUp(kThree, {2, 0, 1});  // C on A's cell, A on C's cell, B home
    gp::GameObject* c = named("Tile 48");
    gp::GameObject* a = named("Tile 1");
    // Queued before the drag, because the drop leads straight to the win and the effects draw
    // their waits then.
    host.script({0.5, 0.5, 0.5});  // the win effects' waits
    // Released off the target's centre, so the dragged tile still has a way to go.
    host.drag(screenOf(cell(0, 1)), screenOf(cell(6, 6) + gp::vec3(0.3f, 0.2f, 0)), 4);
    // The drag has already run its frames when it returns, so this is the moment of the drop and
    // the zero point for both flight times.
    const double released = host.engine().time();
    EXPECT_FALSE(colliderOn(c));
    EXPECT_FALSE(colliderOn(a)) << "the target is taken out at the drop";
    // Compares positions exactly: a flight has to end on the cell itself, not just close to it.
    auto at = [](gp::GameObject* t, gp::vec3 p) { return t->transform().position() == p; };
    ASSERT_TRUE(host.stepUntil([&] { return at(c, cell(6, 6)); }, 100));
    // The tolerance is one 5 ms frame and a little more, since an arrival can only be seen at the
    // end of a frame.
    EXPECT_NEAR(host.engine().time() - released, 0.2, 0.006) << "the dragged tile lands in 0.2 s";
    EXPECT_FALSE(at(a, cell(0, 1)));
    ASSERT_TRUE(host.stepUntil([&] { return at(a, cell(0, 1)); }, 100));
    EXPECT_NEAR(host.engine().time() - released, 0.3, 0.006) << "the target lands in 0.3 s";
    EXPECT_EQ(colour(a), kNormal) << "the check waits 0.01 s";
    EXPECT_FALSE(colliderOn(a));
    host.stepSeconds(0.012);
    // Both are home: the check locks them and the win sequence starts.
    EXPECT_EQ(colour(a), kLockedGreen);
    EXPECT_EQ(colour(c), kLockedGreen);
    // B was counted during the reveal, and the swap brings A and C home, so k goes from 1 to 3.
    EXPECT_EQ(board(host)->k, 3);
}

TEST_F(WordBoard, CollidersComeBackOneHundredthOfASecondAfterTheSwapEnds) {
    // Four letters scrambled so that none is at home. The swap then leaves both tiles on wrong
    // cells, where they must become draggable again instead of locking.
    const std::vector<Cell> four = {{0, 0, "A"}, {0, 1, "B"}, {0, 2, "C"}, {0, 3, "D"}};
    // Slots 3 2 1 0: 3 -> place 3 (2 1 0 3), 2 -> 2 (1 0 2 3), 1 -> 1 (0 1 2 3), 0 -> 0.
    // Tiles D C B A fly to slots 0 1 2 3: all four away from home.
    setUp(four, {3, 2, 1, 0});
    gp::GameObject* d = named("Tile 3");
    gp::GameObject* cTile = named("Tile 2");
    ASSERT_EQ(d->transform().position(), cell(0, 0));
    ASSERT_EQ(cTile->transform().position(), cell(0, 1));
    host.drag(screenOf(cell(0, 0)), screenOf(cell(0, 1)), 4);
    // C is the tile dropped on and has the longer flight, 0.3 s against 0.2 s, so its arrival
    // marks the end of the swap.
    ASSERT_TRUE(host.stepUntil([&] { return cTile->transform().position() == cell(0, 0); }, 100));
    EXPECT_FALSE(colliderOn(d));
    EXPECT_FALSE(colliderOn(cTile));
    host.stepSeconds(0.012);
    EXPECT_TRUE(colliderOn(d));
    EXPECT_TRUE(colliderOn(cTile));
    EXPECT_EQ(colour(d), kNormal) << "D on B's cell is still wrong";
}

TEST_F(WordBoard, ADropOnNothingOrOnAGreenTileGoesBack) {
    setUp(kThree, {2, 0, 1});
    gp::GameObject* c = named("Tile 48");
    struct Case {
        const char* what;
        gp::vec3 to;
    } cases[] = {{"an empty cell", cell(3, 3)}, {"the green B", cell(2, 3)}};
    // The second case drags the same tile from the same cell, so it relies on the first having
    // brought C back with its collider on.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        host.drag(screenOf(cell(0, 1)), screenOf(k.to), 4);
        EXPECT_FALSE(colliderOn(c));
        // Halfway through the 0.2 s flight; the next 0.11 s carry it just past the end.
        host.stepSeconds(0.1);
        EXPECT_NE(c->transform().position(), cell(0, 1)) << "on its way back";
        host.stepSeconds(0.11);
        EXPECT_EQ(c->transform().position(), cell(0, 1)) << "back in 0.2 s";
        host.stepSeconds(0.012);
        EXPECT_TRUE(colliderOn(c));
        EXPECT_EQ(named("Tile 17")->transform().position(), cell(2, 3));
        EXPECT_EQ(colour(named("Tile 17")), kLockedGreen);
    }
    // A green tile cannot be picked up.
    host.drag(screenOf(cell(2, 3)), screenOf(cell(0, 1)), 4);
    // Longer than the 0.3 s a swap takes, so a swap started by mistake would have finished and
    // would show in the positions.
    host.stepSeconds(0.4);
    EXPECT_EQ(named("Tile 17")->transform().position(), cell(2, 3));
    EXPECT_EQ(c->transform().position(), cell(0, 1));
}

TEST_F(WordBoard, TheWinFlashesCyanAndShowsThePanelBetweenOnePointSixAndTwoSeconds) {
    setUp(kThree, {2, 0, 1});
    // One wait per tile, in child order: 0.1 s, 0.3 s and 0.5 s.
    host.script({0.1, 0.3, 0.5});
    host.drag(screenOf(cell(0, 1)), screenOf(cell(6, 6)), 4);
    host.stepSeconds(0.3);
    host.stepUntil([&] { return board(host)->k == 3; }, 50);
    // Time is taken when the third tile locks. The flashes and the panel are timed from 0.1 s
    // later, which is why shown subtracts 0.1.
    const double won = host.engine().time();
    gp::GameObject* panel = board(host)->winPanl.get();
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(colliderOn(boardChild(host, i)));
    // Adds up the 0.1 s before the sequence, tile 0's wait of 0.1 s and a margin of two frames.
    // Tile 2 is not due before about 0.6 s and must still be green.
    host.stepSeconds(0.1 + 0.1 + 0.01);
    // Tile 0 waited 0.1 s, tile 2 waits 0.5 s.
    EXPECT_EQ(colour(boardChild(host, 0)), kWinCyan);
    EXPECT_EQ(colour(boardChild(host, 2)), kLockedGreen);
    host.stepUntil([&] { return panel->activeSelf(); }, 1000);
    const double shown = host.engine().time() - won - 0.1;
    // Two frames of 5 ms and a little more are allowed on either side.
    EXPECT_GE(shown, 1.6 - 0.011);
    EXPECT_LE(shown, 1.6 + 0.011);
    EXPECT_EQ(colour(boardChild(host, 2)), kWinCyan);
}

struct LayoutCase {
    const char* name;
    std::vector<Cell> cells;
    std::vector<std::string> shown;  // chkString after the setup
    // Whether the panel must open without a single drag.
    bool wonAtOnce;
};
// Test names show the case's name, not its bytes.
void PrintTo(const LayoutCase& c, std::ostream* os) {
    *os << c.name;
}

class WordLayoutCases : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(WordLayoutCases, AreShownAndComparedAsTheyStand) {
    const LayoutCase& k = GetParam();
    gp::HeadlessHost host;
    host.frameTime = 0.005f;
    host.run([k] { buildBoard(k.cells); });
    // The same reveal time as in the fixture's setUp, but with no scramble queued, since these
    // cases are about the letters and not about the order of the slots.
    host.stepSeconds(0.5 + 0.1 * k.cells.size() + 0.03);
    j8i1* b = board(host);
    EXPECT_EQ(b->chkString, k.shown);
    for (int i = 0; i < b->transform().childCount(); ++i) {
        gp::GameObject* t = boardChild(host, i);
        // Children stand in reverse of the letters: with three letters, child 0 shows shown[2] and
        // child 2 shows shown[0].
        EXPECT_EQ(letterText(t)->text, k.shown[k.shown.size() - 1 - static_cast<size_t>(i)]);
    }
    // A win opens the panel about 1.7 s after the last tile locks, so 2.2 s is enough to see it,
    // or to see that it stays shut.
    host.stepSeconds(2.2);
    EXPECT_EQ(b->winPanl->activeSelf(), k.wonAtOnce);
}

// An empty board has nothing left to place and wins at once. Three equal letters win too, wherever
// they land, because the check compares text and not tiles. Small letters are shown as capitals,
// and "qu" stays together on one tile as "QU".
INSTANTIATE_TEST_SUITE_P(
    Layouts, WordLayoutCases,
    ::testing::Values(
        LayoutCase{"empty", {}, {}, true},
        LayoutCase{"allSame", {{0, 0, "E"}, {3, 3, "E"}, {5, 1, "E"}}, {"E", "E", "E"}, true},
        LayoutCase{"lowerCase", {{1, 1, "c"}, {1, 2, "a"}, {1, 3, "t"}}, {"C", "A", "T"}, false},
        LayoutCase{"multiCharacter", {{2, 2, "qu"}, {2, 3, "IT"}}, {"QU", "IT"}, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
