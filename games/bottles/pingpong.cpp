// The pulsing button.
#include "games/bottles/pingpong.h"

#include "games/bottles/ball1.h"

namespace games::bottles {

void pingpong::onEnable() {
    // Every enabling adds one more listener; clearing the text twice changes nothing.
    if (auto* b = getComponent<gp::Button>()) {
        gp::Ref<pingpong> self = this;
        b->onClick.addListener(
            [self] {
                if (self) self->Onclk();
            },
            "pingpong.Onclk");
    }
}

void pingpong::Onclk() {
    if (mytxt) mytxt->text = "";
    // The hint is read: its button goes with it rather than pulsing over an empty line.
    gameObject()->setActive(false);
}

void pingpong::update() {
    float t = tri(2 * gp::Time::time(), 1);
    transform().setLocalScale(initialscale + (wantscale - initialscale) * t);
}

}  // namespace games::bottles
