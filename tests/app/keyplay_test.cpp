// Every game reached and won with no mouse: from the start scene through the terms, the gate and
// the main menu into the game, by keys and again by a game controller.
#include <gtest/gtest.h>

#include <functional>

#include "content/sliding/scenes.h"
#include "platform/core/camera.h"
#include "platform/physics/physics2d.h"
#include "tests/app/key_player.h"
#include "tests/games/sliding/fixture.h"
#include "tests/games/sliding/solver.h"

namespace {

using keyplay::By;
using keyplay::Player;

gp::vec2 onScreen(gp::vec3 world) {
    gp::vec3 s = gp::Camera::main()->worldToScreenPoint(world);
    return {s.x, s.y};
}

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
        for (int k = 0; k < side * side; ++k)
            if (glm::distance(gp::vec2(t->targetPosition), gp::vec2(content::sliding::cellCentre(
                                                               side, k / side, k % side))) < 0.01f)
                cells[static_cast<size_t>(k)] = i + 1;
    }
    std::vector<int> moves = slidingtest::SlidingSolver(side, cells).solve();
    ASSERT_FALSE(moves.empty());
    for (int k : moves) {
        ASSERT_TRUE(p.tapAt(onScreen(content::sliding::cellCentre(side, k / side, k % side))));
        p.host.step(4);
    }
    EXPECT_TRUE(board->winPanl->activeInHierarchy());
}

struct Game {
    const char* name;
    std::function<void(Player&)> play;
};

const Game kGames[] = {
    {"sliding easy", playSlidingEasy},
};

TEST(KeyPlay, EveryGameIsReachedAndWonByKeysAndByPad) {
    for (By by : {By::Keys, By::Pad})
        for (const Game& g : kGames) {
            SCOPED_TRACE(std::string(g.name) + " by " + keyplay::byName(by));
            Player p(by);
            p.toMainMenu();
            if (::testing::Test::HasFatalFailure()) return;
            g.play(p);
        }
}

}  // namespace
