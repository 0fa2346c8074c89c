#include "games/spotdiff/navigation.h"

#include <string>

#include "platform/log.h"
#include "platform/random.h"
#include "platform/store.h"
#include "platform/ui.h"

namespace games::spotdiff {

namespace {

// Adds `handler` to the button on the component's own object.
template <class T>
void wire(T* self, void (T::*handler)(), const char* label) {
    auto* button = self->template getComponent<gp::Button>();
    if (!button) {
        gp::Log::info(std::string(self->typeName()) + ": no button on " + self->gameObject()->name);
        return;
    }
    gp::Ref<T> me = self;
    button->onClick.addListener(
        [me, handler] {
            if (me) (me.get()->*handler)();
        },
        label);
}

}  // namespace

void reload::start() {
    wire(this, &reload::Loadsin, "reload.Loadsin");
}

void reload::Loadsin() {
    gp::Prefs::setInt("scn", gp::SceneManager::activeSceneIndex());
    gp::SceneManager::loadScene(gp::SceneManager::activeSceneName());
}

void winr::reloadra() {
    gp::SceneManager::loadScene(gp::Prefs::getInt("scn"));
}

void winr::nextra() {
    gp::SceneManager::loadScene(gp::Random::range(1, 16));
}

void skip::start() {
    wire(this, &skip::loadRandmScn, "skip.loadRandmScn");
}

void skip::loadRandmScn() {
    gp::SceneManager::loadScene(gp::Random::range(1, 31));
}

void skipra::start() {
    if (getComponent<gp::Button>()) wire(this, &skipra::toMenu, "skipra.toMenu");
}

void skipra::onPointerDown() {
    toMenu();
}

void skipra::toMenu() {
    gp::SceneManager::loadScene("tmenu");
}

void kontisin::start() {
    wire(this, &kontisin::whichScn, "kontisin.whichScn");
}

void kontisin::whichScn() {
    gp::SceneManager::loadScene(scn);
}

}  // namespace games::spotdiff
