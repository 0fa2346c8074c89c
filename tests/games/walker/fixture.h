// Small walker and collect scenes for the tests, and the presses a player makes.
#pragma once

#include <string>

#include "games/walker/nxt_lvl.h"
#include "games/walker/pair.h"
#include "platform/host/headless.h"
#include "platform/media/render_data.h"
#include "platform/physics/physics2d.h"
#include "platform/physics/physics3d.h"
#include "tests/games/objects.h"

namespace walker_test {

using gp::GameObject;
using gp::vec2;
using gp::vec3;

// Screen points of the 1080-pixel-wide headless screen: the halves and the middle column.
inline const vec2 kLeft{270, 960};
inline const vec2 kRight{810, 960};

using games_test::object;

inline GameObject* hiddenPanel(const std::string& name = "WinPanel") {
    GameObject* p = object(name, {0, 0, 0});
    p->setActive(false);
    return p;
}

/// A piece with its three looks and a kinematic circle body.
inline GameObject* piece(const std::string& name, vec2 at) {
    GameObject* o = object(name, {at.x, at.y, 0});
    for (const char* look : {"on", "off", "moving"}) {
        auto* r = object(look, {at.x, at.y, 0}, "Untagged", &o->transform())
                      ->addComponent<gp::SpriteRenderer>();
        r->sprite = gp::Sprite::circle(8);
    }
    o->addComponent<gp::CircleCollider2D>()->radius = 0.3f;
    o->addComponent<gp::Rigidbody2D>()->bodyType = gp::RigidbodyType2D::Kinematic;
    return o;
}

struct Pair {
    games::walker::move1* a = nullptr;
    games::walker::move2* b = nullptr;
    GameObject* panel = nullptr;
};

/// The linked pair, A at a and B at b, sharing one hidden win panel.
inline Pair pair(vec2 a = {-0.7f, 0}, vec2 b = {0.7f, 0}) {
    Pair p;
    p.panel = hiddenPanel();
    GameObject* pa = piece("A", a);
    GameObject* pb = piece("B", b);
    p.a = pa->addComponent<games::walker::move1>();
    p.a->winPal = p.panel;
    p.a->sp2 = pb;
    p.b = pb->addComponent<games::walker::move2>();
    p.b->winPanl = p.panel;
    p.b->sp1 = pa;
    return p;
}

/// A static box with a tag (a goal or an obstacle).
inline GameObject* box2d(const std::string& tag, vec2 at, vec2 size = {1, 1}) {
    GameObject* o = object(tag, {at.x, at.y, 0}, tag);
    o->addComponent<gp::BoxCollider2D>()->size = size;
    return o;
}

/// Holds the screen at `where` for `frames` frames (the press frame included), then releases.
inline void hold(gp::HeadlessHost& host, vec2 where, int frames) {
    host.press(where);
    host.step(frames);
    host.release(where);
    host.step(1);
}

}  // namespace walker_test
