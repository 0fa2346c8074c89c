// Draws the launch spring as a coil between the ball and the second ball, so the player sees
// which way a release will send the ball. It is drawn while the spring can push.
#pragma once

#include "platform/scene.h"

namespace games::bottles {

class springLine : public gp::Component {
public:
    gp::Ref<gp::GameObject> from;
    gp::Ref<gp::GameObject> to;
    int32_t coils = 8;
    float width = 0.5f;  // of a coil, across the spring

    void lateUpdate() override;

    GP_COMPONENT(springLine, from, to, coils, width)
};

}  // namespace games::bottles
