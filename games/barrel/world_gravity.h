// A scene's own gravity.
#pragma once

#include "platform/core/maths.h"
#include "platform/scene.h"

namespace games::barrel {

/// Sets the world's gravity for as long as its scene lasts, then puts the old one back.
class WorldGravity : public gp::Component {
public:
    gp::vec3 gravity{0, -9.81f, 0};
    void awake() override;
    void onDestroy() override;
    GP_COMPONENT(WorldGravity, gravity)

private:
    gp::vec3 before_{0, -9.81f, 0};
};

}  // namespace games::barrel
