// Hold-driven movers. A release ends the motion in its own frame.
#include "games/walker/hold_movers.h"

#include "platform/core/input.h"

namespace games::walker {

void move::update() {
    gp::Input& in = engine().input();
    if (in.pointerDown()) onoff = true;
    // Testing the release last means a press and release within one frame leave the flag off and
    // cause no movement.
    if (in.pointerUp()) onoff = false;
    if (onoff) transform().translate({0, speed * engine().unscaledDeltaTime(), 0});
}

void rot::update() {
    gp::Input& in = engine().input();
    if (in.pointerDown()) gogo = true;
    if (in.pointerUp()) gogo = false;
    if (gogo) transform().rotate({0, 0, z * engine().unscaledDeltaTime()});
}

void rotate::start() {
    // Replaces whatever speed was set before the start.
    spd = 50;
}

void rotate::update() {
    gp::Input& in = engine().input();
    if (in.pointerDown()) {
        gogo = true;
        // Each press reverses the turn, and holding keeps it: at 50 degrees a second, a 0.02 s
        // frame turns 1 degree.
        gogo1 = !gogo1;
    }
    if (in.pointerUp()) gogo = false;
    if (gogo) {
        const float step = spd * engine().unscaledDeltaTime();
        transform().rotate({0, 0, gogo1 ? step : -step});
    }
}

}  // namespace games::walker
