// The ad manager: banner back-off, pacing counters, one manager per run, no manager at all.
#include "ads/ad_manager.h"

#include <gtest/gtest.h>

#include "platform/core/prefs.h"
#include "platform/host/headless.h"
#include "platform/services/ads_scripted.h"
#include "shell/navigation.h"
#include "shell/terms.h"

namespace {

// Runs the ad components in a headless host against a scripted ad network, where a load ends when
// the test calls finishBanner or finishInterstitial. The tests build scenes, step frames so that
// components start and scene changes take effect, and then compare the network's recorded calls
// with the expected ones. The pacing tests also read the counters in Prefs, which components use
// to carry state from one scene to the next.
gp::ScriptedAdNetwork& net(gp::HeadlessHost& h) {
    return *h.engine().service<gp::ScriptedAdNetwork>();
}

// Used as a scene builder, so each load of such a scene creates another manager; the reload test
// relies on this.
void withAdManager() {
    gp::createObject("adManager")->addComponent<ads::adManager>();
}

// Plays the pipe board's side of the "iicount" protocol: request at 3 or more on start, add one
// when left, show on the next-level button when the counter is 0.
class boardFixture : public gp::Component {
public:
    void start() override {
        // The reset to 0 also marks this board as the one that may show: next() tests for exactly
        // 0.
        if (gp::Prefs::getInt("iicount") >= 3) {
            gp::Prefs::setInt("iicount", 0);
            ads::adManager::requestInterstitialIfAny();
        }
    }
    void next() {
        // The check has to come before the scene change, because onDestroy raises the counter and
        // a 0 would then be missed.
        if (gp::Prefs::getInt("iicount") == 0) ads::adManager::showIfAny();
        engine().loadScene(engine().activeSceneIndex());
    }
    void onDestroy() override { gp::Prefs::setInt("iicount", gp::Prefs::getInt("iicount") + 1); }
    GP_COMPONENT(boardFixture)
};

}  // namespace

// Fails eight banners in a row and measures the wait before each new request, then lets the ninth
// load to check that the delay falls back to 1 second.
TEST(Banner, FailedLoadsRetryAfterADoublingDelayThatResetsOnALoadedBanner) {
    gp::HeadlessHost host;
    // Time advances in steps of 0.05 s, so a retry can be seen up to a frame late; the tolerance
    // of 0.06 below covers just over one frame.
    host.frameTime = 0.05f;
    host.run(withAdManager);
    host.step();
    auto& n = net(host);
    auto* m = ads::adManager::adinstance.get();
    ASSERT_NE(m, nullptr);
    // Seconds between a failure and the next banner request.
    std::vector<double> gaps;
    for (int i = 0; i < 8; ++i) {
        // Counted before the failure, so the retry shows up as an increase.
        int before = n.count("createBanner");
        ASSERT_TRUE(n.finishBanner(false));
        double failedAt = host.engine().realtime();
        host.stepUntil([&] { return n.count("createBanner") > before; }, 5000);
        gaps.push_back(host.engine().realtime() - failedAt);
    }
    // The delay doubles from 1 to 32; the next value would be 64 but is capped at 60, and the
    // second 60 shows that it stays there.
    const double want[] = {1, 2, 4, 8, 16, 32, 60, 60};
    for (size_t i = 0; i < gaps.size(); ++i) EXPECT_NEAR(gaps[i], want[i], 0.06) << i;
    EXPECT_FALSE(m->canShowBanner);
    // Every retry destroys the failed banner first.
    EXPECT_EQ(n.count("destroyBanner"), 8);

    ASSERT_TRUE(n.finishBanner(true));
    EXPECT_TRUE(m->canShowBanner);
    EXPECT_FLOAT_EQ(m->bannerRetryDelay(), 1);
}

// The expected 6 requests are the first one plus retries after waits of 1, 2, 4, 8 and 16 s, the
// last at about 31 s. The following wait of 32 s ends at about 63 s, after the loop.
TEST(Banner, NoRequestEveryFrameWithoutNetwork) {
    gp::HeadlessHost host;
    host.run(withAdManager);
    auto& n = net(host);
    // A minute of frames with every load failing at once.
    for (int f = 0; f < 3600; ++f) {
        // The result is ignored, since most frames fall within a retry wait.
        n.finishBanner(false);
        host.step();
    }
    // 1 + 2 + 4 + 8 + 16 + 32 = 63 s: six retries fit in the first minute.
    EXPECT_EQ(n.count("createBanner"), 6);
    EXPECT_FALSE(ads::adManager::bannerLoaded());
}

