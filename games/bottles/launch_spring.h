// Lets the launch spring go once it has thrown the ball: it pushes while the ball is ready or
// aimed, and its reach drops to nothing when the ball has left it, so a ball that falls back is
// not thrown again (the joint stays, so the two balls still pass through each other). Nothing
// here pushes the ball: the spring joint does.
#pragma once

#include "platform/scene.h"

namespace games::bottles {

class launchSpring : public gp::Component {
public:
    gp::Ref<gp::GameObject> ball;
    gp::Ref<gp::GameObject> anchor;
    float reach = 9;  // the spring's push distance while the ball is held

    void update() override;

    GP_COMPONENT(launchSpring, ball, anchor, reach)
};

}  // namespace games::bottles
