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

namespace {

using games::pipe::GameManager;
using games::pipe::piece;

std::vector<int> turned(std::vector<int> v, int taps) {
    for (int t = 0; t < taps; ++t)
        std::rotate(v.begin(), v.begin() + 1, v.end());  // new top = old right
    return v;
}

/// Taps per piece that close every opening: cell by cell from the bottom left, backtracking.
std::vector<int> solve(const GameManager& gm) {
    const int w = gm.puzzle.width, h = gm.puzzle.height;
    std::vector<int> taps(static_cast<size_t>(w * h), 0);
    std::vector<std::vector<int>> placed(static_cast<size_t>(w * h));
    std::function<bool(int)> place = [&](int i) {
        if (i == w * h) return true;
        int x = i % w, y = i / w;
        const auto& v = gm.puzzle.at(x, y)->values;
        for (int t = 0; t < 4; ++t) {
            auto r = turned(v, t);
            int below = y == 0 ? 0 : placed[static_cast<size_t>(i - w)][0];
            int left = x == 0 ? 0 : placed[static_cast<size_t>(i - 1)][1];
            if (r[2] != below || r[3] != left) continue;
            if ((y == h - 1 && r[0]) || (x == w - 1 && r[1])) continue;
            placed[static_cast<size_t>(i)] = r;
            taps[static_cast<size_t>(i)] = t;
            if (place(i + 1)) return true;
        }
        return false;
    };
    return place(0) ? taps : std::vector<int>{};
}

}  // namespace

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

        std::vector<int> taps = solve(*gm);
        ASSERT_EQ(taps.size(), cells) << "the dealt board has a solution";
        int total = 0;
        for (int t : taps) total += t;
        if (total == 0) taps[0] = 4;  // dealt solved: a full turn of one piece declares it

        gp::Camera* cam = gp::Camera::main();
        for (size_t i = 0; i < cells; ++i)
            for (int t = 0; t < taps[i]; ++t) {
                ASSERT_FALSE(gm->isWin) << "won before the last tap";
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

        int ii = gp::Prefs::getInt("iicount");
        gp::Ref<GameManager> old = gm;
        host.tap(gp::screenRect(panel->transform().child(2)->gameObject()).center());
        host.stepSeconds(2.1);
        GameManager* next = GameManager::gamemanagerinstance.get();
        ASSERT_NE(next, nullptr);
        EXPECT_FALSE(old) << "the board was dealt again";
        EXPECT_EQ(host.engine().activeSceneName(), c.scene);
        EXPECT_FALSE(next->isWin);
        EXPECT_FALSE(next->winPanl->activeSelf());
        EXPECT_EQ(host.engine().findObjectsWithTag("Piece").size(), cells);
        EXPECT_EQ(gp::Prefs::getInt("iicount"), ii + 1);
        EXPECT_EQ(gp::Prefs::getInt(c.scene), 1);
    }
}
