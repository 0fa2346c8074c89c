// Terms consent, the terms page button and the intro gate in front of the policy page.
#include "shell/terms.h"

#include "ads/ad_manager.h"
#include "platform/core/log.h"
#include "platform/core/prefs.h"
#include "platform/services/app_services.h"
#include "shell/navigation.h"
#include "shell/settings.h"
#include "shell/webview/sample_web_view.h"
#include "shell/webview/web_view_object.h"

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

// A warning about the box has done its work once the box is ticked.
void dropWarningOnceTicked(gp::Ref<gp::Text>& warning, gp::Ref<gp::Toggle>& box) {
    if (warning && box && box->isOn() && warning->gameObject()->activeSelf())
        warning->gameObject()->setActive(false);
}
}  // namespace

void play::onEnable() {
    attachToOwnButton(gameObject(), bindClick(this, &play::OnClicked), "play.OnClicked");
}

void play::update() {
    dropWarningOnceTicked(umstagri, termstogl);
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

void playf30::update() {
    dropWarningOnceTicked(umstagri, termstogl);
}

void playf30::OnClicked() {
    accept(*this, termspanel, umstagri, termstogl);
}

void terms::onEnable() {
    attachToOwnButton(gameObject(), bindClick(this, &terms::OnClicked), "terms.OnClicked");
}

void terms::OnClicked() {
    if (!page) {
        openInBrowser(engine(), termsPageAddress);
        return;
    }
    page->setActive(true);
    if (address) address->text = termsPageAddress;
    if (note) note->text = "";
    if (view_) return;  // already showing
    gp::GameObject* holder = engine().createObject("TermsWebView");
    auto* view = holder->addComponent<WebViewObject>();
    if (!view->IsWebViewAvailable()) {
        engine().destroy(holder);
        gp::Log::info("Web view unavailable: the terms page goes to the system browser");
        openInBrowser(engine(), termsPageAddress);
        return;
    }
    view_ = holder;
    // This view stays on the terms page; a link on it leaves for the browser.
    view->allowedAddress = termsPageAddress;
    gp::Ref<gp::Text> line = note;
    view->Init({}, false, "", StringCallback{[line](const std::string& error) {
                   gp::Log::info("CallOnError[" + error + "]");
                   if (line) line->text = "The page did not load: " + error;
               }});
    view->SetMargins(kViewSide, kViewTop, kViewSide, kViewBottom, false);
    view->SetVisibility(true);
    view->LoadURL(termsPageAddress);
}

void terms::copyAddress() {
    const bool copied = gp::AppServices::of(engine()).setClipboardText(termsPageAddress);
    if (note)
        note->text = copied ? "Copied. Paste it into your browser's address bar."
                            : "Could not copy: please type the address into your browser.";
}

void terms::closePage() {
    if (view_) engine().destroy(view_.get());
    view_ = nullptr;
    if (page) page->setActive(false);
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
