// The desktop ad network: simulated house ads drawn as ordinary engine objects over the game.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/scene.h"
#include "platform/services/ads.h"

namespace gp {

/// Loads finish `latencySeconds` of real time after they start: they succeed while the app's
/// network is reachable and fail when it is not. The banner is a strip at the top of the screen;
/// the interstitial covers the screen until its close button is pressed.
class HouseAdNetwork : public AdNetwork, public FrameService {
public:
    explicit HouseAdNetwork(Engine& engine);
    ~HouseAdNetwork() override;

    float latencySeconds = 0.6f;
    /// Canvas sorting order of the ads: above every scene's interface.
    static constexpr int sortingOrder = 1000;

    void initialize(std::function<void()> onComplete) override;
    std::shared_ptr<BannerView> createBanner(const std::string& unitId, AdSize size,
                                             AdPosition position) override;
    std::shared_ptr<InterstitialAd> createInterstitial(const std::string& unitId) override;
    void frameUpdate(Engine& engine) override;

    bool reachable() const;
    Engine& engine() { return engine_; }

    struct Load {
        std::weak_ptr<void> ad;
        double at = 0;
        std::function<void(bool ok)> finish;
    };
    void schedule(const std::shared_ptr<void>& ad, std::function<void(bool)> finish);

private:
    Engine& engine_;
    std::vector<Load> loads_;
};

}  // namespace gp
