// Star and lock effects, the hint marker's pulse, and two markers with no behaviour.
#pragma once

#include <cstdint>

#include "platform/core/maths.h"
#include "platform/core/ref.h"
#include "platform/scene.h"

namespace games::spotdiff {

/// Flying star: while `lck` is active it grows to 5 (10 units a real second, turning -2 degrees
/// a frame), then shrinks to 0.1 (6 units a real second, +20 degrees a frame) and hides.
class starAnim : public gp::Component {
public:
    gp::Ref<gp::GameObject> lck;
    bool support = false;  // grow phase finished

    void update() override;
    GP_COMPONENT(starAnim, lck, support)
};

/// Vanish effect: the same grow and shrink as the flying star once `lck` is inactive.
class lockGayb : public gp::Component {
public:
    gp::Ref<gp::GameObject> lck;
    bool support = false;

    void update() override;
    GP_COMPONENT(lockGayb, lck, support)
};

/// Pulses between `ini` and `last` and hides its object 56 frames after each showing.
class disableme : public gp::Component {
public:
    uint8_t bt = 0;
    gp::vec3 ini{1, 1, 1};
    gp::vec3 last{1.3f, 1.3f, 1.3f};

    void start() override;
    void update() override;
    GP_COMPONENT(disableme, bt, ini, last)
};

class myPositionf30 : public gp::Component {
public:
    GP_COMPONENT(myPositionf30)
};

class starRotate : public gp::Component {
public:
    GP_COMPONENT(starRotate)
};

}  // namespace games::spotdiff
