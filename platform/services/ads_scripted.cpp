// The scripted ad network used by tests and headless runs.
#include "platform/services/ads_scripted.h"

#include <algorithm>

#include "platform/scene.h"

namespace gp {

// Replaces real loading with a state per ad that moves only when told to. loadAd sets Loading and
// returns; the ad stays there until a test calls finishBanner or finishInterstitial, which scan
// for a loading ad. Ads append to the network's shared call log through a raw back pointer, so the
// network must outlive them. Destroyed is final: later loads are ignored and not logged.
void ScriptedAdNetwork::Banner::loadAd(const AdRequest&) {
    if (state == State::Destroyed) return;
    state = State::Loading;
    network->calls.push_back("loadBanner");
}

void ScriptedAdNetwork::Banner::destroy() {
    state = State::Destroyed;
    network->calls.push_back("destroyBanner");
}

void ScriptedAdNetwork::Interstitial::loadAd(const AdRequest&) {
    if (state == State::Destroyed) return;
    state = State::Loading;
    network->calls.push_back("loadInterstitial");
}

void ScriptedAdNetwork::Interstitial::show() {
    // Logged even when the ad is not ready, so the log counts attempts while shown counts real
    // showings.
    network->calls.push_back("showInterstitial");
    if (state != State::Loaded) return;
    ++shown;
}

void ScriptedAdNetwork::Interstitial::destroy() {
    state = State::Destroyed;
    network->calls.push_back("destroyInterstitial");
}

void ScriptedAdNetwork::initialize(std::function<void()> onComplete) {
    ++initialized;
    calls.push_back("initialize");
    if (onComplete) onComplete();
}

std::shared_ptr<BannerView> ScriptedAdNetwork::createBanner(const std::string& unitId, AdSize size,
                                                            AdPosition position) {
    auto b = std::make_shared<Banner>();
    b->unit = unitId;
    b->size = size;
    b->position = position;
    b->network = this;
    // The list shares ownership, so tests can still inspect a banner the game has dropped.
    banners.push_back(b);
    calls.push_back("createBanner " + unitId);
    return b;
}

std::shared_ptr<InterstitialAd> ScriptedAdNetwork::createInterstitial(const std::string& unitId) {
    auto ad = std::make_shared<Interstitial>();
    ad->unit = unitId;
    ad->network = this;
    interstitials.push_back(ad);
    calls.push_back("createInterstitial " + unitId);
    return ad;
}

bool ScriptedAdNetwork::finishBanner(bool ok, const std::string& error) {
    // Newest means last created, not last loaded: with A and B both loading, B ends first even if
    // A was reloaded later.
    for (auto it = banners.rbegin(); it != banners.rend(); ++it) {
        auto b = *it;  // keep it alive: the handler may destroy and drop it
        if (b->state != State::Loading) continue;
        // Set before the handler runs, so a handler that calls loadAd leaves the banner in Loading
        // for the next finishBanner.
        b->state = ok ? State::Loaded : State::Failed;
        if (ok && b->onAdLoaded) b->onAdLoaded();
        if (!ok && b->onAdFailedToLoad) b->onAdFailedToLoad(error);
        return true;
    }
    return false;
}

bool ScriptedAdNetwork::finishInterstitial(bool ok) {
    for (auto it = interstitials.rbegin(); it != interstitials.rend(); ++it) {
        if ((*it)->state != State::Loading) continue;
        (*it)->state = ok ? State::Loaded : State::Failed;
        return true;
    }
    return false;
}

int ScriptedAdNetwork::count(const std::string& call) const {
    return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const std::string& c) {
        // Matches the whole entry or the call name before a space: "createBanner" counts
        // "createBanner u1", but "create" does not.
        return c == call || c.rfind(call + " ", 0) == 0;
    }));
}

int ScriptedAdNetwork::interstitialsShown() const {
    int n = 0;
    for (auto& ad : interstitials) n += ad->shown;
    return n;
}

}  // namespace gp

namespace gp {

void installAdServices(Engine& engine) {
    // A network installed earlier, such as the one from useHouseAds, is kept.
    if (engine.service<AdNetwork>()) return;
    auto net = std::make_shared<ScriptedAdNetwork>();
    engine.setService<AdNetwork>(net);
    engine.setService<ScriptedAdNetwork>(net);
}

}  // namespace gp
