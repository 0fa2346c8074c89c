/*
 * Keeps taps off the level while a panel is open, and opens the confirm panel from the back
 * button. The blocker reads the panels' state from the shared manager each frame.
 */
#include "games/spotdiff/panels.h"

#include "games/spotdiff/find30_manager.h"
#include "platform/media/ui.h"
#include "platform/physics/physics2d.h"

namespace games::spotdiff {

void ruSureSport::update() {
    auto* box = getComponent<gp::BoxCollider2D>();
    if (!box) return;
    // With no manager both panels count as closed, so the blocker is off.
    const auto& m = find30Manager::find30instance;
    const bool open = m && ((m->rusurePanl && m->rusurePanl->activeSelf()) ||
                            (m->winpanl && m->winpanl->activeSelf()));
    if (box->enabled() != open) box->setEnabled(open);
}

void backbtn::start() {
    if (auto* button = getComponent<gp::Button>()) {
        gp::Ref<backbtn> me = this;
        button->onClick.addListener(
            [me] {
                if (me) me->clicked();
            },
            "backbtn.clicked");
    }
    // Hiding comes after the wiring, so the listener is already in place when the button is shown
    // again.
    gameObject()->setActive(false);
}

void backbtn::onPointerDown() {
    clicked();
}

void backbtn::clicked() {
    if (rusurePanl) rusurePanl->setActive(true);
}

}  // namespace games::spotdiff
