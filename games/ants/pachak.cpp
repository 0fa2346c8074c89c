// The splat: child 0 (and its child 0) turned at random, children 1 to 8 scattered and jittering.
#include "games/ants/pachak.h"

#include "platform/core/random.h"

namespace games::ants {

namespace {
// Adds to the current z angle, so repeated calls make a piece wander instead of shaking around one
// fixed angle. The x and y angles are reset to 0.
void turnZ(gp::Transform* t, float spread) {
    gp::vec3 e = t->localEulerAngles();
    t->setLocalEulerAngles({0, 0, e.z + gp::Random::range(-spread, spread)});
}
}  // namespace

// The layout is drawn on enabling rather than in start, so a reused splat looks different each
// time. Positions are set outright and cannot drift between uses, while the turns add to the old
// angles.
void pachak::onEnable() {
    if (gp::Transform* c0 = transform().child(0)) {
        if (gp::Transform* c00 = c0->child(0))
            c00->rotate({0, 0, static_cast<float>(gp::Random::range(0, 333))});
        c0->rotate({0, 0, static_cast<float>(gp::Random::range(0, 333))});
    }
    for (int k = 1; k <= 8; ++k) {
        gp::Transform* c = transform().child(k);
        if (!c) continue;
        float x = gp::Random::range(-0.11f, 0.11f);
        float y = gp::Random::range(-0.37f, 0.37f);
        c->setLocalPosition({x, y, 0});
        turnZ(c, 57);
    }
    startRoutine(disableMe());
}

void pachak::update() {
    for (int k = 1; k <= 8; ++k)
        if (gp::Transform* c = transform().child(k)) turnZ(c, 11.1f);
}

// Switching the object off ends this showing; the next onEnable starts a new wait.
gp::Routine pachak::disableMe() {
    co_await gp::wait(3);
    gameObject()->setActive(false);
}

}  // namespace games::ants
