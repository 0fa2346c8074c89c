// Barrel hit navigation buttons: each wires itself to the button on its own object when it starts.
#include "games/barrel/buttons.h"

#include "platform/core/log.h"
#include "platform/core/prefs.h"
#include "platform/media/ui.h"

namespace games::barrel {

namespace {
// Turns button clicks into scene loads, each component hooking its own onClick in start. The menu
// and next buttons also save 1 under the active scene's name as they start, so progress is kept
// even if neither is clicked. barrelNumber reads such keys as prefix plus number, so level scenes
// must be named that way to be coloured.
void markLevelDone() {
    gp::Prefs::setInt(gp::SceneManager::activeSceneName(), 1);
}
}  // namespace

void lvlBtnBarrelHit::start() {
    gp::listenToOwnButton(this, &lvlBtnBarrelHit::onClick, "lvlBtnBarrelHit.onClick");
}
void lvlBtnBarrelHit::onClick() {
    // siblingIndex counts from 0: the third sibling with prefix "b" loads "b3", so reordering the
    // buttons changes their levels.
    gp::SceneManager::loadScene(scnIniString + std::to_string(transform().siblingIndex() + 1));
}

void menuBarrelHit::start() {
    markLevelDone();
    gp::listenToOwnButton(this, &menuBarrelHit::onClick, "menuBarrelHit.onClick");
}
void menuBarrelHit::onClick() {
    gp::SceneManager::loadScene(sceneName);
}

void nextBarrelHit::start() {
    markLevelDone();
    gp::listenToOwnButton(this, &nextBarrelHit::onClick, "nextBarrelHit.onClick");
}
void nextBarrelHit::onClick() {
    gp::SceneManager::loadScene(gp::SceneManager::activeSceneIndex() + 1);
}

void onClickBarrelHit::start() {
    gp::listenToOwnButton(this, &onClickBarrelHit::onClick, "onClickBarrelHit.onClick");
}
void onClickBarrelHit::onClick() {
    gp::SceneManager::loadScene(sin);
}

void reloadBarrelHit::start() {
    gp::listenToOwnButton(this, &reloadBarrelHit::onClick, "reloadBarrelHit.onClick");
}
void reloadBarrelHit::onClick() {
    gp::SceneManager::loadScene(gp::SceneManager::activeSceneIndex());
}

}  // namespace games::barrel
