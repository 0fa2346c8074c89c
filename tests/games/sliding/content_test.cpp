// The shipped sliding scenes: layout on the portrait screen, the easy board's camera buttons and
// the count a solved normal board adds when the player leaves it.
#include <gtest/gtest.h>

#include <string>

#include "content/game_table.h"
#include "content/ui_kit.h"
#include "fixture.h"
#include "games/sliding/tile_manager.h"
#include "games/sliding/tile_manager_easy.h"
#include "games/sliding/tiles_script.h"
#include "games/sliding/tiles_script_easy.h"
#include "platform/core/camera.h"
#include "platform/core/prefs.h"
#include "platform/host/headless.h"
#include "platform/media/ui.h"
#include "platform/physics/physics2d.h"

namespace {

using namespace games::sliding;

// Loads a shipped scene by name from the full game pack and works it through real screen taps. The
// result of load() is not checked here; a scene that fails to load shows up when inPlay() finds no
// tiles.
struct Loaded {
    gp::HeadlessHost host;
    explicit Loaded(const char* scene) {
        host.setScenes(content::gamepackScenes());
        host.load(scene);
    }
    template <class Tile>
    bool inPlay(int tiles) {
        // True once exactly this many tiles exist and each has its collider enabled; false if the
        // step limit runs out first.
        return slidingtest::stepUntilInPlay<Tile>(host, tiles);
    }
    void press(const std::string& name) {
        gp::GameObject* o = host.engine().find(name);
        // ASSERT leaves only this helper, so the calling test goes on after a missing button.
        ASSERT_NE(o, nullptr) << name;
        host.tap(gp::screenRect(o).center());
    }
};

template <class Board, class Tile>
void checkLayout(const char* scene, int tiles) {
    SCOPED_TRACE(scene);
    Loaded s(scene);
    ASSERT_TRUE(s.inPlay<Tile>(tiles));
    auto* board = s.host.engine().findObjectOfType<Board>();
    gp::Camera* cam = gp::Camera::main();
    // Screen y grows upwards, so the banner takes the top strip and tiles must end below this
    // height.
    const float bannerBottom = content::kit::kScreenHeight - content::kit::kBannerStrip;
    for (auto* t : s.host.engine().findObjectsOfType<Tile>()) {
        EXPECT_EQ(t->endc, board->c) << "the home colour is the one the board counts";
        gp::vec3 p = t->transform().position();
        // The x scale serves for both axes, taking tiles as square and one unit wide before
        // scaling: a scale of 1.55 gives 0.775.
        float half = 0.5f * t->transform().localScale().x;
        gp::vec3 lo = cam->worldToScreenPoint(p - gp::vec3(half, half, 0));
        gp::vec3 hi = cam->worldToScreenPoint(p + gp::vec3(half, half, 0));
        EXPECT_GE(lo.x, 0);
        EXPECT_GE(lo.y, 0);
        EXPECT_LE(hi.x, content::kit::kScreenWidth);
        EXPECT_LT(hi.y, bannerBottom) << "clear of the banner strip";
    }
    // Taps judge neighbours by distance: orthogonal neighbours under 2 units, any other pair not.
    gp::Transform& slots = board->g->transform();
    // The count must match before child() is indexed below.
    ASSERT_EQ(slots.childCount(), tiles);
    for (int a = 0; a < tiles; ++a)
        for (int b = a + 1; b < tiles; ++b) {
            gp::vec2 pa(slots.child(a)->position()), pb(slots.child(b)->position());
            gp::vec2 d = glm::abs(pa - pb);
            // The != acts as an exclusive or: the markers share exactly one axis, so diagonal or
            // stacked pairs do not qualify. At a spacing of 1.65, straight neighbours are 1.65
            // apart, diagonal ones about 2.33, and the limit of 2 falls between.
            bool orthogonal = (d.x < 0.01f) != (d.y < 0.01f) && glm::length(d) < 1.7f;
            EXPECT_EQ(glm::length(d) < 2.f, orthogonal) << "markers " << a << " and " << b;
        }
}

TEST(SlidingContent, BothBoardsFitThePortraitScreenBelowTheBanner) {
    checkLayout<TileManager, TilesScript>("sliding", 15);
    checkLayout<TileManagerEasy, TilesScriptEasy>("slidingeasy", 8);
}

TEST(SlidingContent, TheEasyBoardsCameraButtonsLookAtTheGoalAndBackAtTheBoard) {
    Loaded s("slidingeasy");
    ASSERT_TRUE(s.inPlay<TilesScriptEasy>(8));
    const gp::vec3 boardView{0.8f, 1.1f, -10};
    gp::Transform& cam = gp::Camera::main()->transform();
    ASSERT_EQ(cam.position(), boardView);
    s.press("GoalButton");
    EXPECT_NE(cam.position(), boardView);
    // The goal button is hidden while the goal is in view, and find() gives null for it until the
    // camera returns.
    EXPECT_EQ(s.host.engine().find("GoalButton"), nullptr);
    s.press("CameraButton");
    EXPECT_EQ(cam.position(), boardView);
    EXPECT_NE(s.host.engine().find("GoalButton"), nullptr);
}

TEST(SlidingContent, LeavingASolvedNormalBoardCountsItAndPlayAgainDealsANewBoard) {
    Loaded s("sliding");
    s.host.stepSeconds(3);  // the intro; the deal comes when the board shows
    // One scripted draw of 0 a tile leaves every marker in place, so the board is dealt solved.
    // They must be queued before the deal.
    for (int i = 0; i < 15; ++i) s.host.script({0});
    ASSERT_TRUE(s.inPlay<TilesScript>(15));
    s.host.tap({540, 60});  // a release on the hint below the board runs the check
    gp::GameObject* panel = s.host.engine().find("winPanl");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(gp::Prefs::getInt("123"), 0) << "a normal solve counts when the player leaves it";
    // A Ref turns false when its object is destroyed, where a plain pointer would dangle. It is
    // what proves the reload, since the scene name is the same before and after.
    gp::Ref<TileManager> before = s.host.engine().findObjectOfType<TileManager>();
    s.press("PlayAgainButton");
    EXPECT_EQ(gp::Prefs::getInt("123"), 1);
    EXPECT_FALSE(before) << "the scene was loaded again";
    EXPECT_EQ(s.host.engine().activeSceneName(), "sliding");
}

}  // namespace
