// House ads: a banner strip and a full-screen interstitial made of interface objects.
#include "platform/services/ads_house.h"

#include "platform/core/log.h"
#include "platform/media/render_data.h"
#include "platform/media/ui.h"
#include "platform/services/app_services.h"

namespace gp {
namespace {

// Turns every ad load into a timed entry in one queue and builds the ad's objects once the load
// has ended. loadAd hands schedule a callback, and a later frameUpdate runs it with the network
// state of that frame. A banner then builds its strip and notifies the game, while an interstitial
// only marks itself loaded and waits for show. Queue entries and callbacks hold weak handles, so
// dropping an ad cancels its pending loads. Loads end only while the network is registered as a
// frame service, which useHouseAds does.
GameObject* uiElement(Engine& e, const std::string& name, Transform* parent, vec2 anchorMin,
                      vec2 anchorMax, vec2 pivot, vec2 size, vec2 pos) {
    GameObject* o = e.createObject(name, parent);
    auto* r = o->addComponent<UiRect>();
    r->anchorMin = anchorMin;
    r->anchorMax = anchorMax;
    r->pivot = pivot;
    r->sizeDelta = size;
    r->setAnchoredPosition(pos);
    return o;
}

// The label stretches over its parent, so callers size and place text through the uiElement they
// pass as parent.
Text* uiText(Engine& e, const std::string& name, Transform* parent, const std::string& text,
             int size, Color color, bool bold) {
    GameObject* o = e.createObject(name, parent);
    o->addComponent<UiRect>()->stretch();
    auto* t = o->addComponent<Text>();
    t->text = text;
    t->fontSize = size;
    t->color = color;
    t->bold = bold;
    return t;
}

GameObject* adCanvas(Engine& e, const std::string& name, int order) {
    GameObject* root = e.createObject(name);
    root->addComponent<Canvas>()->sortingOrder = order;
    // Ads belong to the run like the ad manager: they stay over other packs too.
    e.keepAcrossPacks(root);
    return root;
}

// Must be owned by a shared_ptr, since loadAd calls shared_from_this. It keeps a plain reference
// to the network, which has to outlive it.
class HouseBanner : public BannerView, public std::enable_shared_from_this<HouseBanner> {
public:
    HouseBanner(HouseAdNetwork& n, std::string unit) : network_(n), unit_(std::move(unit)) {}
    void loadAd(const AdRequest&) override {
        if (destroyed_) return;
        std::weak_ptr<HouseBanner> self = shared_from_this();
        // Each call queues its own entry, so two calls made before the first ends give two
        // notices.
        network_.schedule(shared_from_this(), [self](bool ok) {
            if (auto b = self.lock()) b->finished(ok);
        });
    }
    void destroy() override {
        // The flag stays set for good: a queued load that comes due later reaches finished and
        // stops there, with no strip and no notice.
        destroyed_ = true;
        if (view_) network_.engine().destroy(view_.get());
        view_.reset();
    }
    const std::string& adUnitId() const override { return unit_; }

private:
    void finished(bool ok) {
        if (destroyed_) return;
        // A failed reload leaves the strip of an earlier load on screen.
        if (!ok) {
            if (onAdFailedToLoad) onAdFailedToLoad("Network error");
            return;
        }
        // A reload keeps the existing strip. The strip is in place before onAdLoaded runs, so a
        // handler that calls destroy removes it.
        if (!view_) build();
        if (onAdLoaded) onAdLoaded();
    }
    void build() {
        Engine& e = network_.engine();
        GameObject* root = adCanvas(e, "HouseBanner", HouseAdNetwork::sortingOrder);
        GameObject* strip = uiElement(e, "HouseAdStrip", &root->transform(), {0, 1}, {1, 1},
                                      {0.5f, 1}, {0, 150}, {0, 0});
        strip->addComponent<Image>()->color = Color::hex(0x1F3A5F);
        GameObject* badge = uiElement(e, "HouseAdBadge", &strip->transform(), {0, 0.5f}, {0, 0.5f},
                                      {0, 0.5f}, {96, 56}, {24, 0});
        auto* bi = badge->addComponent<Image>();
        bi->sprite = Sprite::roundedRect(96, 56, 12);
        bi->color = Color::hex(0xF2B134);
        uiText(e, "HouseAdLabel", &badge->transform(), "AD", 34, Color::hex(0x1F3A5F), true);
        // Leaves room for the badge, which spans x 24 to 120. With the size taken relative to the
        // strip, 160 less width insets both sides by 80, and the shift of 60 makes that 140 on the
        // left and 20 on the right.
        GameObject* line = uiElement(e, "HouseAdLine", &strip->transform(), {0, 0}, {1, 1},
                                     {0.5f, 0.5f}, {-160, 0}, {60, 0});
        uiText(e, "HouseAdText", &line->transform(), "gamepack: new puzzles every week!", 40,
               Color::white(), true);
        view_ = root;
    }
    HouseAdNetwork& network_;
    std::string unit_;
    Ref<GameObject> view_;
    bool destroyed_ = false;
};

// loaded_ holds from a successful load until the next loadAd, destroy or accepted show. view_
// refers to the objects of the current showing and is filled only by build.
class HouseInterstitial : public InterstitialAd,
                          public std::enable_shared_from_this<HouseInterstitial> {
public:
    HouseInterstitial(HouseAdNetwork& n, std::string unit) : network_(n), unit_(std::move(unit)) {}
    void loadAd(const AdRequest&) override {
        if (destroyed_) return;
        loaded_ = false;
        std::weak_ptr<HouseInterstitial> self = shared_from_this();
        network_.schedule(shared_from_this(), [self](bool ok) {
            // The destroyed check keeps a load that ends after destroy from making the ad ready
            // again.
            if (auto ad = self.lock()) ad->loaded_ = ok && !ad->destroyed_;
        });
    }
    bool isLoaded() const override { return loaded_; }
    void show() override {
        // A call made while an earlier showing is still up returns before loaded_ is cleared, so a
        // newly loaded ad is kept for a later show.
        if (!loaded_ || destroyed_ || view_) return;
        loaded_ = false;  // one showing per load, like a real network
        build();
    }
    void destroy() override {
        destroyed_ = true;
        loaded_ = false;
        if (view_) network_.engine().destroy(view_.get());
        view_.reset();
    }
    const std::string& adUnitId() const override { return unit_; }

private:
    void build() {
        Engine& e = network_.engine();
        // Order 1001, one above the banner's 1000, so the full-screen ad covers a banner that is
        // already up.
        GameObject* root = adCanvas(e, "HouseInterstitial", HouseAdNetwork::sortingOrder + 1);
        // The backdrop is a button with no action so taps do not reach the game below.
        GameObject* back = e.createObject("HouseAdBackdrop", &root->transform());
        back->addComponent<UiRect>()->stretch();
        back->addComponent<Image>()->color = Color{0.05f, 0.07f, 0.12f, 0.96f};
        back->addComponent<Button>()->normalColor = Color::white();
        GameObject* card = uiElement(e, "HouseAdCard", &back->transform(), {0.5f, 0.5f},
                                     {0.5f, 0.5f}, {0.5f, 0.5f}, {900, 1100}, {0, 0});
        auto* ci = card->addComponent<Image>();
        // Half of 900 by 1100 on both axes, so stretching keeps the proportions.
        ci->sprite = Sprite::roundedRect(450, 550, 20);  // stretched to the card
        ci->color = Color::hex(0xF7F3E8);
        GameObject* title = uiElement(e, "HouseAdTitle", &card->transform(), {0.5f, 1}, {0.5f, 1},
                                      {0.5f, 1}, {820, 200}, {0, -120});
        uiText(e, "HouseAdText", &title->transform(), "gamepack", 120, Color::hex(0x1F3A5F), true);
        GameObject* body = uiElement(e, "HouseAdBody", &card->transform(), {0.5f, 0.5f},
                                     {0.5f, 0.5f}, {0.5f, 0.5f}, {800, 400}, {0, 0});
        uiText(e, "HouseAdText", &body->transform(),
               "Pipes, 2048, barrels and more.\nAll in one pack, all free.", 56,
               Color::hex(0x333A45), false);
        GameObject* tag = uiElement(e, "HouseAdTag", &card->transform(), {0.5f, 0}, {0.5f, 0},
                                    {0.5f, 0}, {300, 80}, {0, 60});
        uiText(e, "HouseAdText", &tag->transform(), "Advertisement", 36, Color::hex(0x8A8F99),
               false);
        GameObject* close = uiElement(e, "HouseAdClose", &back->transform(), {1, 1}, {1, 1}, {1, 1},
                                      {240, 120}, {-40, -200});
        auto* cim = close->addComponent<Image>();
        cim->sprite = Sprite::roundedRect(240, 120, 30);
        cim->color = Color::hex(0xE0E0E0);
        uiText(e, "HouseAdText", &close->transform(), "Close X", 44, Color::hex(0x1F1F1F), true);
        auto* btn = close->addComponent<Button>();
        // The close action captures the root and the engine, not this: the game may drop its ad
        // handle while the ad is on screen, and the button must still work.
        Ref<GameObject> rootRef = root;
        Engine* engine = &e;
        btn->onClick.addListener(
            [rootRef, engine] {
                if (rootRef) engine->destroy(rootRef.get());
            },
            "close");
        view_ = root;
    }
    HouseAdNetwork& network_;
    std::string unit_;
    Ref<GameObject> view_;
    bool loaded_ = false;
    bool destroyed_ = false;
};

}  // namespace

HouseAdNetwork::HouseAdNetwork(Engine& engine) : engine_(engine) {}

HouseAdNetwork::~HouseAdNetwork() = default;

// Completes at once: onComplete runs before this call returns, so the caller must be ready for it
// beforehand.
void HouseAdNetwork::initialize(std::function<void()> onComplete) {
    if (onComplete) onComplete();
}

// Size and position are ignored, as build has a single layout for the strip.
std::shared_ptr<BannerView> HouseAdNetwork::createBanner(const std::string& unitId, AdSize,
                                                         AdPosition) {
    return std::make_shared<HouseBanner>(*this, unitId);
}

std::shared_ptr<InterstitialAd> HouseAdNetwork::createInterstitial(const std::string& unitId) {
    return std::make_shared<HouseInterstitial>(*this, unitId);
}

// Without an AppServices service the network counts as unreachable, and loads fail.
bool HouseAdNetwork::reachable() const {
    auto* app = engine_.service<AppServices>();
    return app && app->networkReachable();
}

void HouseAdNetwork::schedule(const std::shared_ptr<void>& ad, std::function<void(bool)> finish) {
    // With the default latency, a load started at 10.0 s is due at 10.6 s and ends in the first
    // frame at or after that time.
    loads_.push_back({ad, engine_.realtime() + latencySeconds, std::move(finish)});
}

void HouseAdNetwork::frameUpdate(Engine& engine) {
    if (loads_.empty()) return;
    std::vector<Load> due;
    for (auto it = loads_.begin(); it != loads_.end();) {
        if (it->ad.expired()) {
            it = loads_.erase(it);
        } else if (engine.realtime() >= it->at) {
            // Due loads leave the queue before any callback runs. A notice handler may call
            // loadAd, which appends to loads_ and would invalidate the iterator of this loop.
            due.push_back(std::move(*it));
            it = loads_.erase(it);
        } else {
            ++it;
        }
    }
    // Read when loads end, not when they start: a connection lost during the wait fails the load.
    // All loads due in this frame share the result.
    bool ok = reachable();
    // A handler may drop another ad of this batch; that ad's callback then finds its weak handle
    // empty and does nothing.
    for (auto& l : due) l.finish(ok);
}

void useHouseAds(Engine& engine) {
    auto net = std::make_shared<HouseAdNetwork>(engine);
    engine.addFrameService(net.get());
    // The previous network (if any) stays registered as a frame service only when it is one;
    // the scripted default is not.
    engine.setService<AdNetwork>(net);
    // Same object under a second key, so code that needs house-only members such as latencySeconds
    // can reach it.
    engine.setService<HouseAdNetwork>(net);
}

// For unit "u1" the quoted text is "banner u1"; a null handle gives the bare word null, without
// quotes.
std::string toJson(const std::shared_ptr<BannerView>& banner) {
    return banner ? jsonQuote("banner " + banner->adUnitId()) : "null";
}

std::string toJson(const std::shared_ptr<InterstitialAd>& ad) {
    return ad ? jsonQuote("interstitial " + ad->adUnitId()) : "null";
}

}  // namespace gp
