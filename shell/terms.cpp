// Terms consent, the terms page button and the intro gate in front of the policy page.
#include "shell/terms.h"

#include "ads/ad_manager.h"
#include "platform/core/log.h"
#include "platform/core/prefs.h"
#include "shell/navigation.h"
#include "shell/settings.h"
#include "shell/webview/sample_web_view.h"

namespace shell {

namespace {
// Shared by both play buttons.
void accept(gp::Component& button, gp::Ref<gp::GameObject>& panel, gp::Ref<gp::Text>& warning,
            gp::Ref<gp::Toggle>& box) {
    if (!box || !box->isOn()) {
        if (warning) warning->gameObject()->setActive(true);
        return;
    }
    if (panel) panel->setActive(false);
    gp::Prefs::setInt("terms", 1);
    if (auto* parent = button.transform().parent()) parent->gameObject()->setActive(false);
}
}  // namespace

void play::onEnable() {
    attachToOwnButton(gameObject(), bindClick(this, &play::OnClicked), "play.OnClicked");
}

void play::OnClicked() {
    accept(*this, termspanel, umstagri, termstogl);
}

void playf30::onEnable() {
    attachToOwnButton(gameObject(), bindClick(this, &playf30::OnClicked), "playf30.OnClicked");
}

void playf30::start() {
    if (gp::Prefs::getInt("terms") == 1 && termspanel) termspanel->setActive(false);
}

void playf30::OnClicked() {
    accept(*this, termspanel, umstagri, termstogl);
}

void terms::onEnable() {
    attachToOwnButton(gameObject(), bindClick(this, &terms::OnClicked), "terms.OnClicked");
}

void terms::OnClicked() {
    openInBrowser(engine(), termsPageAddress);
}

void redirect::start() {
    startRoutine(loadmainmenu());
}

gp::Routine redirect::loadmainmenu() {
    float scale = 0;
    while (g && g->transform().localScale().x < 1) {
        scale += 0.01f;
        g->transform().setLocalScale(gp::vec3(scale));
        co_await gp::wait(0.01);
    }
    co_await gp::wait(4);
    if (button) button->setActive(true);
}

void redirect::update() {
    // With no ad manager in the run no banner ever loads, so the page stays hidden.
    if (!ads::adManager::bannerLoaded()) return;
    if (auto* c = transform().child(0)) c->gameObject()->setActive(true);
}

void redirect::destroyWebView() {
    if (auto* c = transform().child(0))
        if (auto* view = c->gameObject()->getComponent<SampleWebView>()) {
            view->DestoryWebView();
            return;
        }
    // The view's object may not have been shown yet; the wrapper is found by name anyway.
    if (auto* o = engine().find("WebViewObject")) engine().destroy(o);
}

void redirect::gomenu() {
    engine().loadScene("pmenu");
    destroyWebView();
}

void redirect::gomenul() {
    engine().loadScene("lmenu");
    destroyWebView();
}

}  // namespace shell
