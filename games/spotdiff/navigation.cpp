/*
 * Moves between scenes by name, by build index or at random. The components with a start() wire
 * their action to the button on their own object, while winr leaves its two methods to be called
 * from outside. reload and winr share the "scn" key: one writes it, the other reads it.
 */
#include "games/spotdiff/navigation.h"

#include <string>

#include "platform/core/log.h"
#include "platform/core/prefs.h"
#include "platform/core/random.h"
#include "platform/media/ui.h"

namespace games::spotdiff {

void reload::start() {
    gp::listenToOwnButton(this, &reload::Loadsin, "reload.Loadsin");
}

void reload::Loadsin() {
    gp::Prefs::setInt("scn", gp::SceneManager::activeSceneIndex());
    gp::SceneManager::loadScene(gp::SceneManager::activeSceneName());
}

void winr::reloadra() {
    gp::SceneManager::loadScene(gp::Prefs::getInt("scn"));
}

void winr::nextra() {
    // The upper bound is exclusive: 16 gives at most index 15.
    gp::SceneManager::loadScene(gp::Random::range(1, 16));
}

void skip::start() {
    gp::listenToOwnButton(this, &skip::loadRandmScn, "skip.loadRandmScn");
}

void skip::loadRandmScn() {
    gp::SceneManager::loadScene(gp::Random::range(1, 31));
}

void skipra::start() {
    // The button is optional here, because a tap on the collider reaches toMenu() through
    // onPointerDown().
    if (getComponent<gp::Button>()) gp::listenToOwnButton(this, &skipra::toMenu, "skipra.toMenu");
}

void skipra::onPointerDown() {
    toMenu();
}

void skipra::toMenu() {
    gp::SceneManager::loadScene("tmenu");
}

void kontisin::start() {
    gp::listenToOwnButton(this, &kontisin::whichScn, "kontisin.whichScn");
}

void kontisin::whichScn() {
    gp::SceneManager::loadScene(scn);
}

}  // namespace games::spotdiff
