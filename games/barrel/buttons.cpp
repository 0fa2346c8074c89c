// Barrel hit navigation buttons: each wires itself to the button on its own object when it starts.
#include "games/barrel/buttons.h"

#include "platform/log.h"
#include "platform/store.h"
#include "platform/ui.h"

namespace barrel {

namespace {
// A button component placed on an object without a button does nothing, but says so once.
template <class T>
void wire(T* self, const char* label) {
    auto* button = self->template getComponent<gp::Button>();
    if (!button) {
        gp::Log::info(std::string(self->typeName()) + ": no button on " + self->gameObject()->name);
        return;
    }
    gp::Ref<T> me = self;
    button->onClick.addListener(
        [me] {
            if (me) me->onClick();
        },
        label);
}

void markLevelDone() {
    gp::Prefs::setInt(gp::SceneManager::activeSceneName(), 1);
}
}  // namespace

void lvlBtnBarrelHit::start() {
    wire(this, "lvlBtnBarrelHit.onClick");
}
void lvlBtnBarrelHit::onClick() {
    gp::SceneManager::loadScene(scnIniString + std::to_string(transform().siblingIndex() + 1));
}

void menuBarrelHit::start() {
    markLevelDone();
    wire(this, "menuBarrelHit.onClick");
}
void menuBarrelHit::onClick() {
    gp::SceneManager::loadScene(sceneName);
}

void nextBarrelHit::start() {
    markLevelDone();
    wire(this, "nextBarrelHit.onClick");
}
void nextBarrelHit::onClick() {
    gp::SceneManager::loadScene(gp::SceneManager::activeSceneIndex() + 1);
}

void onClickBarrelHit::start() {
    wire(this, "onClickBarrelHit.onClick");
}
void onClickBarrelHit::onClick() {
    gp::SceneManager::loadScene(sin);
}

void reloadBarrelHit::start() {
    wire(this, "reloadBarrelHit.onClick");
}
void reloadBarrelHit::onClick() {
    gp::SceneManager::loadScene(gp::SceneManager::activeSceneIndex());
}

}  // namespace barrel
