// One letter tile: picked up, dragged and dropped onto another tile to swap the two.
#pragma once

#include "platform/core/routine.h"
#include "platform/scene.h"

namespace games::words {

class box8 : public gp::Component {
public:
    /// Where the current drag began.
    gp::vec3 myposition{0};
    /// The tile's own colour at start.
    gp::Color c = gp::Color::white();

    void start() override;
    void onPointerDown() override;
    void onPointerDrag() override;
    void onPointerUp() override;

    /// After a drop on nothing: the collider comes back 0.01 s later.
    gp::Routine check1();
    /// After a swap with g: both colliders come back 0.01 s later, then the board checks.
    gp::Routine check2(gp::Ref<gp::GameObject> g);

    GP_COMPONENT(box8, myposition, c)
};

}  // namespace games::words
