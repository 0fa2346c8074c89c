// The advertising SDK seam: an ad network that makes banners and interstitials, and its backends.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace gp {

class Engine;

/// Options of an ad request; the game always sends the default request.
struct AdRequest {};

enum class AdSize { SmartBanner };  // full screen width, height chosen by the network
enum class AdPosition { Top, Bottom };

/// A banner view. It shows itself once loaded; exactly one of the two notices follows a load.
class BannerView {
public:
    virtual ~BannerView() = default;
    std::function<void()> onAdLoaded;
    std::function<void(const std::string& error)> onAdFailedToLoad;
    virtual void loadAd(const AdRequest& request) = 0;
    /// Removes the banner; later notices of its loads are dropped.
    virtual void destroy() = 0;
    virtual const std::string& adUnitId() const = 0;
};

/// A full-screen ad: loads in the background, reports readiness, covers the game when shown.
class InterstitialAd {
public:
    virtual ~InterstitialAd() = default;
    virtual void loadAd(const AdRequest& request) = 0;
    virtual bool isLoaded() const = 0;
    /// Shows the ad when loaded; the game is not paused and does not wait.
    virtual void show() = 0;
    virtual void destroy() = 0;
    virtual const std::string& adUnitId() const = 0;
};

/// The network itself (engine.service<AdNetwork>()). Notices arrive on the game thread.
class AdNetwork {
public:
    virtual ~AdNetwork() = default;
    virtual void initialize(std::function<void()> onComplete) = 0;
    virtual std::shared_ptr<BannerView> createBanner(const std::string& unitId, AdSize size,
                                                     AdPosition position) = 0;
    virtual std::shared_ptr<InterstitialAd> createInterstitial(const std::string& unitId) = 0;
};

/// Inspector views of ad handles: the unit id, or null.
std::string toJson(const std::shared_ptr<BannerView>& banner);
std::string toJson(const std::shared_ptr<InterstitialAd>& ad);

/// Headless default: a scripted network whose loads finish only when a test says so.
void installAdServices(Engine& engine);
/// The desktop app: the house ad network (simulated, drawn as engine objects).
void useHouseAds(Engine& engine);

}  // namespace gp
