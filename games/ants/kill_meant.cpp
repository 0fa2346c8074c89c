// A tapped ant leaves a splat and starts again at the manager's start line.
#include "games/ants/kill_meant.h"

#include "games/ants/ant_game_manager.h"
#include "platform/core/random.h"

namespace games::ants {

// Does nothing without both a manager and a parent. The splat is requested first, while the head
// still has its old place and the root its old scale.
void killMeant::onPointerDown() {
    antGameManager* gm = antGameManager::antinstance.get();
    gp::Transform* root = transform().parent();
    if (!gm || !root) return;
    gm->splatAt(transform().position(), root->localScale());
    float r = gp::Random::range(0.5f, 1.1f);
    gp::vec3 at = gm->startline ? gm->startline->transform().position() : transform().position();
    // Switches off the segments before any of them moves; the second loop places each one before
    // switching it on again.
    for (int k = 1; k <= 7; ++k)
        if (gp::Transform* s = root->child(k)) s->gameObject()->setActive(false);
    for (int k = 1; k <= 7; ++k)
        if (gp::Transform* s = root->child(k)) {
            s->setPosition(at);
            s->gameObject()->setActive(true);
        }
    transform().setPosition(at);
    root->setLocalScale({r, r, r});
}

}  // namespace games::ants