// The counter is 1 on board 1, 2 on board 2 and 3 on board 3, which resets it to 0, requests and
// shows. Leaving board 3 makes it 1 again, so board 6 is the next to reach 3.
TEST(Pacing, IicountRequestsOnTheThirdBoardAndShowsOnItsNextButton) {
    gp::HeadlessHost host;
    host.addScene("start", withAdManager);
    host.addScene("4x4", [] { gp::createObject("board")->addComponent<boardFixture>(); });
    gp::Prefs::setInt("iicount", 7);  // from an earlier run: the ad manager starts it over
    host.load("start");
    host.step();
    EXPECT_EQ(gp::Prefs::getInt("iicount"), 1);
    auto& n = net(host);
    // With this ad loaded, boards 1 and 2 could show one, so their silence proves that the counter
    // holds it back.
    n.finishInterstitial(true);  // the ad manager's own first request
    host.engine().loadScene("4x4");
    host.step(2);

    // Boards played one after another: which of them request and which show.
    std::vector<int> requestedOn, shownOn;
    for (int board = 1; board <= 7; ++board) {
        // Read before the step, so a request made when the board starts in that step is credited
        // to this board.
        int requests = n.count("createInterstitial");
        host.step();
        if (n.count("createInterstitial") > requests) {
            requestedOn.push_back(board);
            // Completed at once so that next() finds a loaded ad.
            n.finishInterstitial(true);
        }
        int shown = n.interstitialsShown();
        host.engine().findObjectOfType<boardFixture>()->next();
        if (n.interstitialsShown() > shown) shownOn.push_back(board);
        host.step();
    }
    EXPECT_EQ(requestedOn, (std::vector<int>{3, 6}));
    EXPECT_EQ(shownOn, (std::vector<int>{3, 6}));
}

// The expected values fit a counter that rises by one per entry and wraps at 4. From 2, the second
// and sixth entries bring it to 0, and after nine entries 2 + 9 = 11 leaves 3. Unlike "iicount",
// the stored value is carried over when the manager starts.
TEST(Pacing, AdcountRequestsEveryFourthEntryAndShowsWhenLeft) {
    gp::HeadlessHost host;
    host.addScene("start", withAdManager);
    host.addScene("paced", [] { gp::createObject("h")->addComponent<ads::adHandler>(); });
    host.addScene("other", [] { gp::createObject("x"); });
    gp::Prefs::setInt("adcount", 2);  // kept from an earlier run
    host.load("start");
    host.step();
    auto& n = net(host);
    std::vector<int> requestedOn, shownOn;
    for (int entry = 1; entry <= 9; ++entry) {
        int requests = n.count("createInterstitial");
        host.engine().loadScene("paced");
        host.step(2);
        if (n.count("createInterstitial") > requests) {
            requestedOn.push_back(entry);
            n.finishInterstitial(true);
        }
        int shown = n.interstitialsShown();
        // Loading another scene is what counts as leaving, so the number shown is read just before
        // it and compared after the steps.
        host.engine().loadScene("other");
        host.step(2);
        if (n.interstitialsShown() > shown) shownOn.push_back(entry);
    }
    EXPECT_EQ(requestedOn, (std::vector<int>{2, 6}));
    EXPECT_EQ(shownOn, (std::vector<int>{2, 6}));
    EXPECT_EQ(gp::Prefs::getInt("adcount"), 3);
}

// With loadchkr set, each of the three visits shows an ad and "adcount" stays at 0, so this mode
// does not use up the paced counter.
TEST(Pacing, AlwaysModeRequestsOnEveryStartAndShowsOnEveryExit) {
    gp::HeadlessHost host;
    host.addScene("start", withAdManager);
    host.addScene("paced",
                  [] { gp::createObject("h")->addComponent<ads::adHandler>()->loadchkr = true; });
    host.addScene("other", [] { gp::createObject("x"); });
    host.load("start");
    host.step();
    auto& n = net(host);
    for (int entry = 0; entry < 3; ++entry) {
        host.engine().loadScene("paced");
        host.step(2);
        n.finishInterstitial(true);
        host.engine().loadScene("other");
        host.step(2);
    }
    EXPECT_EQ(n.interstitialsShown(), 3);
    EXPECT_EQ(gp::Prefs::getInt("adcount"), 0);
}

// The early show must not consume the request: finishInterstitial can only succeed below if one is
// still pending.
TEST(Interstitial, ShowBeforeItLoadedShowsNothingAndTheRequestStaysPending) {
    gp::HeadlessHost host;
    host.run(withAdManager);
    host.step();
    auto& n = net(host);
    ads::adManager::showIfAny();
    EXPECT_EQ(n.interstitialsShown(), 0);
    ASSERT_TRUE(n.finishInterstitial(true));
    ads::adManager::adinstance->showii();
    EXPECT_EQ(n.interstitialsShown(), 1);
}

