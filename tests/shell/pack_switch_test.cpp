// Packs of scenes: switching works like launching another app, and every pack finds home.
#include "shell/pack_switch.h"

#include <gtest/gtest.h>

#include <string>

#include "ads/ad_manager.h"
#include "content/ui_kit.h"
#include "fixture.h"
#include "platform/core/log.h"

using namespace shelltest;

namespace {

// The default pack: "start" (with the ad manager), "mainmenu" (a button into the "spot" pack).
// The "spot" pack: its menu "tmenu" at 0 and three levels, so level 1 sits at build index 1.
struct TwoPacks {
    gp::HeadlessHost host;
    TwoPacks() {
        gp::SceneList home;
        home.add("start", [] {
            gp::createObject("adManager")->addComponent<ads::adManager>();
            // Persistent, but not across packs.
            gp::GameObject* keeper = gp::createObject("keeper");
            gp::Engine::current().dontDestroyOnLoad(keeper);
        });
        home.add("mainmenu", [] {
            gp::Transform* canvas = content::kit::canvas();
            gp::Button* b = content::kit::button(
                canvas, {.name = "Go spot", .place = content::kit::at({0, 0}, {600, 150})});
            b->gameObject()->addComponent<shell::PackSwitch>()->packName = "spot";
        });
        gp::SceneList spot;
        spot.add("tmenu", [] {
            gp::Transform* canvas = content::kit::canvas();
            content::kit::confirmDialog(canvas);
        });
        for (int n = 1; n <= 3; ++n)
            spot.add("spot" + std::to_string(n), [] { gp::createObject("level"); });
        host.setPacks({{"gamepack", home}, {"spot", spot}});
    }
    gp::Engine& engine() { return host.engine(); }
};

}  // namespace

TEST(Packs, SwitchingToASecondPackAndBackKeepsOnlyTheAdManager) {
    TwoPacks t;
    ASSERT_TRUE(t.host.load("start"));
    t.host.step(1);
    gp::Ref<ads::adManager> ads = ads::adManager::adinstance;
    ASSERT_TRUE(ads);
    ASSERT_NE(find(t.host, "keeper"), nullptr);
    t.engine().loadScene("mainmenu");
    t.host.step(2);
    ASSERT_EQ(t.engine().activeSceneName(), "mainmenu");
    EXPECT_NE(find(t.host, "keeper"), nullptr);  // a plain load keeps persistent objects

    // The button opens the pack at its index 0, at the end of the frame of the tap.
    tapOn(t.host, "Go spot");
    EXPECT_EQ(t.engine().packName(), "spot");
    EXPECT_EQ(t.engine().activeSceneName(), "tmenu");
    EXPECT_EQ(t.engine().activeSceneIndex(), 0);
    EXPECT_EQ(find(t.host, "keeper"), nullptr);
    EXPECT_TRUE(ads);
    EXPECT_EQ(ads::adManager::adinstance.get(), ads.get());

    // Indices are the pack's own: 1 is its first level, not the main menu.
    EXPECT_EQ(t.engine().sceneList().indexOf("spot1"), 1);
    EXPECT_EQ(t.engine().sceneList().indexOf("mainmenu"), -1);
    t.engine().loadScene(1);
    t.host.step(1);
    EXPECT_EQ(t.engine().activeSceneName(), "spot1");
    t.engine().loadScene(0);
    t.host.step(1);
    ASSERT_EQ(t.engine().activeSceneName(), "tmenu");

    // Home from the pack: the confirm dialog's main menu button leads to the default pack's.
    t.host.pressKey(gp::Key::Escape);
    t.host.step(1);
    tapOn(t.host, "MainMenu");
    t.host.step(1);
    EXPECT_EQ(t.engine().packName(), "gamepack");
    EXPECT_EQ(t.engine().activeSceneName(), "mainmenu");
    EXPECT_EQ(t.engine().activeSceneIndex(), 1);
    EXPECT_EQ(ads::adManager::adinstance.get(), ads.get());
    EXPECT_EQ(t.engine().findObjectsOfType<ads::adManager>(true).size(), 1u);
}

TEST(Packs, UnknownPackOrSceneIsRefusedAndTheLastRequestOfAFrameWins) {
    TwoPacks t;
    ASSERT_TRUE(t.host.load("mainmenu"));
    gp::Log::clear();
    EXPECT_FALSE(t.engine().switchPack("nowhere"));
    EXPECT_FALSE(t.engine().switchPack("spot", "spot9"));
    EXPECT_TRUE(
        gp::Log::contains("Pack 'nowhere' couldn't be opened because there is no such pack"));
    t.host.step(1);
    EXPECT_EQ(t.engine().packName(), "gamepack");
    EXPECT_EQ(t.engine().activeSceneName(), "mainmenu");

    // A load after the switch wins over it; a switch after a load wins over that.
    EXPECT_TRUE(t.engine().switchPack("spot"));
    t.engine().loadScene("start");
    t.host.step(1);
    EXPECT_EQ(t.engine().packName(), "gamepack");
    EXPECT_EQ(t.engine().activeSceneName(), "start");
    t.engine().loadScene("mainmenu");
    EXPECT_TRUE(t.engine().switchPack("spot", "spot2"));
    t.host.step(1);
    EXPECT_EQ(t.engine().packName(), "spot");
    EXPECT_EQ(t.engine().activeSceneName(), "spot2");
    EXPECT_EQ(t.engine().activeSceneIndex(), 2);
}

TEST(Packs, HeadlessHostAddsScenesToTheActivePack) {
    TwoPacks t;
    ASSERT_TRUE(t.engine().switchPackNow("spot"));
    int first = t.host.addScene("extra", [] { gp::createObject("first build"); });
    EXPECT_EQ(first, 4);  // after "tmenu" and the three levels
    EXPECT_EQ(t.host.addScene("extra", [] { gp::createObject("second build"); }), first);
    ASSERT_TRUE(t.host.load("extra"));
    EXPECT_EQ(t.engine().packName(), "spot");
    EXPECT_NE(find(t.host, "second build"), nullptr);
    EXPECT_EQ(t.engine().pack("gamepack")->scenes.indexOf("extra"), -1);
}
