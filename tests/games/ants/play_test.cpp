// The ant smasher scene played through the pointer: the finger killer smashes walking ants.
#include <gtest/gtest.h>

#include <string>

#include "content/ants/scenes.h"
#include "fixture.h"
#include "games/ants/ant_game_manager.h"
#include "games/ants/ant_rani.h"
#include "games/ants/hed.h"
#include "platform/core/camera.h"
#include "platform/host/headless.h"
#include "platform/media/ui.h"

namespace {

using games::ants::antGameManager;
using games::ants::hed;

struct AntScene {
    gp::HeadlessHost host;
    AntScene() {
        host.addScene("start", [] {});
        host.addScene("mainmenu", [] {});
        gp::SceneList& list = host.scenes();
        content::ants::addScenes(list);
        host.setScenes(list);
        EXPECT_TRUE(host.load(content::ants::kScene));
    }
    antGameManager* gm() { return antGameManager::antinstance.get(); }
    /// The walking ant farthest from the start line (and so well out on the ground).
    hed* farthestAnt() {
        hed* best = nullptr;
        for (hed* h : host.engine().findObjectsOfType<hed>())
            if (!best || h->transform().position().y < best->transform().position().y) best = h;
        return best;
    }
};

TEST(AntPlay, DraggingTheFingerKillerOverWalkingAntsRaisesTheScore) {
    AntScene scene;
    scene.host.step(240);
    ASSERT_TRUE(scene.gm());
    EXPECT_GE(scene.host.engine().findObjectsOfType<hed>().size(), 3u) << "the queen let ants out";
    gp::Text* score = scene.gm()->killScore.get();
    ASSERT_TRUE(score);
    EXPECT_EQ(score->text, "High Score: 0");

    hed* target = scene.farthestAnt();
    ASSERT_TRUE(target);
    scene.host.press(ants_test::screenOf(target->transform().position()));
    int frames = 0;
    while (scene.gm()->total() < 3 && frames < 1200) {
        // Chase the farthest ant; the killer follows the finger a tenth of the way a frame.
        target = scene.farthestAnt();
        scene.host.moveTo(ants_test::screenOf(target->transform().position()));
        scene.host.step(1);
        ++frames;
    }
    scene.host.release();
    scene.host.step(1);
    EXPECT_GE(scene.gm()->total(), 3);
    EXPECT_EQ(score->text, "High Score: " + std::to_string(scene.gm()->total()));
    EXPECT_FALSE(scene.gm()->winPanl->activeSelf());
}

TEST(AntPlay, UnopposedAntsEmptyThePicnicBarAndTheEndPanelOffersReplayAndMenu) {
    AntScene scene;
    gp::Image* health = scene.gm()->healthbar.get();
    ASSERT_TRUE(scene.host.stepUntil([&] { return health->fillAmount() <= 0; }, 60 * 600));
    scene.host.step(1);
    gp::GameObject* panel = scene.gm()->winPanl.get();
    ASSERT_TRUE(panel->activeInHierarchy());
    gp::GameObject* replay = nullptr;
    for (gp::Button* b : scene.host.engine().findObjectsOfType<gp::Button>())
        if (b->gameObject()->name == "Replay") replay = b->gameObject();
    ASSERT_TRUE(replay);
    gp::Rect r = gp::screenRect(replay);
    scene.host.tap(r.center());
    scene.host.step(1);
    EXPECT_EQ(scene.host.engine().activeSceneName(), content::ants::kScene);
    EXPECT_FALSE(scene.gm()->winPanl->activeSelf()) << "a fresh game";
    EXPECT_EQ(scene.gm()->healthbar->fillAmount(), 1);
}

}  // namespace
