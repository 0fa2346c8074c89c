// A scene's own gravity, set while the scene lasts.
#include "games/barrel/world_gravity.h"

#include "platform/physics/physics3d.h"

namespace games::barrel {

void WorldGravity::awake() {
    before_ = gp::Physics::gravity();
    gp::Physics::setGravity(gravity);
}

void WorldGravity::onDestroy() {
    gp::Physics::setGravity(before_);
}

}  // namespace games::barrel
