/*
 * Animates objects that hide themselves when their effect ends. The star and the lock share one
 * two-phase routine, started by opposite states of `lck`, with `support` remembering between
 * frames that growing is over. The hint pulse instead counts frames and derives its scale from the
 * game clock.
 */
#include "games/spotdiff/effects.h"

#include <glm/geometric.hpp>

#include "platform/media/render_data.h"

namespace games::spotdiff {

namespace {

const gp::vec3 kBig{5, 5, 5};
const gp::vec3 kSmall{0.1f, 0.1f, 0.1f};
constexpr uint8_t kPulseFrames = 56;

bool same(gp::vec3 a, gp::vec3 b) {
    return glm::length(a - b) < 0.00001f;
}

// Seconds of real time in this frame.
float realStep() {
    return gp::Time::deltaTime() / gp::Time::timeScale();
}

// One frame of grow-then-shrink; `grown` is the component's `support`.
void growAndShrink(gp::Component& c, bool& grown, bool flying) {
    gp::Transform& t = c.transform();
    if (!grown) {
        t.setLocalScale(gp::maths::moveTowards(t.localScale(), kBig, 10.f * realStep()));
        if (flying) {
            gp::vec3 p = t.position();
            t.setPosition({p.x, p.y, 4.f});
            if (auto* r = c.getComponent<gp::SpriteRenderer>()) r->color = gp::Color::yellow();
        }
        t.rotate({0, 0, -2.f});
        // On the frame that reaches full size, control falls through, so shrinking begins in that
        // same frame.
        if (!same(t.localScale(), kBig)) return;
        grown = true;
    }
    t.setLocalScale(gp::maths::moveTowards(t.localScale(), kSmall, 6.f * realStep()));
    t.rotate({0, 0, 20.f});
    if (same(t.localScale(), kSmall)) c.gameObject()->setActive(false);
}

}  // namespace

void starAnim::update() {
    if (lck && lck->activeSelf()) growAndShrink(*this, support, true);
}

void lockGayb::update() {
    if (lck && !lck->activeSelf()) growAndShrink(*this, support, false);
}

void disableme::start() {
    bt = 0;
}

void disableme::update() {
    // Runs from 0 to 1 and back: one way takes 1/3 second, a full pulse 2/3.
    float t = gp::maths::pingPong(gp::Time::time() * 3.f, 1.f);
    transform().setLocalScale(ini + (last - ini) * t);
    ++bt;
    if (bt >= kPulseFrames) {
        // start() does not run again on a later showing, so the count is cleared here to give that
        // showing its full 56 frames.
        bt = 0;
        gameObject()->setActive(false);
    }
}

}  // namespace games::spotdiff
