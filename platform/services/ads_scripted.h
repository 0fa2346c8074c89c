// Test backend of the ad network: records every call; the test decides when and how loads end.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/services/ads.h"

namespace gp {

class ScriptedAdNetwork : public AdNetwork {
public:
    enum class State { Created, Loading, Loaded, Failed, Destroyed };

    struct Banner : BannerView {
        std::string unit;
        AdSize size = AdSize::SmartBanner;
        AdPosition position = AdPosition::Top;
        State state = State::Created;
        ScriptedAdNetwork* network = nullptr;
        void loadAd(const AdRequest&) override;
        void destroy() override;
        const std::string& adUnitId() const override { return unit; }
    };
    struct Interstitial : InterstitialAd {
        std::string unit;
        State state = State::Created;
        int shown = 0;
        ScriptedAdNetwork* network = nullptr;
        void loadAd(const AdRequest&) override;
        bool isLoaded() const override { return state == State::Loaded; }
        void show() override;
        void destroy() override;
        const std::string& adUnitId() const override { return unit; }
    };

    void initialize(std::function<void()> onComplete) override;
    std::shared_ptr<BannerView> createBanner(const std::string& unitId, AdSize size,
                                             AdPosition position) override;
    std::shared_ptr<InterstitialAd> createInterstitial(const std::string& unitId) override;

    /// Ends the load of the newest loading banner; false when none is loading.
    bool finishBanner(bool ok, const std::string& error = "No fill");
    /// Ends the load of the newest loading interstitial; false when none is loading.
    bool finishInterstitial(bool ok);

    /// Every call in order: "initialize", "createBanner <unit>", "loadBanner", "destroyBanner",
    /// "createInterstitial <unit>", "loadInterstitial", "showInterstitial", "destroyInterstitial".
    std::vector<std::string> calls;
    std::vector<std::shared_ptr<Banner>> banners;
    std::vector<std::shared_ptr<Interstitial>> interstitials;
    int initialized = 0;
    int count(const std::string& call) const;
    int interstitialsShown() const;
};

}  // namespace gp
