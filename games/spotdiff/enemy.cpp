/*
 * Turns a wrong tap into a sound, a lost life and a short camera shake. The tap handler only sets
 * `camVibrate`; update() then moves the camera until the frame count runs out.
 */
#include "games/spotdiff/enemy.h"

#include "platform/core/random.h"
#include "platform/media/sound.h"

namespace games::spotdiff {

namespace {
constexpr uint8_t kShakeFrames = 16;
constexpr float kShake = 0.2f;
}  // namespace

void enemy::start() {
    camVibrate = false;
    bt = 0;
}

void enemy::onPointerDown() {
    if (auto* source = getComponent<gp::AudioSource>()) source->play();
    for (gp::Ref<gp::GameObject>* life : {&live1, &live2, &live3}) {
        if (*life && (*life)->activeSelf()) {
            (*life)->setActive(false);
            camVibrate = true;
            // One miss takes one life, so with three lives the panel opens on the fourth miss.
            return;
        }
    }
    if (reloadPanl) reloadPanl->setActive(true);
}

void enemy::update() {
    if (!camVibrate) return;
    ++bt;
    if (cam)
        cam->transform().setPosition(
            {gp::Random::range(-kShake, kShake), gp::Random::range(-kShake, kShake), -10.f});
    if (bt >= kShakeFrames) {
        camVibrate = false;
        bt = 0;
        // The shake ends at the origin, not at an earlier camera position.
        if (cam) cam->transform().setPosition({0, 0, -10.f});
    }
}

}  // namespace games::spotdiff
