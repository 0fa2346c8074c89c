// Small shooter scenes for the tests: floor, targets, jumpers, guns and bullets on real bodies.
#pragma once

#include <string>

#include "games/shooter/bullet_die.h"
#include "games/shooter/guns.h"
#include "games/shooter/jumpers.h"
#include "games/shooter/plr_die.h"
#include "games/shooter/tomato_manager.h"
#include "platform/core/camera.h"
#include "platform/host/headless.h"
#include "platform/physics/physics3d.h"
#include "tests/games/objects.h"

namespace shooter_test {

using gp::GameObject;
using gp::vec3;

using games_test::object;

/// A static slab whose top face is at y = 0.
inline GameObject* floorSlab(const std::string& tag = "ground") {
    GameObject* f = object("floor", {0, -0.5f, 0}, tag);
    f->addComponent<gp::BoxCollider>()->size = {40, 1, 40};
    return f;
}

/// A manager with a hidden win panel.
inline games::shooter::tomatoManager* manager() {
    GameObject* panel = object("winPanl", {0, 0, 0});
    panel->setActive(false);
    auto* m = object("tomatoManager", {0, 0, 0})->addComponent<games::shooter::tomatoManager>();
    m->winPanl = panel;
    return m;
}

/// A target body (a unit box) with three hidden pieces beside it under one rig.
inline games::shooter::plrDie* target(vec3 pos, const std::string& name = "target") {
    GameObject* rig = object(name, pos);
    GameObject* body = object("body", pos, "Untagged", &rig->transform());
    body->addComponent<gp::BoxCollider>();
    body->addComponent<gp::Rigidbody>()->freezeRotation = true;
    auto* die = body->addComponent<games::shooter::plrDie>();
    GameObject* pieces[3];
    for (int k = 0; k < 3; ++k) {
        pieces[k] =
            object("piece" + std::to_string(k + 1), {0, -20, 0}, "Untagged", &rig->transform());
        pieces[k]->setActive(false);
    }
    die->p1 = pieces[0];
    die->p2 = pieces[1];
    die->p3 = pieces[2];
    return die;
}

/// A bullet template under an inactive holder: a small sphere body without gravity.
inline GameObject* bulletTemplate(const std::string& tag = "enemy") {
    GameObject* holder = object("templates", {0, 0, 0});
    holder->setActive(false);
    GameObject* b = object("bullet", {0, 0, 0}, tag, &holder->transform());
    b->addComponent<gp::SphereCollider>()->radius = 0.15f;
    auto* body = b->addComponent<gp::Rigidbody>();
    body->mass = 0.05f;
    body->useGravity = false;
    b->addComponent<games::shooter::bulletDie>();
    return b;
}

/// Live copies of the bullet template (their names end in "(Clone)").
inline int liveBullets() {
    int n = 0;
    for (GameObject* o : gp::Engine::current().objects())
        if (o->name == "bullet(Clone)" && !o->destroying()) ++n;
    return n;
}

inline GameObject* firstBullet() {
    for (GameObject* o : gp::Engine::current().objects())
        if (o->name == "bullet(Clone)") return o;
    return nullptr;
}

/// A gun box at pos turned by yaw degrees, with its muzzle 0.8 ahead. G is firing or firing3.
template <class G>
G* gun(vec3 pos, float yaw, GameObject* bullet, float force = 60) {
    GameObject* g = object("gun", pos);
    g->transform().setEulerAngles({0, yaw, 0});
    g->addComponent<gp::BoxCollider>()->size = {0.6f, 0.6f, 1.2f};
    GameObject* muzzle = object("muzzle", pos, "Untagged", &g->transform());
    muzzle->transform().setLocalPosition({0, 0, 0.8f});
    auto* f = g->addComponent<G>();
    f->Bullet_Emitter = muzzle;
    f->Bullet = bullet;
    f->Bullet_Forward_Force = force;
    return f;
}

}  // namespace shooter_test
