// The one persistent ad manager (kept across scene loads and pack switches): banner at the top, the
// paced interstitial, the shared instance.
#pragma once

#include <memory>
#include <string>

#include "platform/scene.h"
#include "platform/services/ads.h"
#include "platform/services/ads_config.h"

namespace ads {

class adManager : public gp::Component {
public:
    std::string b = gp::adconfig::bannerUnit;
    std::string i = gp::adconfig::interstitialUnit;
    bool testAd = gp::adconfig::testAds;
    /// The interstitial most recently requested (replaced by every request).
    std::shared_ptr<gp::InterstitialAd> ii;
    std::shared_ptr<gp::BannerView> bannerView;
    /// The shared instance; reads empty when there is no ad manager. Use the static helpers
    /// below from other scenes: they do nothing when it is empty.
    static gp::Ref<adManager> adinstance;
    bool canShowBanner = false;

    /// Creates a new interstitial for the unit and starts loading it; the old handle is dropped.
    void RequestInterstitial();
    /// Shows the interstitial when it has loaded; otherwise nothing.
    void show();
    void showii();

    /// Delay before the next banner request after a failed load (1 s, doubling, at most 60 s).
    float bannerRetryDelay() const { return retryDelay_; }
    /// True while a banner request is waiting for its back-off to end.
    bool bannerRetryPending() const { return retryAt_ >= 0; }

    // Calls through the shared instance that are safe with no ad manager in the run.
    static void requestInterstitialIfAny();
    static void showIfAny();
    static bool bannerLoaded();

    void awake() override;
    void start() override;
    void update() override;
    void onApplicationQuit() override;
    void onDestroy() override;

    GP_COMPONENT(adManager, b, i, testAd, ii, bannerView, adinstance, canShowBanner)

private:
    void requestBanner();
    void destroyAds();
    static constexpr float firstRetryDelay = 1.f;
    static constexpr float maxRetryDelay = 60.f;
    float retryDelay_ = firstRetryDelay;
    double retryAt_ = -1;  // real time of the pending retry, or -1
    bool duplicate_ = false;
    static gp::Ref<adManager> first_;  // the ad manager that owns the run (not rebound by copies)
};

/// Per-scene pacing: every fourth entry requests an interstitial and leaving shows it.
class adHandler : public gp::Component {
public:
    bool loadchkr = false;
    void start() override;
    void onDestroy() override;
    GP_COMPONENT(adHandler, loadchkr)
};

/// Back-key panel: shows `resPanl` while the back key is held.
class showResPanl : public gp::Component {
public:
    gp::Ref<gp::GameObject> resPanl;
    void awake() override;
    void update() override;
    GP_COMPONENT(showResPanl, resPanl)
};

/// Hides the panel its button sits in.
class hideResPanl : public gp::Component {
public:
    void start() override;
    void hide();
    GP_COMPONENT(hideResPanl)
};

}  // namespace ads
