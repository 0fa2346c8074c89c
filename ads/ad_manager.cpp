// The ad manager: one per run, persistent, owning the banner and the current interstitial.
#include "ads/ad_manager.h"

#include <algorithm>

#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/core/prefs.h"
#include "platform/media/ui.h"

namespace ads {

using namespace gp;

Ref<adManager> adManager::adinstance;
Ref<adManager> adManager::first_;

namespace {
AdNetwork* network(Engine& e) {
    return e.service<AdNetwork>();
}
}  // namespace

void adManager::awake() {
    // Loading the first scene again makes another ad manager; the one that owns the run stays,
    // so the pacing counter and the banner are not reset halfway through.
    if (first_ && first_.get() != this) {
        duplicate_ = true;
        adinstance = first_.get();  // a template copy may have pointed it at the newcomer
        Log::info("adManager: one is already running; the new one is removed");
        engine().destroy(gameObject());
        return;
    }
    first_ = this;
    adinstance = this;
    // The one object that outlives scene loads, and pack switches too.
    engine().keepAcrossPacks(gameObject());
}

void adManager::start() {
    if (duplicate_) return;
    Prefs::setInt("iicount", 1);
    if (auto* net = network(engine()))
        net->initialize([] {});
    else
        Log::error("adManager: no ad network; no ads will show");
    canShowBanner = false;
    requestBanner();
    RequestInterstitial();
}

void adManager::requestBanner() {
    retryAt_ = -1;
    if (bannerView) {
        bannerView->destroy();
        bannerView.reset();
    }
    auto* net = network(engine());
    if (!net) return;
    bannerView = net->createBanner(testAd ? adconfig::testBannerUnit : b, AdSize::SmartBanner,
                                   AdPosition::Top);
    if (!bannerView) return;
    Ref<adManager> self = this;
    BannerView* view = bannerView.get();
    bannerView->onAdLoaded = [self, view] {
        if (!self || self->bannerView.get() != view) return;
        self->canShowBanner = true;
        self->retryDelay_ = firstRetryDelay;
    };
    bannerView->onAdFailedToLoad = [self, view](const std::string& error) {
        if (!self || self->bannerView.get() != view) return;
        // Retry later, not at once: with no network an immediate retry is a request a frame.
        Log::info("adManager: banner failed to load (" + error + "), retry in " +
                  std::to_string(static_cast<int>(self->retryDelay_)) + " s");
        self->retryAt_ = self->engine().realtime() + self->retryDelay_;
        self->retryDelay_ = std::min(self->retryDelay_ * 2, maxRetryDelay);
    };
    bannerView->loadAd(AdRequest{});
}

void adManager::update() {
    if (retryAt_ >= 0 && engine().realtime() >= retryAt_) requestBanner();
}

void adManager::RequestInterstitial() {
    auto* net = network(engine());
    if (!net) return;
    ii = net->createInterstitial(testAd ? adconfig::testInterstitialUnit : i);
    if (ii) ii->loadAd(AdRequest{});
}

void adManager::show() {
    if (ii && ii->isLoaded()) ii->show();
}

void adManager::showii() {
    show();
}

void adManager::destroyAds() {
    if (bannerView) bannerView->destroy();
    bannerView.reset();
    if (ii) ii->destroy();
    ii.reset();
    retryAt_ = -1;
}

void adManager::onApplicationQuit() {
    if (!duplicate_) destroyAds();
}

void adManager::onDestroy() {
    // The handles go with the component; the network's own objects are left to its teardown.
    retryAt_ = -1;
}

void adManager::requestInterstitialIfAny() {
    if (auto* m = adinstance.get()) m->RequestInterstitial();
}

void adManager::showIfAny() {
    if (auto* m = adinstance.get()) m->show();
}

bool adManager::bannerLoaded() {
    auto* m = adinstance.get();
    return m && m->canShowBanner;
}

// ---- pacing and the back-key panel ----

void adHandler::start() {
    if (loadchkr) {
        adManager::requestInterstitialIfAny();
        return;
    }
    int n = Prefs::getInt("adcount") + 1;
    Prefs::setInt("adcount", n);
    if (n < 4) return;
    Prefs::setInt("adcount", 0);
    adManager::requestInterstitialIfAny();
}

void adHandler::onDestroy() {
    if (loadchkr || Prefs::getInt("adcount") == 0) {
        if (auto* m = adManager::adinstance.get()) m->showii();
    }
}

void showResPanl::awake() {
    Prefs::setInt("showad", 1);
}

void showResPanl::update() {
    if (resPanl && input().key(Key::Escape) && !resPanl->activeInHierarchy())
        resPanl->setActive(true);
}

void hideResPanl::start() {
    if (auto* btn = getComponent<Button>()) {
        Ref<hideResPanl> self = this;
        btn->onClick.addListener(
            [self] {
                if (self) self->hide();
            },
            "hideResPanl.hide");
    }
}

void hideResPanl::hide() {
    if (auto* p = transform().parent()) p->gameObject()->setActive(false);
}

}  // namespace ads
