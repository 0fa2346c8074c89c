/*
 * Points the player at a difference still to be found. A tap moves and shows the marker, and
 * update() makes the pointer follow the marker's active state, so the two appear and vanish
 * together.
 */
#include "games/spotdiff/hint.h"

#include "platform/core/random.h"
#include "platform/media/render_data.h"

namespace games::spotdiff {

namespace {
constexpr int kMarker = 15;
constexpr int kPointer = 16;

bool found(gp::Transform* spot) {
    auto* mark = spot ? spot->gameObject()->getComponent<gp::SpriteRenderer>() : nullptr;
    // A missing spot or sprite counts as found, so the search passes over it.
    return !mark || mark->enabled();
}
}  // namespace

void hint::update() {
    gp::Transform* marker = transform().child(kMarker);
    gp::Transform* pointer = transform().child(kPointer);
    if (!pointer) return;
    auto* r = pointer->gameObject()->getComponent<gp::SpriteRenderer>();
    if (marker && marker->gameObject()->activeSelf()) {
        if (r) r->setEnabled(true);
        pointer->rotate({0, 0, static_cast<float>(gp::Random::range(-22, 22))});
    } else if (r) {
        r->setEnabled(false);
    }
}

void hint::onPointerDown() {
    gp::Transform* marker = transform().child(kMarker);
    if (!marker) return;
    // Chosen only while the marker is hidden, so more taps during one hint stay on the same copy.
    if (!marker->gameObject()->activeSelf()) bt = static_cast<uint8_t>(gp::Random::range(1, 3));
    for (int even = 0; even < 10; even += 2) {
        gp::Transform* spot = transform().child(even);
        if (found(spot)) continue;
        // Partners sit side by side: for the pair at 4, `bt` 1 picks child 4 and `bt` 2 picks
        // child 5.
        gp::Transform* target = bt == 1 ? spot : transform().child(even + 1);
        if (!target) return;
        marker->setPosition(target->position());
        marker->gameObject()->setActive(true);
        return;
    }
}

}  // namespace games::spotdiff
