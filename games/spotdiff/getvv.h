// Draws a fixed four-point line with the line renderer on its object.
#pragma once

#include "platform/core/ref.h"
#include "platform/media/render_data.h"
#include "platform/scene.h"

namespace games::spotdiff {

class getvv : public gp::Component {
public:
    gp::Ref<gp::LineRenderer> l;  // found when it starts

    void start() override;
    GP_COMPONENT(getvv, l)
};

}  // namespace games::spotdiff
