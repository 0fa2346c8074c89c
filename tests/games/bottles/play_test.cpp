// The throw scene played through the pointer: a drag beside the second ball and a release fling
// the ball into the box.
#include <gtest/gtest.h>

#include "content/bottles/scenes.h"
#include "games/bottles/ball1.h"
#include "games/bottles/bottle.h"
#include "games/bottles/cable_component.h"
#include "platform/core/camera.h"
#include "platform/core/prefs.h"
#include "platform/host/headless.h"
#include "platform/media/ui.h"
#include "platform/physics/physics3d.h"

namespace {

namespace gb = games::bottles;

struct Scene {
    gp::HeadlessHost host;
    gb::ball1* ball = nullptr;
    gb::bottle* box = nullptr;
    Scene() {
        gp::SceneList list;
        content::bottles::addScenes(list);
        host.setScenes(list);
        // Accepted at the start scene, so the terms panel stays away.
        gp::Prefs::setInt(gb::kTermsKey, 1);
        host.load(content::bottles::kScene);
        host.step(2);
        ball = host.engine().findObjectOfType<gb::ball1>();
        box = host.engine().findObjectOfType<gb::bottle>();
    }
    gp::vec2 ballOnScreen() {
        return gp::vec2(gp::Camera::main()->worldToScreenPoint(ball->transform().position()));
    }
    /// Touch the ball, drag it by `by` screen pixels in five moves, let go.
    void shoot(gp::vec2 by) {
        gp::vec2 from = ballOnScreen();
        host.drag(from, from + by, 5);
    }
    bool settled() { return ball->levelCounter > 0 || ball->amimove; }
};

TEST(BottlesPlay, DragAndReleaseThrowsTheBallIntoTheBox) {
    Scene s;
    ASSERT_TRUE(s.ball && s.box);
    // A near box, straight ahead at launch height.
    s.box->transform().setPosition({0, 0, 25});
    s.shoot({30, -30});
    EXPECT_TRUE(s.ball->camerafollow);
    ASSERT_TRUE(s.host.stepUntil([&] { return s.settled(); }, 600));
    EXPECT_EQ(s.ball->levelCounter, 1);
    EXPECT_FALSE(s.ball->amimove);
    EXPECT_EQ(s.ball->score->text, "01");
    EXPECT_EQ(s.ball->transform().position(), gp::vec3(0, 0, 200));
    // The broken box's pieces and the stars were made, and the box waits further on.
    EXPECT_GT(s.box->transform().position().z, 200 + 19);
}

TEST(BottlesPlay, AShotIntoTheGroundIsAMiss) {
    Scene s;
    s.box->transform().setPosition({0, 0, 25});
    // Let go where it was touched: thrown straight up, it falls back past the spring.
    s.shoot({0, 0});
    ASSERT_TRUE(s.host.stepUntil([&] { return s.settled(); }, 900));
    EXPECT_TRUE(s.ball->amimove);
    EXPECT_EQ(s.ball->levelCounter, 0);
    EXPECT_TRUE(s.ball->scorepanel->activeSelf());
    EXPECT_TRUE(s.ball->onemorechancebtn->gameObject()->activeSelf());
}

}  // namespace
