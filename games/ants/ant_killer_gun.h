// The finger killer: follows the pressed finger with a colour-cycling trail and kills what it
// meets.
#pragma once

#include <cstdint>

#include "platform/media/render_data.h"
#include "platform/physics/physics2d.h"
#include "platform/scene.h"

namespace games::ants {

class antKillerGun : public gp::Component {
public:
    gp::Ref<gp::CircleCollider2D> cc;
    float moveSpd = 0.1f;
    gp::vec2 position{0, 0};
    uint8_t b = 0;
    uint8_t maxb = 0;
    gp::Ref<gp::TrailRenderer> t;
    bool go = false;

    void start() override;
    void update() override;
    GP_COMPONENT(antKillerGun, cc, moveSpd, position, b, maxb, t, go)
};

}  // namespace games::ants
