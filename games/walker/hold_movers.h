// Level objects that move or turn while the screen is held.
#pragma once

#include "platform/scene.h"

namespace games::walker {

/// Slides along its own y axis, 3 units per real second, while the screen is held.
class move : public gp::Component {
public:
    bool onoff = false;

    static constexpr float speed = 3;

    void update() override;
    GP_COMPONENT(move, onoff)
};

/// Turns about its own z axis, `z` degrees per real second, while the screen is held.
class rot : public gp::Component {
public:
    bool gogo = false;
    float z = 0;

    void update() override;
    GP_COMPONENT(rot, gogo, z)
};

/// Turns about its own z axis at `spd` degrees per real second while the screen is held; each
/// press reverses the direction, the first one turns positive (counter-clockwise).
class rotate : public gp::Component {
public:
    bool gogo = false;
    bool gogo1 = false;
    float spd = 50;

    void start() override;
    void update() override;
    GP_COMPONENT(rotate, gogo, gogo1, spd)
};

}  // namespace games::walker
