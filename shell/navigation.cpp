// Scene navigation: load by name, reload, next, the start scene and the main menu.
#include "shell/navigation.h"

#include "ads/ad_manager.h"
#include "platform/core/prefs.h"
#include "platform/core/random.h"
#include "platform/media/ui.h"
#include "shell/loading.h"

namespace shell {

// Buttons and scene starts lead here to a scene load, by name or by build index. attachToOwnButton
// is the shared hook for components that sit on their own button; it returns false when the object
// is null or has no Button. Some loads first save a value, reset the time scale or show a panel.
// winPanlh1 leaves the load itself to loadingBar.
bool attachToOwnButton(gp::GameObject* o, std::function<void()> fn, const std::string& label) {
    auto* btn = o ? o->getComponent<gp::Button>() : nullptr;
    if (!btn) return false;
    btn->onClick.addListener(std::move(fn), label);
    return true;
}

void loadScene::start() {
    ads::adManager::requestInterstitialIfAny();
}

void loadScene::loadSceneWithName(const std::string& name) {
    engine().loadScene(name);
}

void loadScene::showInterstesialAd() {
    ads::adManager::showIfAny();
}

void loadSinName::LoadWithSceneName(const std::string& s) {
    engine().loadScene(s);
}

void loadSinName::loadwithFileName(const std::string& s) {
    // Saved before the load is requested, so the value is in place when "words" starts.
    gp::Prefs::setString("file", s);
    engine().loadScene("words");
}

void loadSinWithNameAndLoadingPanl::start() {
    attachToOwnButton(gameObject(), bindClick(this, &loadSinWithNameAndLoadingPanl::LoadScene),
                      "loadSinWithNameAndLoadingPanl.LoadScene");
}

void loadSinWithNameAndLoadingPanl::LoadScene() {
    if (ifLoadingPanl) ifLoadingPanl->setActive(true);
    engine().loadScene(sceneName);
}

void ChngSin::ChangeScene(const std::string& sceneName) {
    engine().setTimeScale(1);
    engine().loadScene(sceneName);
}

void reloadThis::start() {
    // Only a draw of 9 sets the flag; other draws leave the stored value as it was and do not
    // clear it.
    if (gp::Random::range(0, 10) == 9) gp::Prefs::setInt("showad", 1);
    attachToOwnButton(gameObject(), bindClick(this, &reloadThis::clkd), "reloadThis.clkd");
}

void reloadThis::clkd() {
    engine().loadScene(engine().activeSceneIndex());
}

void loadImages::start() {
    if (engine().activeSceneName() == "subsubmenu")
        engine().loadScene("submenu");
    else
        engine().loadScene("menu");
}

void winPanlh1::loadMainMenu() {
    runBar(1);
}

void winPanlh1::loadNextScene() {
    // Build order decides what comes next: from index 4 this loads 5.
    runBar(engine().activeSceneIndex() + 1);
}

void winPanlh1::runBar(int target) {
    int n = transform().childCount();
    // With no children, the lookup below would ask for child -1.
    if (n == 0) return;
    gp::GameObject* last = transform().child(n - 1)->gameObject();
    last->setActive(true);
    // If the last child has no loadingPanl it is still shown, but no load follows.
    if (auto* panel = last->getComponent<loadingPanl>()) startRoutine(panel->loadingBar(target));
}

}  // namespace shell
