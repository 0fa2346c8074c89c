// Shipped word levels played from their scene: the picture loads, the tiles come up, real drags
// put every letter home and the win panel shows.
#include <gtest/gtest.h>

#include "content/game_table.h"
#include "content/words/levels.h"
#include "games/words/j8i1.h"
#include "games/words/load_word_level.h"
#include "platform/core/camera.h"
#include "platform/core/log.h"
#include "platform/host/headless.h"
#include "platform/media/ui.h"
#include "platform/physics/physics2d.h"

namespace {

using namespace games::words;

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

gp::vec2 screenOf(gp::vec3 world) {
    gp::vec3 s = gp::Camera::main()->worldToScreenPoint(world);
    return {s.x, s.y};
}

class WordLevelPlay : public ::testing::TestWithParam<int> {};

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
            if (correct(j)) continue;
            gp::GameObject* t = tileAt(board, board->helpChkPos[j]);
            if (t && letterText(t)->text == board->chkString[i]) from = t;
        }
        ASSERT_NE(from, nullptr) << "a tile bears " << board->chkString[i];
        ASSERT_FALSE(panel->activeSelf()) << "won before every letter was home";
        host.drag(screenOf(from->transform().position()), screenOf(board->helpChkPos[i]), 6);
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
    gp::Rect r = gp::screenRect(menu->transform().child(6)->gameObject());
    host.tap(r.center());
    host.step(3);
    EXPECT_EQ(host.engine().activeSceneName(), "words7");
}

}  // namespace
