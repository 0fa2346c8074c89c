// A whole shipped board played through real presses at the pieces' places on screen, to the next
// board.
#include <gtest/gtest.h>

#include <functional>

#include "content/game_table.h"
#include "games/pipe/game_manager.h"
#include "games/pipe/piece.h"
#include "platform/core/camera.h"
#include "platform/core/prefs.h"
#include "platform/host/headless.h"
#include "platform/media/ui.h"
#include "tests/games/pipe/solver.h"

namespace {

using games::pipe::GameManager;
using games::pipe::piece;

}  // namespace

// Solves shipped boards the way a player would, by tapping pieces at their place on screen, then
// follows the win panel to the next board. The solver reads the dealt pieces from the GameManager
// and returns a number of taps for each cell; the camera turns each cell into a screen point. The
// win, the saved count and the panel texts are checked before the next board is requested, because
// that reload destroys the manager and the panel.
TEST(PipeEndToEnd, SolvingABoardByTapsShowsTheWinAndDealsTheNextBoard) {
    struct Case {
        const char* scene;
        int w, h;
        const char* mode;
    };
    // A generated board, one of the second mode and the hand-made one (laid out, not generated).
    for (Case c : {Case{"5x9", 5, 9, "Classic"}, Case{"6x112", 6, 11, "Colour"},
                   Case{"pipelaid", 5, 7, "Hand-made"}}) {
        SCOPED_TRACE(c.scene);
        const size_t cells = static_cast<size_t>(c.w * c.h);
        gp::HeadlessHost host;
        host.setScenes(content::gamepackScenes());
        ASSERT_TRUE(host.load(c.scene));
        host.step();
        GameManager* gm = GameManager::gamemanagerinstance.get();
        ASSERT_NE(gm, nullptr);
        ASSERT_EQ(gm->puzzle.width, c.w);
        ASSERT_EQ(gm->puzzle.height, c.h);
        gp::GameObject* panel = gm->winPanl.get();
        ASSERT_FALSE(panel->activeSelf());

        std::vector<int> taps = pipetest::solve(*gm);
        // The solver returns an empty list when it finds no solution, so this check also protects
        // the indexing by cell below.
        ASSERT_EQ(taps.size(), cells) << "the dealt board has a solution";
        int total = 0;
        for (int t : taps) total += t;
        // With no taps at all nothing would trigger the win check. Four quarter turns trigger it
        // and leave the piece with the openings it had.
        if (total == 0) taps[0] = 4;  // dealt solved: a full turn of one piece declares it

        gp::Camera* cam = gp::Camera::main();
        for (size_t i = 0; i < cells; ++i)
            for (int t = 0; t < taps[i]; ++t) {
                // Checked before each tap, so the test also fails if the board is declared won
                // while taps are still outstanding.
                ASSERT_FALSE(gm->isWin) << "won before the last tap";
                // Cells are numbered row by row from the bottom left: on a board 5 wide, cell 7 is
                // column 2, row 1.
                gp::vec3 screen =
                    cam->worldToScreenPoint({static_cast<float>(static_cast<int>(i) % c.w),
                                             static_cast<float>(static_cast<int>(i) / c.w), 0});
                host.tap(gp::vec2(screen));
            }
        EXPECT_TRUE(gm->isWin);
        EXPECT_EQ(gm->puzzle.curValue, gm->puzzle.winValue);
        EXPECT_EQ(gp::Prefs::getInt(c.scene), 1);

        host.stepSeconds(3.1);
        ASSERT_TRUE(panel->activeSelf());
        auto text = [&](int k) {
            return panel->transform().child(k)->gameObject()->getComponent<gp::Text>()->text;
        };
        EXPECT_EQ(text(0), std::string("You win ") + c.mode + " mode");
        EXPECT_EQ(text(1), "Level : 1 completed");

        // Read after the win but before the reload, so the increase of one expected below comes
        // from the new board's start.
        int ii = gp::Prefs::getInt("iicount");
        gp::Ref<GameManager> old = gm;
        host.tap(gp::screenRect(panel->transform().child(2)->gameObject()).center());
        // Just over the 2 s that pass between the tap and the reload.
        host.stepSeconds(2.1);
        GameManager* next = GameManager::gamemanagerinstance.get();
        ASSERT_NE(next, nullptr);
        EXPECT_FALSE(old) << "the board was dealt again";
        EXPECT_EQ(host.engine().activeSceneName(), c.scene);
        EXPECT_FALSE(next->isWin);
        EXPECT_FALSE(next->winPanl->activeSelf());
        EXPECT_EQ(host.engine().findObjectsWithTag("Piece").size(), cells);
        EXPECT_EQ(gp::Prefs::getInt("iicount"), ii + 1);
        // Dealing the board again must not count as a win, so the saved number is still 1.
        EXPECT_EQ(gp::Prefs::getInt(c.scene), 1);
    }
}
