// The second ball: held under the ball until a shot, then free; it can hit the box or miss too.
#pragma once

#include "platform/scene.h"

namespace games::bottles {

class ball2 : public gp::Component {
public:
    bool ihitbottle = false;
    gp::Ref<gp::GameObject> sp1;
    bool amimove = false;

    /// Below this speed a touch on the ball (re)starts the second ball's sound.
    static constexpr float quietSpeed = 10;

    void update() override;
    void onTriggerEnter(gp::Collider& other) override;
    void onCollisionEnter(gp::Collision& collision) override;
    void onCollisionStay(gp::Collision& collision) override;

    GP_COMPONENT(ball2, ihitbottle, sp1, amimove)
};

}  // namespace games::bottles
