// The tutorial hand, in screen pixels.
#include "games/bottles/finger.h"

#include <cmath>

#include "platform/core/prefs.h"
#include "platform/media/ui.h"

namespace games::bottles {

// Moves in two phases: circling while i counts up to circleFrames, then a straight glide to the
// exit point that start worked out. Both go through position and setPosition, which use the
// anchored position when there is a UiRect and the transform otherwise.
gp::vec3 finger::position() const {
    if (auto* r = getComponent<gp::UiRect>()) return gp::vec3(r->anchoredPosition(), 0);
    return transform().position();
}

void finger::setPosition(gp::vec3 p) {
    if (auto* r = getComponent<gp::UiRect>())
        r->setAnchoredPosition(gp::vec2(p));
    else
        transform().setPosition(p);
}

void finger::start() {
    if (gp::Prefs::getInt(kFingerCounterKey) >= kFingerRuns) gameObject()->setActive(false);
    _newPosition = position();
    i = 0;
    gp::vec2 screen = gp::Engine::current().screenSize();
    int w = static_cast<int>(screen.x), h = static_cast<int>(screen.y);
    const int midX = w / 2, midY = h / 2;  // whole pixels, as the screen's integer size gives
    // A 1080 by 1920 screen gives the exit point (640, 860).
    myx = static_cast<float>(midX + 100);
    myy = static_cast<float>(midY - 100);
}

void finger::update() {
    float dt = gp::Time::deltaTime();
    gp::vec3 p = position();
    if (i <= circleFrames) {
        float t = gp::Time::time();
        // These steps add up to a circle of radius 400 / 4 = 100 pixels, whatever the frame rate.
        p.x += std::sin(4 * t) * dt * 400;
        p.y += std::cos(4 * t) * dt * 400;
        setPosition(p);
        ++i;
        return;
    }
    gp::vec3 exit{myx, myy, 0};
    p = gp::maths::moveTowards(p, exit, 250 * dt);
    setPosition(p);
    // The exact comparison works because moveTowards returns the target itself once it is within
    // reach.
    if (p == exit) {
        if (gameObject()->activeInHierarchy())
            gp::Prefs::setInt(kFingerCounterKey, gp::Prefs::getInt(kFingerCounterKey) + 1);
        gameObject()->setActive(false);
    }
}

}  // namespace games::bottles
