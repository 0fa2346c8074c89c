// The launch spring's hold and release.
#include "games/bottles/launch_spring.h"

#include <glm/geometric.hpp>

#include "games/bottles/ball1.h"
#include "platform/physics/physics3d.h"

namespace games::bottles {

// Switches the joint's minDistance: reach while mousepress is set, zero once the ball is at least
// reach from the anchor. Between the two the value is left alone, so the push outlasts the
// release.
void launchSpring::update() {
    auto* b = ball ? ball->getComponent<ball1>() : nullptr;
    auto* joint = ball ? ball->getComponent<gp::SpringJoint>() : nullptr;
    if (!b || !joint || !anchor) return;
    if (b->mousepress) {
        joint->minDistance = reach;
        return;
    }
    float d = glm::length(ball->transform().position() - anchor->transform().position());
    if (d >= reach) joint->minDistance = 0;
}

}  // namespace games::bottles
