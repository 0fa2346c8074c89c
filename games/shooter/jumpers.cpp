// The jumpers' ground tests and pushes.
#include "games/shooter/jumpers.h"

#include "platform/core/log.h"
#include "platform/core/random.h"

namespace games::shooter {

namespace {
const gp::vec3 kDown{0, -1, 0};
const gp::vec3 kUp{0, 1, 0};

/// World position plus the collider's centre offset (no collider: the position itself).
gp::vec3 rayOrigin(const gp::Component& self, const gp::Collider* collider) {
    gp::vec3 origin = self.transform().position();
    return collider ? origin + collider->center : origin;
}
}  // namespace

void p11::start() {
    rb1 = getComponent<gp::Rigidbody>();
}

void p11::update() {
    gp::vec3 origin = rayOrigin(*this, getComponent<gp::CapsuleCollider>());
    OnGround1 = gp::Physics::raycast(origin, kDown, groundRay);
    i = gp::Random::range(100, 330);
    // The first draw only raises the floor of the second. An i of 200 gives a push from 755 to
    // 1110; the highest i, 329, gives a floor of 884, so the bounds never cross.
    if (OnGround1 && rb1) rb1->addForce(kUp * static_cast<float>(gp::Random::range(i + 555, 1111)));
}

void p13::start() {
    rb1 = getComponent<gp::Rigidbody>();
}

void p13::update() {
    gp::vec3 origin = rayOrigin(*this, getComponent<gp::BoxCollider>());
    OnGround1 = gp::Physics::raycast(origin, kDown, groundRay);
    i = gp::Random::range(1, 300);
    // The trigger flag alone decides the push here; the ray result above is stored but not
    // consulted.
    if (groundpehai && rb1) {
        rb1->mass = jumpMass;
        rb1->addForce(kUp * static_cast<float>(gp::Random::range(i + 888, 1333)));
    }
}

void p13::onTriggerEnter(gp::Collider& other) {
    if (!other.compareTag("ground")) return;
    groundpehai = true;
    gp::Log::info("ground pe");
}

// Sets the flag again on each stay, so a body that leaves one trigger while still inside a
// "ground" one resumes jumping after onTriggerExit has cleared it.
void p13::onTriggerStay(gp::Collider& other) {
    if (!other.compareTag("ground")) return;
    groundpehai = true;
    gp::Log::info("Hawame");
}

void p13::onTriggerExit(gp::Collider& other) {
    groundpehai = false;
}

}  // namespace games::shooter
