// The hint: a tap on the level root places the hint marker (child 15) on one copy of the first
// difference not yet found; while the marker shows, the pointer (child 16) wobbles.
#pragma once

#include <cstdint>

#include "platform/scene.h"

namespace games::spotdiff {

class hint : public gp::Component {
public:
    uint8_t bt = 0;  // the copy the current hint points at: 1 or 2

    void update() override;
    void onPointerDown() override;
    GP_COMPONENT(hint, bt)
};

}  // namespace games::spotdiff
