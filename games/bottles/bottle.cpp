// The target box and its placement bands.
#include "games/bottles/bottle.h"

#include "games/bottles/ball1.h"
#include "platform/core/random.h"
#include "platform/media/render_data.h"
#include "platform/media/sound.h"
#include "platform/physics/physics3d.h"

namespace games::bottles {

// Runs a cycle of hit, wait and re-placement. The trigger handler spawns the broken box, drops
// this one out of sight and raises mara. Update then waits until ball1 also reports moveBottle,
// picks the band for its levelCounter and places the box there. The offset j grows with every
// placement, so the targets advance along z.
PlacementBand placementBand(int L) {
    if (L <= 1) return {-19, 15, 20, 25};
    if (L <= 3) return {-21, 18, 22, 27};
    if (L <= 5) return {-22, 20, 30, 40};
    if (L <= 7) return {-23, 21, 32, 45};
    if (L <= 9) return {-24, 22, 37, 48};
    if (L <= 11) return {-24, 23, 40, 55};
    return {-24, 24, 30, 72};
}

void bottle::start() {
    float y = gp::Random::range(0.f, 12.f);
    float z = gp::Random::range(15.f, 40.f);
    transform().setPosition({0, y, z});
}

void bottle::onTriggerEnter(gp::Collider& other) {
    if (!other.compareTag(kPlayerTag)) return;
    if (auto* source = getComponent<gp::AudioSource>()) source->play();
    if (woodenboxcracked && wodenboxpos) {
        gp::Transform& at = wodenboxpos->transform();
        gp::instantiate(woodenboxcracked.get(), at.position(), at.rotation());
    }
    gp::vec3 p = transform().position();
    // Lowered rather than destroyed, because this same object must go on updating to place itself
    // again.
    transform().setPosition({0, p.y - 100, p.z});
    mara = true;
    clrnorm = true;
}

void bottle::update() {
    ball1* ball = sp1 ? sp1->getComponent<ball1>() : nullptr;
    if (!ball || !ball->moveBottle || !mara) return;
    if (clrnorm) {
        // Drawn in separate statements, since the order in which call arguments are evaluated is
        // not fixed.
        float r = gp::Random::range(0.f, 1.f);
        float g = gp::Random::range(0.f, 1.f);
        float b = gp::Random::range(0.f, 1.f);
        clr = gp::Color(r, g, b, 1);
        clrnorm = false;
    }
    if (auto* renderer = getComponent<gp::MeshRenderer>())
        renderer->material().setColor("_EmissionColor", clr);
    PlacementBand band = placementBand(ball->levelCounter);
    float y = gp::Random::range(band.yMin, band.yMax);
    // With a levelCounter of 1 and j at its default 200, z falls between 220 and 225; the next
    // placement starts from 400.
    float z = gp::Random::range(j + band.zNear, j + band.zFar);
    transform().setPosition({0, y, z});
    mara = false;
    j += 200;
}

}  // namespace games::bottles
