// The throw scene played through the pointer: a drag beside the second ball and a release fling
// the ball into the box.
#include <gtest/gtest.h>

#include "ads/ad_manager.h"
#include "content/bottles/scenes.h"
#include "games/bottles/ball1.h"
#include "games/bottles/bottle.h"
#include "games/bottles/cable_component.h"
#include "platform/core/camera.h"
#include "platform/core/prefs.h"
#include "platform/host/headless.h"
#include "platform/media/ui.h"
#include "platform/physics/physics3d.h"
#include "platform/services/ads_scripted.h"

namespace {

namespace gb = games::bottles;
using gp::GameObject;

struct Scene {
    gp::HeadlessHost host;
    gb::ball1* ball = nullptr;
    gb::bottle* box = nullptr;
    /// `withAds`: the scene also holds an ad manager, as the pack's start scene gives it.
    explicit Scene(bool withAds = false) {
        gp::SceneList list;
        if (withAds)
            list.add(content::bottles::kScene, [] {
                content::bottles::build();
                gp::createObject("ads")->addComponent<ads::adManager>();
            });
        else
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
    gp::vec2 onScreen(const char* name) {
        GameObject* o = host.engine().find(name);
        EXPECT_NE(o, nullptr) << name;
        return o ? gp::screenRect(o).center() : gp::vec2(0);
    }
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

TEST(BottlesPlay, GotItAndTheGrantedChanceTakeTheirButtonsAway) {
    Scene s(true);
    GameObject* gotIt = s.host.engine().find("GotIt");
    ASSERT_NE(gotIt, nullptr);
    s.host.tap(s.onScreen("GotIt"));
    s.host.step(1);
    EXPECT_FALSE(gotIt->activeInHierarchy());
    EXPECT_EQ(s.host.engine().find("Hint")->getComponent<gp::Text>()->text, "");

    // A miss with an interstitial ready: one more chance, watched, and the button is gone.
    auto* net = dynamic_cast<gp::ScriptedAdNetwork*>(s.host.engine().service<gp::AdNetwork>());
    ASSERT_NE(net, nullptr);
    net->finishInterstitial(true);
    s.box->transform().setPosition({0, 0, 25});
    s.shoot({0, 0});
    ASSERT_TRUE(s.host.stepUntil([&] { return s.settled(); }, 900));
    GameObject* chance = s.ball->onemorechancebtn->gameObject();
    ASSERT_TRUE(chance->activeInHierarchy());
    s.host.tap(s.onScreen("onemorechancebtn"));
    s.host.step(3);
    EXPECT_EQ(net->interstitialsShown(), 1);
    EXPECT_FALSE(s.ball->amimove);
    EXPECT_FALSE(chance->activeInHierarchy());
    EXPECT_FALSE(s.ball->scorepanel->activeSelf());
}

}  // namespace
