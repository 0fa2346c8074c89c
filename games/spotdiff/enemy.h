// The wrong-tap area behind the spots: each miss costs a life and shakes the camera for 16
// frames; a miss with no life left opens the reload panel.
#pragma once

#include <cstdint>

#include "platform/core/ref.h"
#include "platform/scene.h"

namespace games::spotdiff {

class enemy : public gp::Component {
public:
    gp::Ref<gp::GameObject> live1, live2, live3;
    gp::Ref<gp::GameObject> reloadPanl;
    gp::Ref<gp::GameObject> cam;
    bool camVibrate = false;
    uint8_t bt = 0;  // frames shaken so far

    void start() override;
    void update() override;
    void onPointerDown() override;
    GP_COMPONENT(enemy, live1, live2, live3, reloadPanl, cam, camVibrate, bt)
};

}  // namespace games::spotdiff
