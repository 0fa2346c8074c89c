// The desktop's house ad network: latency, no network, and ads drawn as interface objects.
#include <gtest/gtest.h>

#include "ads/ad_manager.h"
#include "platform/host/headless.h"
#include "platform/media/ui.h"
#include "platform/services/ads_house.h"
#include "platform/services/app_services.h"

namespace {

struct House {
    gp::HeadlessHost host;
    gp::HouseAdNetwork* net = nullptr;
    explicit House(bool online) {
        gp::useHouseAds(host.engine());
        net = host.engine().service<gp::HouseAdNetwork>();
        net->latencySeconds = 0.5f;
        gp::AppServices::of(host.engine()).setNetworkReachable(online);
        host.addScene("start",
                      [] { gp::createObject("adManager")->addComponent<ads::adManager>(); });
        host.addScene("next", [] { gp::createObject("x"); });
        host.load("start");
    }
    gp::GameObject* find(const char* n) { return host.engine().find(n); }
};

}  // namespace

TEST(HouseAds, BannerAndInterstitialLoadAfterTheLatencyAndOutliveSceneLoadsAndPackSwitches) {
    House h(true);
    h.host.stepSeconds(0.3);
    EXPECT_FALSE(ads::adManager::bannerLoaded());
    EXPECT_FALSE(h.find("HouseBanner"));
    h.host.stepSeconds(0.3);
    EXPECT_TRUE(ads::adManager::bannerLoaded());
    gp::GameObject* banner = h.find("HouseBanner");
    ASSERT_NE(banner, nullptr);
    EXPECT_GE(banner->getComponent<gp::Canvas>()->sortingOrder, gp::HouseAdNetwork::sortingOrder);
    // A strip across the top of the screen.
    gp::Rect strip = gp::screenRect(banner->transform().child(0)->gameObject());
    EXPECT_FLOAT_EQ(strip.max().y, 1920);
    EXPECT_FLOAT_EQ(strip.size.x, 1080);

    h.host.engine().loadScene("next");
    h.host.step(2);
    EXPECT_TRUE(h.find("HouseBanner")) << "the banner stays over every scene";
    // And over every pack: a switch keeps the ads with their manager.
    gp::SceneList other;
    other.add("elsewhere", [] { gp::createObject("y"); });
    h.host.engine().addPack("other", other);
    ASSERT_TRUE(h.host.engine().switchPack("other"));
    h.host.step(2);
    ASSERT_EQ(h.host.engine().packName(), "other");
    EXPECT_TRUE(h.find("HouseBanner")) << "the banner stays over every pack";

    ads::adManager::showIfAny();
    h.host.step();
    ASSERT_TRUE(h.find("HouseInterstitial"));
    // It takes the taps: the close button removes it, and it does not show twice per load.
    gp::GameObject* close = h.host.engine().find("HouseAdClose");
    ASSERT_NE(close, nullptr);
    h.host.tap(gp::screenRect(close).center());
    h.host.step();
    EXPECT_FALSE(h.find("HouseInterstitial"));
    ads::adManager::showIfAny();
    h.host.step();
    EXPECT_FALSE(h.find("HouseInterstitial"));
}

TEST(HouseAds, WithoutNetworkEveryLoadFailsAndNothingIsDrawn) {
    House h(false);
    h.host.stepSeconds(5);
    EXPECT_FALSE(ads::adManager::bannerLoaded());
    EXPECT_FALSE(h.find("HouseBanner"));
    EXPECT_TRUE(ads::adManager::adinstance->bannerRetryPending());
    ads::adManager::showIfAny();
    h.host.step();
    EXPECT_FALSE(h.find("HouseInterstitial"));
    // The network comes back: the next retry loads.
    gp::AppServices::of(h.host.engine()).setNetworkReachable(true);
    h.host.stepSeconds(10);
    EXPECT_TRUE(ads::adManager::bannerLoaded());
    EXPECT_FLOAT_EQ(ads::adManager::adinstance->bannerRetryDelay(), 1);
}
