// A target bursting on "enemy" contacts.
#include "games/shooter/plr_die.h"

#include "games/shooter/tomato_manager.h"

namespace games::shooter {

void plrDie::onCollisionEnter(gp::Collision& collision) {
    // A target already on its way out has burst: a second bullet in the same step must not
    // count it again.
    if (gameObject()->destroying() || !collision.compareTag("enemy")) return;
    if (tomatoManager* manager = tomatoManager::tomatoinstance.get()) manager->burst();
    gp::vec3 at = transform().position();
    for (auto* piece : {p1.get(), p2.get(), p3.get()}) {
        if (!piece) continue;
        piece->transform().setPosition(at);
        piece->setActive(true);
    }
    gp::destroy(gameObject());
}

void plrDie::onCollisionStay(gp::Collision& collision) {
    if (gameObject()->destroying() || !collision.compareTag("enemy")) return;
    gp::destroy(gameObject());
}

}  // namespace games::shooter
