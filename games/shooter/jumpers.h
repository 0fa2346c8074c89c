// The jumpers: pushed upward with a fresh random strength every frame they stand on the ground.
#pragma once

#include "platform/physics/physics3d.h"
#include "platform/scene.h"

namespace games::shooter {

/// Finds the ground with a 1.2-unit ray down from its capsule's centre.
class p11 : public gp::Component {
public:
    int i = 1;
    gp::Ref<gp::Rigidbody> rb1;
    bool OnGround1 = true;

    static constexpr float groundRay = 1.2f;

    void start() override;
    void update() override;
    GP_COMPONENT(p11, i, rb1, OnGround1)
};

/// Finds the ground with triggers tagged "ground"; leaving any trigger stops the jumping.
class p13 : public gp::Component {
public:
    int i = 1;
    gp::Ref<gp::Rigidbody> rb1;
    bool OnGround1 = true;
    bool groundpehai = false;

    static constexpr float groundRay = 0.1f;
    static constexpr float jumpMass = 5.f;

    void start() override;
    void update() override;
    void onTriggerEnter(gp::Collider& other) override;
    void onTriggerStay(gp::Collider& other) override;
    void onTriggerExit(gp::Collider& other) override;
    GP_COMPONENT(p13, i, rb1, OnGround1, groundpehai)
};

}  // namespace games::shooter
