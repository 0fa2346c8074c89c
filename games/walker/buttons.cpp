// Walker and collect buttons: each wires itself to the button on its own object when it starts.
#include "games/walker/buttons.h"

#include "platform/log.h"
#include "platform/ui.h"

namespace games::walker {

namespace {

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

void clk::start() {
    wire(this, &clk::clkMe, "clk.clkMe");
}
void clk::clkMe() {
    gp::SceneManager::loadScene(level);
}

void firstSn::start() {
    wire(this, &firstSn::tuzya, "firstSn.tuzya");
}
void firstSn::tuzya() {
    gp::SceneManager::loadScene(lvl);
}

void relod::start() {
    wire(this, &relod::relodBe, "relod.relodBe");
}
void relod::relodBe() {
    gp::SceneManager::loadScene(gp::SceneManager::activeSceneIndex());
}

void relodNxt::start() {
    wire(this, &relodNxt::nxtSn, "relodNxt.nxtSn");
}
void relodNxt::nxtSn() {
    gp::SceneManager::loadScene(gp::SceneManager::activeSceneIndex() + 1);
}

}  // namespace games::walker
