// Pipe board: generation, scramble, joint counting, taps, wins and the two guarded faults.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "fixture.h"
#include "platform/core/log.h"
#include "platform/core/maths.h"
#include "platform/core/prefs.h"
#include "platform/core/random.h"

using namespace pipetest;

namespace {

// Returns a copy, so a snapshot taken before a scramble does not change with the piece. An empty
// cell gives an empty list.
std::vector<int> openingsAt(GameManager& gm, int x, int y) {
    piece* p = gm.puzzle.at(x, y);
    return p ? p->values : std::vector<int>{};
}

// Takes the first list by value because it is rotated in place. One quarter turn moves each entry
// one place forward: {1,1,0,0} becomes {1,0,0,1}, then {0,0,1,1}, then {0,1,1,0}. Four comparisons
// cover all the turns. An empty first list is allowed only if the second is empty too, as the
// rotation needs an entry.
bool isTurnOf(std::vector<int> a, const std::vector<int>& b) {
    for (int k = 0; k < 4; ++k) {
        if (a == b) return true;
        std::rotate(a.begin(), a.begin() + 1, a.end());
    }
    return false;
}

}  // namespace

TEST(PipeBoard, GeneratedBoardIsSolvedClosedAtTheBorderAndUsesTheRightShapes) {
    struct Case {
        int w, h;
        uint64_t seed;
    };
    // The 1x1 board has no neighbours and therefore no openings, and the 3x1 board has only
    // sideways joints. The larger sizes mix all kinds of cell.
    for (Case c : {Case{1, 1, 1}, Case{4, 4, 2}, Case{5, 9, 3}, Case{8, 15, 4}, Case{8, 15, 5},
                   Case{3, 1, 6}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        gp::HeadlessHost host;
        Board b;
        host.run([&] { b = buildBoard(c.w, c.h); });
        host.seed(c.seed);
        b.gm->GeneratePuzzle();  // before the first frame: generation alone, no scramble
        GameManager& gm = *b.gm;
        int openings = 0;
        for (int x = 0; x < c.w; ++x)
            for (int y = 0; y < c.h; ++y) {
                piece* p = gm.puzzle.at(x, y);
                ASSERT_NE(p, nullptr);
                const auto& v = p->values;
                // Openings are listed as up, right, down, left, and y grows upwards. The four
                // border checks follow that order.
                if (y == c.h - 1) {
                    EXPECT_EQ(v[0], 0) << "top row opens upwards at " << x;
                }
                if (x == c.w - 1) {
                    EXPECT_EQ(v[1], 0) << "last column opens right at " << y;
                }
                if (y == 0) {
                    EXPECT_EQ(v[2], 0);
                }
                if (x == 0) {
                    EXPECT_EQ(v[3], 0);
                }
                // Two neighbours must agree on the edge they share: an opening to the right needs
                // one to the left in the next cell, and a closed side needs a closed one. Looking
                // right and up visits each inner edge once.
                if (x + 1 < c.w) {
                    EXPECT_EQ(v[1], gm.puzzle.at(x + 1, y)->values[3]) << x << "," << y;
                }
                if (y + 1 < c.h) {
                    EXPECT_EQ(v[0], gm.puzzle.at(x, y + 1)->values[2]) << x << "," << y;
                }
                // The copy came from the template of its shape: its openings are a turn of that
                // template's.
                int n = v[0] + v[1] + v[2] + v[3];
                int shape = games::pipe::shapeOf(v);
                // The shape is the number of openings, except that two openings side by side make
                // shape 5. So {1,0,1,0} is shape 2, a straight, and {1,1,0,0} is shape 5, a bend.
                EXPECT_EQ(shape, n == 2 && v[0] != v[2] ? 5 : n);
                EXPECT_EQ(p->gameObject()->name, "shape " + std::to_string(shape) + "(Clone)");
                EXPECT_TRUE(isTurnOf(shapeValues()[static_cast<size_t>(shape)], v));
                EXPECT_EQ(p->transform().eulerAngles().z, 0.f) << "copies start unturned";
                openings += n;
            }
        // A joint uses up two openings, one from each side, so a solved board has half as many
        // joints as openings.
        EXPECT_EQ(gm.GetWinValue(), openings / 2);
        EXPECT_EQ(gm.Sweep(), gm.GetWinValue()) << "every opening is matched as dealt";
        EXPECT_EQ(openings % 2, 0);
    }
}

TEST(PipeBoard, ShuffleKeepsEveryShapeAndTheTurnsAgreeWithTheAngles) {
    gp::HeadlessHost host;
    Board b;
    host.run([&] { b = buildBoard(8, 15); });
    b.gm->GeneratePuzzle();
    // Filled column by column. The loop after the scramble advances its index in the same order,
    // and changing one loop without the other would compare different cells.
    std::vector<std::vector<int>> before;
    std::vector<std::string> names;
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 15; ++y) {
            before.push_back(openingsAt(*b.gm, x, y));
            names.push_back(b.gm->puzzle.at(x, y)->gameObject()->name);
        }
    b.gm->Shuffle();
    int changed = 0;
    size_t i = 0;
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 15; ++y, ++i) {
            piece* p = b.gm->puzzle.at(x, y);
            EXPECT_EQ(p->gameObject()->name, names[i]);
            EXPECT_TRUE(isTurnOf(before[i], p->values)) << x << "," << y;
            EXPECT_EQ(games::pipe::shapeOf(p->values), games::pipe::shapeOf(before[i]));
            // A piece that drew no turn, or whose shape looks the same after it, such as a cross,
            // does not count as changed. That is why the bound below is far under 120.
            if (p->values != before[i]) ++changed;
            // realRotation counts quarter turns: turning the shape back by it gives the template.
            std::vector<int> back = p->values;
            // The angle covers the turns made while fitting the piece as well as those of the
            // scramble, because the templates start at 0. An angle of 270 means three steps back,
            // and rotating through the reverse iterators undoes the forward rotation of a turn.
            int quarter = static_cast<int>(p->realRotation) / 90;
            for (int k = 0; k < quarter; ++k)
                std::rotate(back.rbegin(), back.rbegin() + 1, back.rend());
            EXPECT_EQ(back, shapeValues()[static_cast<size_t>(games::pipe::shapeOf(back))]);
        }
    EXPECT_GT(changed, 10) << "a scramble of 120 pieces turns many of them";
    EXPECT_EQ(b.gm->Sweep(), countJoints(*b.gm));
}

