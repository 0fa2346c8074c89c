// Exit buttons, the back-key confirm dialog and link buttons.
#include "shell/dialogs.h"

#include "platform/core/input.h"
#include "platform/media/ui.h"
#include "platform/services/app_services.h"
#include "shell/loading.h"
#include "shell/navigation.h"
#include "shell/settings.h"

namespace shell {

// Key presses and clicks end here in shown or hidden children, a scene load, a quit or an opened
// link. The four button components pass a handler from bindClick to attachToOwnButton. rusure
// instead polls Escape every update and finds its parts by child position, so reordering those
// children changes what it shows and hides.
gp::Ref<rusure> rusure::rusureinstance;

namespace {
gp::GameObject* childObject(gp::Component& c, int i) {
    auto* t = c.transform().child(i);
    return t ? t->gameObject() : nullptr;
}
}  // namespace

void rusure::awake() {
    rusureinstance = this;
}

void rusure::update() {
    if (!gp::input().keyDown(gp::Key::Escape)) return;
    // The same key opens and closes the dialog, depending on whether it is showing now.
    if (auto* d = childObject(*this, 0)) d->setActive(!d->activeInHierarchy());
}

void rusure::showrusure() {
    if (auto* d = childObject(*this, 0)) d->setActive(true);
}

void rusure::hideRuSure() {
    if (auto* d = childObject(*this, 0)) d->setActive(false);
}

void rusure::mainmenu() {
    if (auto* d = childObject(*this, 0)) d->setActive(false);
    if (auto* o = childObject(*this, 1)) o->setActive(false);
    auto* panelObj = childObject(*this, 2);
    // Children 0 and 1 are already hidden here, so without a child 2 the dialog closes and nothing
    // loads.
    if (!panelObj) return;
    panelObj->setActive(true);
    // The 1 is the build index that loadingBar loads once its count reaches 100.
    if (auto* panel = panelObj->getComponent<loadingPanl>()) startRoutine(panel->loadingBar(1));
}

void exit30::onEnable() {
    attachToOwnButton(gameObject(), bindClick(this, &exit30::OnClicked), "exit30.OnClicked");
}

void exit30::OnClicked() {
    gp::AppServices::of(engine()).quit();
}

void exitf30::start() {
    attachToOwnButton(gameObject(), bindClick(this, &exitf30::quit), "exitf30.quit");
}

void exitf30::quit() {
    engine().loadScene(0);
}

void openUrl::start() {
    attachToOwnButton(gameObject(), bindClick(this, &openUrl::clkMe), "openUrl.clkMe");
}

void openUrl::clkMe() {
    openInBrowser(engine(), url);
}

void mgames::onEnable() {
    attachToOwnButton(gameObject(), bindClick(this, &mgames::OnClk), "mgames.OnClk");
}

void mgames::OnClk() {
    openInBrowser(engine(), url);
}

}  // namespace shell
