// A bullet that a "robot" stops.
#include "games/shooter/bullet_die.h"

namespace games::shooter {

void bulletDie::onCollisionEnter(gp::Collision& collision) {
    if (collision.compareTag("robot")) gp::destroy(gameObject());
}

}  // namespace games::shooter