namespace {

// A plain model of a deal, written out the long way from the game's rules: the draws cell by
// cell, each copy turned a quarter at a time until it fits (four turns at most), then the scramble
// of quarter turns column by column. It takes its draws from the same generator.
struct ModelCell {
    std::vector<int> values;
    // The target angle in degrees, counted up by turns. It is not the angle currently shown on
    // screen.
    float angle = 0;
    int shape = 0;
    // Settled before the scramble: whether some turn of the template gave exactly the wanted
    // openings.
    bool fits = true;
};

// The angle wraps only when it hits 360 exactly, so one that starts at 45 runs 135, 225, 315, 405
// and keeps growing. A short list is filled up with closed sides at its first turn. In a longer
// list only the first four entries move and the rest stay put.
void modelTurn(ModelCell& c) {
    c.angle += 90;
    if (c.angle == 360) c.angle = 0;
    if (c.values.size() < 4) c.values.resize(4, 0);
    std::rotate(c.values.begin(), c.values.begin() + 1, c.values.begin() + 4);
}

// Deals and scrambles a whole board from the current state of the random generator. The number and
// order of its draws must stay equal to the game's, since one extra draw shifts all the cells
// after it. Cells are returned column by column, with (x, y) at x * h + y.
std::vector<ModelCell> modelDeal(int w, int h, const std::vector<std::vector<int>>& templates,
                                 float angle) {
    std::vector<ModelCell> cells(static_cast<size_t>(w * h));
    auto at = [&](int x, int y) -> ModelCell& { return cells[static_cast<size_t>(x * h + y)]; };
    // A side past the end of a short list reads as closed.
    auto open = [&](int x, int y, size_t side) {
        const auto& v = at(x, y).values;
        return side < v.size() ? v[side] : 0;
    };
    // Goes row by row from the bottom, left to right, so the left and lower neighbours are already
    // placed when a cell looks at them.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::vector<int> want(4, 0);
            // Left and down are copied from what the neighbours really have, which after a misfit
            // may differ from what was wanted of them. Right and up are drawn, right first. A
            // border side is closed without a draw, so the number of draws depends on the cell's
            // place.
            want[3] = x == 0 ? 0 : open(x - 1, y, 1);
            want[1] = x == w - 1 ? 0 : gp::Random::range(0, 2);
            want[2] = y == 0 ? 0 : open(x, y - 1, 0);
            want[0] = y == h - 1 ? 0 : gp::Random::range(0, 2);
            int n = want[0] + want[1] + want[2] + want[3];
            ModelCell& c = at(x, y);
            c.shape = n == 2 ? (want[0] == want[2] ? 2 : 5) : n;
            c.values = templates[static_cast<size_t>(c.shape)];
            c.angle = angle;
            // Whole lists are compared, so length matters. The short straight {1,0,1} does not
            // equal {1,0,1,0} at first; it becomes {0,1,0,1} and then {1,0,1,0}, and ends 180
            // degrees on. A template that never fits stops after four turns with its first four
            // openings back where they began.
            for (int turns = 0; turns < 4 && c.values != want; ++turns) modelTurn(c);
            c.fits = c.values == want;
        }
    // Starts only when all cells are dealt, and runs in storage order, which is column by column,
    // unlike the deal. Each cell takes one draw of 0 to 3 turns, even when its shape looks the
    // same from all sides.
    for (auto& c : cells)
        for (int k = gp::Random::range(0, 4); k > 0; --k) modelTurn(c);
    return cells;
}

}  // namespace

