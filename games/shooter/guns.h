// The guns: a tap on the gun asks for a shot, the next frame fires one bullet along its facing.
#pragma once

#include "platform/scene.h"

namespace games::shooter {

/// Bullets live 33 s unless a "robot" takes them first.
class firing : public gp::Component {
public:
    gp::Ref<gp::GameObject> Bullet_Emitter;
    gp::Ref<gp::GameObject> Bullet;
    float Bullet_Forward_Force = 0;
    bool press = false;

    static constexpr float bulletLifetime = 33.f;

    void onPointerDown() override;
    void update() override;

    GP_COMPONENT(firing, Bullet_Emitter, Bullet, Bullet_Forward_Force, press)
};

/// The short-range gun: bullets live 1.2 s.
class firing3 : public gp::Component {
public:
    gp::Ref<gp::GameObject> Bullet_Emitter;
    gp::Ref<gp::GameObject> Bullet;
    float Bullet_Forward_Force = 0;
    bool press = false;

    static constexpr float bulletLifetime = 1.2f;

    void onPointerDown() override;
    void update() override;

    GP_COMPONENT(firing3, Bullet_Emitter, Bullet, Bullet_Forward_Force, press)
};

}  // namespace games::shooter
