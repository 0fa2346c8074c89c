// Shooter decorations.
#include "games/shooter/effects.h"

#include <algorithm>
#include <string>

#include "games/shooter/tomato_manager.h"
#include "platform/core/random.h"

namespace games::shooter {

void burstPiece::onEnable() {
    // Every showing is a new burst: start from full size with a fresh throw.
    if (age > 0) transform().setLocalScale(size);
    // The restore above has to come first: update ends a burst at scale zero, and a second showing
    // would otherwise store that as its full size.
    size = transform().localScale();
    age = 0;
    gp::vec2 side = gp::Random::insideUnitCircle();
    velocity =
        gp::vec3(side.x, 0, side.y) * speed + gp::vec3(0, speed * gp::Random::range(0.6f, 1.2f), 0);
}

void burstPiece::update() {
    float dt = gp::Time::deltaTime();
    age += dt;
    velocity.y -= 9.81f * dt;
    transform().translate(velocity * dt, gp::Space::World);
    transform().rotate({0, 0, 360 * dt});
    // The clamp stops a late last frame from giving a negative scale. With life 0.9, age 0.45
    // leaves half size.
    float left = 1 - std::min(1.f, age / life);
    transform().setLocalScale(size * left);
    if (age >= life) gameObject()->setActive(false);
}

void muzzleFlash::onEnable() {
    at = transform().position();
    size = transform().localScale();
    age = 0;
}

void muzzleFlash::lateUpdate() {
    age += gp::Time::deltaTime();
    // Writing the stored world position back each frame keeps a moving parent from carrying the
    // flash along.
    transform().setPosition(at);
    float left = 1 - std::min(1.f, age / life);
    // Shrinks to 40 percent, not to nothing: halfway through its life the scale is 0.4 + 0.3 = 0.7
    // of size.
    transform().setLocalScale(size * (0.4f + 0.6f * left));
    if (age >= life) gameObject()->setActive(false);
}

void burstText::update() {
    auto* text = getComponent<gp::Text>();
    tomatoManager* manager = tomatoManager::tomatoinstance.get();
    // Bursts after the win go on counting in the manager; the caption stops at the goal.
    int count = manager ? std::min(manager->count, tomatoManager::winCount) : 0;
    // shown starts at -1, so even a count of 0 is written once; later the string is rebuilt only
    // on a change.
    if (!text || count == shown) return;
    shown = count;
    text->text =
        "Bursts: " + std::to_string(count) + " / " + std::to_string(tomatoManager::winCount);
}

void tapGuard::onEnable() {
    left = delay;
    setButtons(false);
}

void tapGuard::update() {
    if (left <= 0) return;
    // Unscaled time lets the guard run out even while game time is slowed or stopped.
    left -= gp::Time::unscaledDeltaTime();
    if (left <= 0) setButtons(true);
}

void tapGuard::setButtons(bool on) {
    for (auto* b : gameObject()->getComponentsInChildren<gp::Button>(true)) b->interactable = on;
}

}  // namespace games::shooter
