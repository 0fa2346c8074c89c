// A turner: spd degrees a frame about its own z axis.
#pragma once

#include "platform/scene.h"

namespace games::shooter {

class rotator : public gp::Component {
public:
    float spd = 3;

    void update() override;
    GP_COMPONENT(rotator, spd)
};

}  // namespace games::shooter
