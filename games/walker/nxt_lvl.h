// A pickup of the collect levels: taken on a 3D trigger enter; the 49th of the scene wins.
#pragma once

#include <cstdint>

#include "platform/physics/physics3d.h"
#include "platform/scene.h"

namespace games::walker {

class nxtLvl : public gp::Component {
public:
    /// Pickups taken in the current scene, shared by every pickup; wraps after 255.
    static inline uint8_t bt = 0;
    gp::Ref<gp::GameObject> winPanl;

    static constexpr int winCount = 49;

    void start() override;
    void onTriggerEnter(gp::Collider& other) override;
    GP_COMPONENT(nxtLvl, bt, winPanl)
};

/// Shows the scene's pickup count against the 49 a level needs, on its own text.
class btText : public gp::Component {
public:
    void update() override;
    GP_COMPONENT(btText)
};

}  // namespace games::walker