TEST(PipeBoard, TheSameSeedDealsTheModelsBoardTurnsAndFirstEase) {
    struct Case {
        const char* what;
        int w, h;
        uint64_t seed;
        std::vector<std::vector<int>> templates;
        float angle;  // every template's starting target angle
    };
    // Gives the standard templates with the openings of one shape exchanged.
    auto replaced = [](size_t shape, std::vector<int> v) {
        auto t = shapeValues();
        t[shape] = std::move(v);
        return t;
    };
    const std::vector<Case> cases = {
        {"standard 8x15", 8, 15, 7, shapeValues(), 0},
        {"standard 5x9", 5, 9, 12, shapeValues(), 0},
        {"templates turned a quarter already", 6, 11, 3, shapeValues(), 90},
        {"an angle off the quarters", 6, 11, 4, shapeValues(), 45},
        {"a straight listed short", 5, 9, 5, replaced(2, {1, 0, 1}), 0},
        {"a cross listed long", 4, 4, 6, replaced(4, {1, 1, 1, 1, 0}), 0},
        {"a tee that is really a bend", 8, 15, 8, replaced(3, {1, 1, 0, 0}), 270},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gp::HeadlessHost host;
        Board b;
        host.run([&] {
            b = buildBoard(c.w, c.h, true, c.templates);
            // Set on the templates before the first frame, so that the copies made during the deal
            // start from this angle.
            for (auto& t : b.gm->pieceTemplates) t->getComponent<piece>()->realRotation = c.angle;
        });
        host.seed(c.seed);
        host.step();  // the board deals itself, and every piece takes its first easing step
        // Seeding again rewinds the generator, so the model takes the same draws the game has just
        // taken.
        host.seed(c.seed);
        const std::vector<ModelCell> model = modelDeal(c.w, c.h, c.templates, c.angle);
        GameManager& gm = *b.gm;
        int openings = 0, misfits = 0;
        for (int x = 0; x < c.w; ++x)
            for (int y = 0; y < c.h; ++y) {
                const ModelCell& m = model[static_cast<size_t>(x * c.h + y)];
                piece* p = gm.puzzle.at(x, y);
                ASSERT_NE(p, nullptr);
                EXPECT_EQ(p->values, m.values) << x << "," << y;
                EXPECT_EQ(p->realRotation, m.angle) << x << "," << y;
                EXPECT_EQ(p->gameObject()->name, "shape " + std::to_string(m.shape) + "(Clone)");
                for (int v : m.values) openings += v;
                misfits += m.fits ? 0 : 1;
                // One step of the normalised blend from unturned towards the target, unless the
                // piece is already there.
                gp::quat want(1, 0, 0, 0);
                if (m.angle != 0) {
                    // A quaternion and its negative are the same rotation, so the target is
                    // flipped when the two point apart and the blend takes the shorter way. For
                    // 270 degrees the dot product is the cosine of 135, which is negative, and the
                    // piece eases 90 degrees backwards.
                    gp::quat target = gp::maths::euler({0, 0, m.angle});
                    if (glm::dot(want, target) < 0) target = -target;
                    want = glm::normalize(want * (1 - p->speed) + target * p->speed);
                    // Rounding can leave the length slightly off one after the first normalising.
                    // The result is compared exactly, without a tolerance, so these steps have to
                    // match the game's arithmetic to the last bit.
                    if (glm::dot(want, want) != 1.f) want = glm::normalize(want);
                }
                const gp::quat got = p->transform().rotation();
                EXPECT_TRUE(got == want) << x << "," << y << ": " << got.w << " " << got.z;
            }
        // Misfitted pieces can leave an odd number of openings; the integer division then rounds
        // down.
        EXPECT_EQ(gm.puzzle.winValue, openings / 2);
        EXPECT_EQ(gm.puzzle.curValue, countJoints(gm));
        int logged = 0;
        for (auto& line : gp::Log::lines())
            if (line.level == gp::LogLevel::Error &&
                line.text.find("cannot be turned to fit") != std::string::npos)
                ++logged;
        // One message is expected for each cell that could not be fitted, not one for each
        // attempted turn.
        EXPECT_EQ(logged, misfits);
    }
}

