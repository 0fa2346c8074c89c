// The second ball follows the ball's state: held below it while the ball is not in play.
#include "games/bottles/ball2.h"

#include <glm/geometric.hpp>

#include "games/bottles/ball1.h"
#include "platform/media/sound.h"
#include "platform/physics/physics3d.h"

namespace games::bottles {

// Each update looks up ball1 on sp1 and carries its state over to this object: the sound, the
// kinematic flag, the pose and the collider switch. The trigger and collision handlers just raise
// ihitbottle and amimove. Update lowers both again while camerafollow is false, so a result lasts
// until the ball is out of play.
void ball2::update() {
    ball1* ball = sp1 ? sp1->getComponent<ball1>() : nullptr;
    if (!ball) return;
    auto* body = getComponent<gp::Rigidbody>();
    if (auto* source = getComponent<gp::AudioSource>()) {
        if (ball->mousetach) {
            if (!body || glm::length(body->velocity()) < quietSpeed) source->play();
        } else {
            source->stop();
        }
    }
    if (!ball->camerafollow) {
        if (body) body->isKinematic = true;
        transform().setRotation(gp::quat(1, 0, 0, 0));
        transform().setPosition({0, -2, sp1->transform().position().z});
        ihitbottle = false;
        amimove = false;
    } else if (body) {
        body->isKinematic = false;
    }
    auto* mine = getComponent<gp::SphereCollider>();
    auto* theirs = sp1->getComponent<gp::SphereCollider>();
    if (mine && theirs) mine->setEnabled(theirs->enabled());
}

void ball2::onTriggerEnter(gp::Collider& other) {
    if (other.compareTag(kBottleTag)) ihitbottle = true;
}

void ball2::onCollisionEnter(gp::Collision& collision) {
    if (collision.compareTag(kRespawnTag)) amimove = true;
}

// A contact that began before update cleared amimove brings no new enter event, so the stay event
// raises the flag again.
void ball2::onCollisionStay(gp::Collision& collision) {
    if (collision.compareTag(kRespawnTag)) amimove = true;
}

}  // namespace games::bottles