// Both passes fill the fields with live names, so the second proves that the switch overrides them
// and the first that they are used otherwise.
TEST(AdManager, TestSwitchUsesThePublishedTestUnitsWhateverTheFieldsHold) {
    for (bool test : {false, true}) {
        gp::HeadlessHost host;
        host.run([test] {
            auto* m = gp::createObject("adManager")->addComponent<ads::adManager>();
            m->b = "live-banner";
            m->i = "live-interstitial";
            m->testAd = test;
        });
        // The fields are set in the builder, before this step, so they are in place when the ads
        // are requested.
        host.step();
        auto& n = net(host);
        ASSERT_FALSE(n.banners.empty());
        EXPECT_EQ(n.banners[0]->unit,
                  test ? "ca-app-pub-3940256099942544/6300978111" : "live-banner");
        EXPECT_EQ(n.interstitials[0]->unit,
                  test ? "ca-app-pub-3940256099942544/1033173712" : "live-interstitial");
        // Initialization has to be the first call the network sees, ahead of both ad requests.
        EXPECT_EQ(n.calls.front(), "initialize");
    }
}

TEST(AdManager, SecondManagerFromReloadingTheFirstSceneIsRemovedAndTheFirstStays) {
    gp::HeadlessHost host;
    host.addScene("start", withAdManager);
    host.load("start");
    host.step();
    ads::adManager* first = ads::adManager::adinstance.get();
    // Differs from the 1 that a manager's start writes, so a second reset would be noticed.
    gp::Prefs::setInt("iicount", 2);
    host.engine().loadScene("start");
    host.step(3);
    EXPECT_EQ(ads::adManager::adinstance.get(), first);
    EXPECT_EQ(host.engine().findObjectsOfType<ads::adManager>().size(), 1u);
    EXPECT_EQ(gp::Prefs::getInt("iicount"), 2) << "the counter is not reset halfway through a run";
    // A single banner request and a single initialization show that the duplicate was removed
    // before it reached the network.
    EXPECT_EQ(net(host).count("createBanner"), 1);
    EXPECT_EQ(net(host).initialized, 1);
}

// Neither load is finished here, so quitting must also destroy ads that are still pending.
TEST(AdManager, QuitDestroysBothAds) {
    gp::HeadlessHost host;
    host.run(withAdManager);
    host.step();
    host.engine().runQuit();
    EXPECT_EQ(net(host).count("destroyBanner"), 1);
    EXPECT_EQ(net(host).count("destroyInterstitial"), 1);
}

// Puts users of the ad manager in a scene without one. The policy child must stay hidden because
// no banner ever loads, and the empty call list shows that nobody reached the network on their
// own.
TEST(AdManager, CallersWithoutAnAdManagerShowNothingAndDoNotCrash) {
    gp::HeadlessHost host;
    gp::GameObject* gate = nullptr;
    host.addScene("bare", [&] {
        gp::createObject("h")->addComponent<ads::adHandler>()->loadchkr = true;
        gp::createObject("l")->addComponent<shell::loadScene>();
        gate = gp::createObject("Gate");
        gate->addComponent<shell::redirect>();
        gp::createObject("Policy", &gate->transform())->setActive(false);
    });
    host.addScene("other", [] { gp::createObject("x"); });
    host.load("bare");
    host.step(10);
    host.engine().findObjectOfType<shell::loadScene>()->showInterstesialAd();
    EXPECT_FALSE(ads::adManager::adinstance);
    // Checked before the next scene is loaded, since the gate belongs to this one.
    EXPECT_FALSE(gate->transform().child(0)->gameObject()->activeSelf());
    host.engine().loadScene("other");
    host.step(2);
    EXPECT_TRUE(net(host).calls.empty());
}

TEST(BackKeyPanel, ShowsWhileTheKeyIsHeldAndItsButtonHidesIt) {
    gp::HeadlessHost host;
    gp::GameObject* panel = nullptr;
    host.run([&] {
        panel = gp::createObject("ResPanel");
        auto* close = gp::createObject("Close", &panel->transform());
        close->addComponent<gp::Button>();
        close->addComponent<ads::hideResPanl>();
        // Deactivated only after its button is built, so the panel starts hidden and the key press
        // has to show it.
        panel->setActive(false);
        gp::createObject("watch")->addComponent<ads::showResPanl>()->resPanl = panel;
    });
    // No step has run yet, so the flag must already be set when run() returns.
    EXPECT_EQ(gp::Prefs::getInt("showad"), 1);
    host.keyDown(gp::Key::Escape);
    host.step(2);
    EXPECT_TRUE(panel->activeSelf());
    host.keyUp(gp::Key::Escape);
    host.step();
    // No step follows the click, so the panel has to be hidden by the click handler itself and not
    // on a later frame.
    panel->transform().child(0)->gameObject()->getComponent<gp::Button>()->click();
    EXPECT_FALSE(panel->activeSelf());
}
