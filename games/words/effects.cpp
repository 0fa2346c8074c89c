// Fireworks and pulse.
#include "games/words/effects.h"

#include <cmath>

#include "platform/core/random.h"
#include "platform/media/sound.h"

namespace games::words {

// Animates the scene by frame counts and by game time. The fireworks start their four counters at
// random values so the bursts fall out of step, and each counter that passes its threshold toggles
// one child; the pulse derives its scale from the clock alone and keeps no state.
void firwa::start() {
    bt = gp::Random::range(0, 60);
    gt = gp::Random::range(0, 60);
    yt = gp::Random::range(0, 60);
    rt = gp::Random::range(0, 60);
}

void firwa::update() {
    ++bt;
    ++gt;
    ++yt;
    ++rt;
    // Burst, its counter and the top of its threshold range (both ends included).
    struct Burst {
        int child;
        int32_t* counter;
        int top;
    };
    const Burst bursts[] = {{0, &bt, 89}, {1, &yt, 79}, {2, &rt, 69}, {3, &gt, 59}};
    for (const Burst& b : bursts) {
        // The threshold is drawn anew every frame. With top 59 a burst can fire from count 41 on
        // and fires at 60 at the latest.
        const int threshold = gp::Random::range(40, b.top + 1);
        if (*b.counter > threshold) {
            fire(b.child);
            *b.counter = 1;
        }
    }
}

void firwa::fire(int child) {
    gp::Transform* t = transform().child(child);
    if (!t) return;
    const float x = gp::Random::range(-2.f, 2.f);
    const float y = gp::Random::range(-4.f, 4.f);
    t->setPosition({x, y, 0});
    gp::GameObject* o = t->gameObject();
    // Each call flips the burst, so it shows on every second one.
    if (o->activeSelf()) {
        o->setActive(false);
    } else {
        o->setActive(true);
        if (auto* sound = o->getComponent<gp::AudioSource>()) sound->play();
    }
}

void alldn::update() {
    const float length = secondsForOneLength;
    float t = length != 0 ? gp::Time::time() / length : 0;
    // Ping-pong over 0..1.
    t = std::fmod(std::fabs(t), 2.f);
    // With a length of 2 s, second 3 gives 1.5, folded back to 0.5: halfway on the return.
    if (t > 1) t = 2 - t;
    transform().setLocalScale(initialscale + (wantscale - initialscale) * t);
}

}  // namespace games::words
