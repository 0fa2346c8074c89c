// Both shipped sliding boards played from their scene through real presses to the win panel.
#include <gtest/gtest.h>

#include <cmath>

#include "content/game_table.h"
#include "content/sliding/scenes.h"
#include "fixture.h"
#include "games/sliding/tile_manager.h"
#include "games/sliding/tile_manager_easy.h"
#include "games/sliding/tiles_script.h"
#include "games/sliding/tiles_script_easy.h"
#include "platform/core/camera.h"
#include "platform/core/prefs.h"
#include "platform/host/headless.h"
#include "platform/physics/physics2d.h"
#include "solver.h"

namespace {

using namespace games::sliding;

// Tries the centres in row order: on a 3 by 3 board k = 5 is row 1, column 2. Only x and y are
// compared, to within 0.01, and a position on no cell gives -1.
int cellOf(gp::vec3 p, int side) {
    for (int k = 0; k < side * side; ++k)
        if (glm::distance(gp::vec2(p),
                          gp::vec2(content::sliding::cellCentre(side, k / side, k % side))) < 0.01f)
            return k;
    return -1;
}

template <class V>
class SlidingEndToEnd : public ::testing::Test {};
using Scenes = ::testing::Types<slidingtest::Normal, slidingtest::Easy>;
TYPED_TEST_SUITE(SlidingEndToEnd, Scenes);

TYPED_TEST(SlidingEndToEnd, ASeededDealIsSolvedByPressesAndShowsTheWinPanel) {
    constexpr int side = TypeParam::side, tiles = side * side - 1;
    gp::HeadlessHost host;
    host.setScenes(content::gamepackScenes());
    // Fixing the seed before the scene loads makes the deal, and so the list of moves, the same on
    // each run.
    host.seed(7);
    ASSERT_TRUE(host.load(TypeParam::scene));
    typename TypeParam::Board* board =
        host.engine().template findObjectOfType<typename TypeParam::Board>();
    ASSERT_EQ(board, nullptr) << "the board is hidden behind the intro";

    // The intro, then the flight: every tile takes taps once it has landed.
    ASSERT_TRUE(slidingtest::stepUntilInPlay<typename TypeParam::Tile>(host, tiles));
    // The earlier search gave null because the board was inactive, so it is repeated now that the
    // intro is over.
    board = host.engine().template findObjectOfType<typename TypeParam::Board>();
    ASSERT_NE(board, nullptr);
    gp::GameObject* panel = board->winPanl.get();
    ASSERT_NE(panel, nullptr);

    // Read the deal: which tile is on which cell (tile n is the board's child n - 1).
    std::vector<int> cells(static_cast<size_t>(side * side), 0);
    for (int i = 0; i < tiles; ++i) {
        auto* t = board->transform()
                      .child(i)
                      ->gameObject()
                      ->template getComponent<typename TypeParam::Tile>();
        int k = cellOf(t->targetPosition, side);
        ASSERT_GE(k, 0) << "tile " << i + 1 << " is on a cell";
        cells[static_cast<size_t>(k)] = i + 1;
    }
    // A cell that no tile claimed keeps its 0. If two tiles shared a cell, the later would
    // overwrite the earlier and leave two zeros, so a count of one proves that the tiles lie
    // apart.
    int emptyCells = 0;
    for (int v : cells) emptyCells += v == 0;
    ASSERT_EQ(emptyCells, 1);

    // The solver also returns an empty list for a board already in order, so a deal that needs no
    // moves fails here too.
    std::vector<int> moves = slidingtest::SlidingSolver(side, cells).solve();
    ASSERT_FALSE(moves.empty()) << "the deal has a solution";
    gp::Camera* cam = gp::Camera::main();
    for (size_t m = 0; m < moves.size(); ++m) {
        ASSERT_FALSE(panel->activeInHierarchy()) << "solved early, before move " << m;
        int k = moves[m];
        gp::vec3 at = content::sliding::cellCentre(side, k / side, k % side);
        gp::vec3 screen = cam->worldToScreenPoint(at);
        host.tap({screen.x, screen.y});
        // Each move taps a cell beside the gap left by the one before, so the previous slide must
        // have registered before the next press.
        host.step(4);
    }
    EXPECT_TRUE(panel->activeInHierarchy());
    if (side == 3) {
        EXPECT_EQ(gp::Prefs::getInt("123"), 1);
    }
}

}  // namespace
