// The guns: one bullet per frame at most, pushed along the gun's forward direction.
#include "games/shooter/guns.h"

#include "platform/core/log.h"
#include "platform/physics/physics3d.h"

namespace games::shooter {

namespace {

/// Fires one bullet for a requested shot and clears the request.
void shoot(gp::Component& gun, const gp::Ref<gp::GameObject>& emitter,
           const gp::Ref<gp::GameObject>& bullet, float force, float lifetime, bool& press) {
    press = false;
    gp::Log::info("just pressed");
    if (!emitter || !bullet) {
        gp::Log::info(gun.name() + ": no bullet or emitter to fire");
        return;
    }
    gp::Transform& muzzle = emitter->transform();
    gp::GameObject* copy =
        gun.engine().instantiate(bullet.get(), muzzle.position(), muzzle.rotation());
    // The bullet is modelled upright; lay it along the barrel.
    copy->transform().rotate({-90, 0, 0});
    if (auto* body = copy->getComponent<gp::Rigidbody>())
        body->addForce(gun.transform().forward() * force);
    gun.engine().destroy(copy, lifetime);
}

}  // namespace

void firing::onPointerDown() {
    press = true;
}

void firing::update() {
    if (press) shoot(*this, Bullet_Emitter, Bullet, Bullet_Forward_Force, bulletLifetime, press);
}

void firing3::onPointerDown() {
    press = true;
}

void firing3::update() {
    if (press) shoot(*this, Bullet_Emitter, Bullet, Bullet_Forward_Force, bulletLifetime, press);
}

}  // namespace games::shooter
