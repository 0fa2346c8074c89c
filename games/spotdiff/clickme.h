// A difference spot: a tap marks it and its partner on the other copy as found and lights the
// pair's star. Siblings are addressed by child index of the level root.
#pragma once

#include <cstdint>

#include "platform/scene.h"

namespace games::spotdiff {

class clickme : public gp::Component {
public:
    uint8_t star = 0;  // child index of the star this difference lights
    uint8_t btn = 0;   // child index of the partner spot

    void onPointerDown() override;
    GP_COMPONENT(clickme, star, btn)
};

}  // namespace games::spotdiff
