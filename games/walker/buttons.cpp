// Walker and collect buttons: each wires itself to the button on its own object when it starts.
#include "games/walker/buttons.h"

#include "platform/core/log.h"
#include "platform/media/ui.h"

namespace games::walker {

void clk::start() {
    gp::listenToOwnButton(this, &clk::clkMe, "clk.clkMe");
}
void clk::clkMe() {
    gp::SceneManager::loadScene(level);
}

void firstSn::start() {
    gp::listenToOwnButton(this, &firstSn::tuzya, "firstSn.tuzya");
}
void firstSn::tuzya() {
    gp::SceneManager::loadScene(lvl);
}

void relod::start() {
    gp::listenToOwnButton(this, &relod::relodBe, "relod.relodBe");
}
void relod::relodBe() {
    gp::SceneManager::loadScene(gp::SceneManager::activeSceneIndex());
}

void relodNxt::start() {
    gp::listenToOwnButton(this, &relodNxt::nxtSn, "relodNxt.nxtSn");
}
void relodNxt::nxtSn() {
    gp::SceneManager::loadScene(gp::SceneManager::activeSceneIndex() + 1);
}

}  // namespace games::walker