TEST(PipeBoard, SweepCountsEachJointOnceAndQuickSweepCountsAroundOnePiece) {
    // Laid-out boards from a list of (x, y, openings); expected joints counted by hand.
    struct Cell {
        int x, y;
        std::vector<int> v;
    };
    struct Case {
        const char* what;
        std::vector<Cell> cells;
        int joints;
        std::vector<std::pair<std::pair<int, int>, int>> around;  // (x, y) -> quick sweep
    };
    // In the 3 by 3 block of crosses each of the three rows has 2 joints and each of the three
    // columns has 2, which makes 12. In the last case the right opening of {0,1} meets a left one,
    // while the piece above opens downwards onto a side that the short list leaves closed, so 1 is
    // counted.
    const std::vector<Case> cases = {
        {"ring of four bends",
         {{0, 0, {1, 1, 0, 0}}, {1, 0, {1, 0, 0, 1}}, {0, 1, {0, 1, 1, 0}}, {1, 1, {0, 0, 1, 1}}},
         4,
         {{{0, 0}, 2}, {{1, 1}, 2}}},
        {"line of three",
         {{0, 0, {0, 1, 0, 0}}, {1, 0, {0, 1, 0, 1}}, {2, 0, {0, 0, 0, 1}}},
         2,
         {{{1, 0}, 2}, {{2, 0}, 1}}},
        {"crosses 3 by 3 (border openings never count)",
         {{0, 0, {1, 1, 1, 1}},
          {1, 0, {1, 1, 1, 1}},
          {2, 0, {1, 1, 1, 1}},
          {0, 1, {1, 1, 1, 1}},
          {1, 1, {1, 1, 1, 1}},
          {2, 1, {1, 1, 1, 1}},
          {0, 2, {1, 1, 1, 1}},
          {1, 2, {1, 1, 1, 1}},
          {2, 2, {1, 1, 1, 1}}},
         12,
         {{{1, 1}, 4}, {{0, 0}, 2}, {{1, 0}, 3}, {{2, 2}, 2}}},
        {"facing but closed",
         {{0, 0, {0, 1, 0, 0}}, {1, 0, {1, 0, 0, 0}}},
         0,
         {{{0, 0}, 0}, {{1, 0}, 0}}},
        {"a short list reads closed where it ends",
         {{0, 0, {0, 1}}, {1, 0, {0, 0, 0, 1}}, {0, 1, {0, 0, 1}}},
         1,
         {{{0, 0}, 1}, {{1, 0}, 1}, {{0, 1}, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gp::HeadlessHost host;
        Board b;
        host.run([&] {
            // Without generation the board is read from the pieces standing in the scene, and a
            // piece's position gives its cell.
            b = buildBoard(0, 0, false);
            for (const Cell& cell : c.cells)
                makePiece("p", cell.v)
                    ->transform()
                    .setPosition({static_cast<float>(cell.x), static_cast<float>(cell.y), 0});
        });
        for (size_t k = 0; k < c.cells.size(); ++k)
            gp::Random::scriptOne(0);  // the scramble turns nothing
        host.step();
        // Sweep counts the whole board afresh, while curValue is the count kept since the start;
        // both must agree with the hand count.
        EXPECT_EQ(b.gm->Sweep(), c.joints);
        EXPECT_EQ(b.gm->puzzle.curValue, c.joints);
        for (auto& [cell, n] : c.around) EXPECT_EQ(b.gm->QuickSweep(cell.first, cell.second), n);
    }
}

TEST(PipeBoard, TapsKeepTheCountExactAndFourTapsComeBackToTheStart) {
    gp::HeadlessHost host;
    Board b;
    host.run([&] { b = buildBoard(6, 11); });
    host.step();
    GameManager& gm = *b.gm;
    ASSERT_EQ(gm.puzzle.curValue, gm.Sweep());
    // Takes in three corners as well as inner cells, so taps are tried with two and with four
    // neighbours.
    for (auto [x, y] : {std::pair{0, 0}, {2, 3}, {5, 10}, {3, 5}, {5, 0}}) {
        piece* p = gm.puzzle.at(x, y);
        const auto values = p->values;
        const float angle = p->realRotation;
        const int count = gm.puzzle.curValue;
        for (int t = 0; t < 4; ++t) {
            // A chance win ends the game, so the remaining taps could no longer bring the piece
            // round and the comparisons below would not hold.
            if (gm.isWin) break;
            p->tap();
            EXPECT_EQ(gm.puzzle.curValue, countJoints(gm))
                << "after tap " << t + 1 << " at " << x << "," << y;
        }
        if (gm.isWin) break;
        // Four quarter turns add up to 360, which wraps to the starting angle, so the openings and
        // the joint count must be back as well.
        EXPECT_EQ(p->values, values);
        EXPECT_EQ(p->realRotation, angle);
        EXPECT_EQ(gm.puzzle.curValue, count);
    }
    // The picture eases towards the last target angle.
    host.step(120);
    piece* p = gm.puzzle.at(2, 3);
    // Compared as a difference of angles, because a rotation read back just under 360 is as good
    // as 0.
    EXPECT_NEAR(gp::maths::deltaAngle(p->transform().eulerAngles().z, p->realRotation), 0.f, 0.01f);
}

TEST(PipeBoard, TurnEasesByANormalisedLinearBlendOfRotations) {
    // From 0 towards 180 degrees with a quarter of the way per frame: a normalised linear blend
    // of the two rotations turns 36.87 degrees in the first frame (a spherical one would turn 45).
    gp::HeadlessHost host;
    gp::Ref<piece> p;
    host.run([&] {
        p = makePiece("lone", {1, 0, 0, 0})->getComponent<piece>();
        // The fraction of the way blended in each frame. Three parts of no turn and one part of a
        // half turn give half the angle as atan(1/3), about 18.43 degrees, hence the 36.87
        // expected after one frame.
        p->speed = 0.25f;
    });
    host.step();
    // Both turns are made before the next frame, so the easing starts from 0 with 180 as its
    // target and never aims at 90.
    p->RotatePiece();
    p->RotatePiece();
    ASSERT_EQ(p->realRotation, 180.f);
    host.step();
    // Half a turn may go either way round; the size of the step is what tells the blends apart.
    EXPECT_NEAR(std::fabs(gp::maths::deltaAngle(0.f, p->transform().eulerAngles().z)),
                2 * std::atan(1 / 3.) * 180 / 3.14159265, 0.01);
    host.step(200);
    EXPECT_NEAR(gp::maths::deltaAngle(p->transform().eulerAngles().z, 180.f), 0.f, 0.01f);
}

TEST(PipeBoard, APieceAtRestTurnsBackWhenItsRotationIsChangedFromOutside) {
    gp::HeadlessHost host;
    gp::Ref<piece> p;
    host.run([&] { p = makePiece("lone", {1, 0, 0, 0})->getComponent<piece>(); });
    host.step();
    p->RotatePiece();
    host.step(60);
    ASSERT_NEAR(gp::maths::deltaAngle(p->transform().eulerAngles().z, 90.f), 0.f, 0.01f);
    host.step(5);  // at rest: the same answer frame after frame
    EXPECT_NEAR(gp::maths::deltaAngle(p->transform().eulerAngles().z, 90.f), 0.f, 0.01f);
    // Knocked back to unturned by other code, it eases towards its target again.
    p->transform().setRotation(gp::quat(1, 0, 0, 0));
    host.step();
    const float first = p->transform().eulerAngles().z;
    // The first frame has to move the piece, but must not snap it straight to its target of 90.
    EXPECT_GT(first, 1.f);
    EXPECT_LT(first, 89.f);
    host.step(60);
    EXPECT_NEAR(gp::maths::deltaAngle(p->transform().eulerAngles().z, 90.f), 0.f, 0.01f);
}

TEST(PipeBoard, OneByOneBoardIsFullAndWinsOnTheFirstTap) {
    gp::HeadlessHost host;
    Board b;
    host.run([&] { b = buildBoard(1, 1); });
    host.step();
    GameManager& gm = *b.gm;
    EXPECT_EQ(gm.puzzle.winValue, 0);
    EXPECT_EQ(gm.puzzle.at(0, 0)->gameObject()->name, "shape 0(Clone)");
    EXPECT_FLOAT_EQ(b.bar->fillAmount(), 1.f)
        << "no joints to make: the bar shows the board complete";
    EXPECT_FALSE(gm.isWin) << "the win test only runs after a tap";
    // A real press at the piece's place on screen.
    host.tap(gp::vec2(gp::Camera::main()->worldToScreenPoint({0, 0, 0})));
    // With a win value of 0 the current count already matches it, so the first tap after the start
    // completes the board.
    EXPECT_TRUE(gm.isWin);
    EXPECT_EQ(gp::Prefs::getInt("test"), 1);
}

TEST(PipeBoard, LaidOutBoardWithAnOddOpeningCountIsWonWithOneOpeningLeft) {
    gp::HeadlessHost host;
    Board b;
    host.run([&] {
        b = buildBoard(0, 0, false);
        makePiece("a", {0, 1, 0, 0})->transform().setPosition({0, 0, 0});
        makePiece("b", {0, 1, 0, 1})->transform().setPosition({1, 0, 0});
        makePiece("c", {1, 0, 0, 1})
            ->transform()
            .setPosition({2, 0, 0});  // its top opens onto the border
        makePiece("far", {0, 0, 0, 0})
            ->transform()
            .setPosition({-3, 0, 0});  // off the board: left out
    });
    // The last piece {1,0,0,1} turned twice becomes {0,1,1,0}, which closes its left side. Only
    // the joint between the first two pieces is left at the start.
    host.script({0, 0, 2});  // the scramble turns only the last piece, twice
    host.step();
    GameManager& gm = *b.gm;
    // The board reaches from cell 0 to the rightmost piece at x = 2, so the piece at x = -3 does
    // not widen it.
    EXPECT_EQ(gm.puzzle.width, 3);
    EXPECT_EQ(gm.puzzle.height, 1);
    EXPECT_EQ(gm.puzzle.winValue, 2) << "five openings, rounded down";
    EXPECT_EQ(gm.puzzle.curValue, 1);
    piece* c = gm.puzzle.at(2, 0);
    // The first tap gives {1,1,0,0}, with the left side still closed. The second gives {1,0,0,1},
    // which makes the second joint and reaches the win value of 2 although the top opening stays
    // unmatched.
    c->tap();
    EXPECT_FALSE(gm.isWin);
    c->tap();
    EXPECT_TRUE(gm.isWin);
    EXPECT_EQ(c->values, (std::vector<int>{1, 0, 0, 1}));
}

TEST(PipeBoard, WinCountsUnderTheSceneNameSetsTextsStopsTapsAndShowsThePanelLater) {
    gp::HeadlessHost host;
    Board b;
    host.addScene("5x9", [&] { b = buildBoard(5, 9); });
    // Stands for four earlier wins. The win below must add to them, and the level text shows the
    // new total of 5.
    gp::Prefs::setInt("5x9", 4);
    host.load("5x9");
    host.step();
    GameManager& gm = *b.gm;
    EXPECT_FALSE(b.panel->activeSelf()) << "hidden at start";
    // Called directly, so the effects of a win can be tested without solving the board.
    gm.Win();
    EXPECT_EQ(gp::Prefs::getInt("5x9"), 5);
    EXPECT_EQ(textOf(b.panel->transform().child(0)->gameObject()), "You win Classic mode");
    EXPECT_EQ(textOf(b.panel->transform().child(1)->gameObject()), "Level : 5 completed");
    EXPECT_TRUE(gm.isWin);
    for (gp::GameObject* o : host.engine().findObjectsWithTag("Piece"))
        EXPECT_FALSE(o->getComponent<gp::BoxCollider2D>()->enabled()) << o->name;
    // Taps no longer reach the pieces.
    piece* p = gm.puzzle.at(2, 4);
    auto values = p->values;
    host.tap(gp::vec2(gp::Camera::main()->worldToScreenPoint({2, 4, 0})));
    EXPECT_EQ(p->values, values);

    // The two steps bracket the panel's delay: still hidden 2.9 seconds after the win and shown by
    // 3.1.
    host.stepSeconds(2.9);
    EXPECT_FALSE(b.panel->activeSelf());
    host.stepSeconds(0.2);
    EXPECT_TRUE(b.panel->activeSelf());
}

TEST(PipeBoard, GuardedFaultsWrongTemplateAndMissingDimensions) {
    {
        // A tee template that is really a bend can never fit a tee cell: generation stops turning
        // it.
        auto templates = shapeValues();
        // Generation asks for this template where a cell needs three openings, and it has only
        // two, so no turn can match.
        templates[3] = {1, 1, 0, 0};
        gp::HeadlessHost host;
        Board b;
        host.run([&] { b = buildBoard(8, 15, true, templates); });
        host.step();
        bool logged = false;
        for (auto& line : gp::Log::lines())
            if (line.level == gp::LogLevel::Error &&
                line.text.find("cannot be turned to fit") != std::string::npos)
                logged = true;
        EXPECT_TRUE(logged);
        // A misfitted copy stays on the board, so no cell is left empty and the joint count can
        // still be kept.
        for (int x = 0; x < 8; ++x)
            for (int y = 0; y < 15; ++y) EXPECT_NE(b.gm->puzzle.at(x, y), nullptr);
        EXPECT_EQ(b.gm->puzzle.curValue, b.gm->Sweep());
    }
    {
        gp::HeadlessHost host;
        Board b;
        // A width of 0 leaves nothing to generate. The board reports it, and the win value of 0
        // fills the bar as on the 1x1 board, without counting as a win.
        host.run([&] { b = buildBoard(0, 7); });
        host.step(3);
        EXPECT_TRUE(gp::Log::contains("Please set the dimensions"));
        EXPECT_EQ(b.gm->puzzle.winValue, 0);
        EXPECT_FLOAT_EQ(b.bar->fillAmount(), 1.f);
        EXPECT_FALSE(b.gm->isWin);
    }
}
