// The camera follower.
#include "games/bottles/cam_driver.h"

#include "games/bottles/ball1.h"
#include "platform/core/motion.h"

namespace games::bottles {

// Damps the camera towards x = 0 and a depth 5 beyond that of sp1, with velocity carrying the
// damping state between frames.
void camDriver::update() {
    if (!sp1) return;
    auto* ball = sp1->getComponent<ball1>();
    gp::vec3 at = transform().position();
    gp::vec3 target{0, at.y, sp1->transform().position().z + 5};
    // Without a ball1 the shorter settling time applies.
    float smoothTime = ball && ball->camerafollow ? followTime : settleTime;
    transform().setPosition(
        gp::maths::smoothDamp(at, target, velocity, smoothTime, gp::Time::deltaTime()));
}

}  // namespace games::bottles
