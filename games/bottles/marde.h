// A piece of the broken box: it takes the box's colour at its first collision and goes soon after.
#pragma once

#include "platform/core/maths.h"
#include "platform/scene.h"

namespace games::bottles {

class marde : public gp::Component {
public:
    gp::Ref<gp::GameObject> bb;
    gp::Ref<gp::GameObject> ss;
    bool clrnorm = false;
    gp::Color cll{0, 0, 0, 0};

    /// Seconds a piece lives after a collision.
    static constexpr float lifetime = 2;

    void start() override;
    void update() override;
    void onCollisionEnter(gp::Collision& collision) override;

    GP_COMPONENT(marde, bb, ss, clrnorm, cll)
};

}  // namespace games::bottles
