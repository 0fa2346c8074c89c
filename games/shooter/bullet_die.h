// A bullet: gone at once when it hits a "robot"; otherwise its gun's lifetime ends it.
#pragma once

#include "platform/physics/physics3d.h"
#include "platform/scene.h"

namespace games::shooter {

class bulletDie : public gp::Component {
public:
    void onCollisionEnter(gp::Collision& collision) override;
    GP_COMPONENT(bulletDie)
};

}  // namespace games::shooter
