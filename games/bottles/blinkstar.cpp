// Flying celebration stars.
#include "games/bottles/blinkstar.h"

#include "games/bottles/ball1.h"
#include "platform/core/motion.h"

namespace games::bottles {

// Finds its target by tag at the start, then moves a share of the remaining way each frame, scaled
// by frame time.
void blinkstar::start() {
    tgt = gp::Engine::current().findWithTag(kStarPosTag);
}

void blinkstar::update() {
    if (tgt)
        transform().setPosition(gp::maths::slerpVector(
            transform().position(), tgt->transform().position(), 9 * gp::Time::deltaTime()));
    // The timed destroy is requested once, so the lifetime counts from the first update.
    if (!ran_) {
        ran_ = true;
        gp::destroy(gameObject(), lifetime);
    }
}

}  // namespace games::bottles
