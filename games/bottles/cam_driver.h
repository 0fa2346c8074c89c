// The camera follower: keeps its height and glides along behind the ball's depth.
#pragma once

#include "platform/core/maths.h"
#include "platform/scene.h"

namespace games::bottles {

class camDriver : public gp::Component {
public:
    gp::vec3 velocity{0};
    gp::Ref<gp::GameObject> sp1;

    /// Seconds of smoothing while the ball is in play, and otherwise.
    static constexpr float followTime = 1.f;
    static constexpr float settleTime = 0.3f;

    void update() override;

    GP_COMPONENT(camDriver, velocity, sp1)
};

}  // namespace games::bottles
