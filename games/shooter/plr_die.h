// A target: bursts into its three pieces when an "enemy" object hits it.
#pragma once

#include "platform/physics/physics3d.h"
#include "platform/scene.h"

namespace games::shooter {

class plrDie : public gp::Component {
public:
    gp::Ref<gp::GameObject> p1;
    gp::Ref<gp::GameObject> p2;
    gp::Ref<gp::GameObject> p3;

    /// Counted burst: the manager counts it, the pieces show where the target was.
    void onCollisionEnter(gp::Collision& collision) override;
    /// Already touching an "enemy" when a step begins: removed, not counted, no pieces.
    void onCollisionStay(gp::Collision& collision) override;

    GP_COMPONENT(plrDie, p1, p2, p3)
};

}  // namespace games::shooter
