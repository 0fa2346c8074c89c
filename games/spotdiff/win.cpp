/*
 * Polls the stars every frame and opens the panel through the shared manager.
 */
#include "games/spotdiff/win.h"

#include "games/spotdiff/find30_manager.h"

namespace games::spotdiff {

void win::update() {
    for (int i = 10; i <= 14; ++i) {
        gp::Transform* star = transform().child(i);
        if (!star || !star->gameObject()->activeSelf()) return;
    }
    // Reached only with all five active; an unlit star pauses the count without resetting it.
    rukja += gp::Time::deltaTime();
    if (rukja > 2.0f)
        if (auto& m = find30Manager::find30instance; m && m->winpanl) m->winpanl->setActive(true);
}

}  // namespace games::spotdiff
