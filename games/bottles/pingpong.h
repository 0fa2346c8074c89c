// A pulsing button that clears a text when clicked, and goes away with it.
#pragma once

#include "platform/core/maths.h"
#include "platform/media/ui.h"
#include "platform/scene.h"

namespace games::bottles {

class pingpong : public gp::Component {
public:
    gp::Ref<gp::Text> mytxt;
    gp::vec3 wantscale{1.1f, 1.1f, 1.1f};
    gp::vec3 initialscale{1, 1, 1};

    void onEnable() override;
    void Onclk();
    void update() override;

    GP_COMPONENT(pingpong, mytxt, wantscale, initialscale)
};

}  // namespace games::bottles
