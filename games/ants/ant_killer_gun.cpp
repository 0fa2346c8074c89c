// The finger killer. Its collider is on only while the screen is pressed.
#include "games/ants/ant_killer_gun.h"

#include "platform/core/camera.h"
#include "platform/core/input.h"
#include "platform/core/random.h"

namespace games::ants {

// Keeps the press state in go, from pointer down to pointer up, and each frame it decides whether
// the collider is on and the object moves. start fetches the collider and trail that update uses.
// Independently of the press, a frame counter moves the trail's start colour to its end and picks
// a new random one.
void antKillerGun::start() {
    cc = getComponent<gp::CircleCollider2D>();
    t = getComponent<gp::TrailRenderer>();
    b = 0;
    maxb = static_cast<uint8_t>(gp::Random::range(11, 55));
}

void antKillerGun::update() {
    ++b;
    if (b > maxb) {
        float h = gp::Random::range(0.f, 1.f);
        float s = gp::Random::range(0.f, 1.f);
        float v = gp::Random::range(0.5f, 1.f);
        gp::Color c = gp::Color::hsv(h, s, v);
        if (t) {
            t->endColor = t->startColor;
            t->startColor = c;
        }
        b = 0;
        maxb = static_cast<uint8_t>(gp::Random::range(11, 22));
    }
    gp::Input& in = gp::input();
    if (in.pointerDown()) go = true;
    if (in.pointerUp()) go = false;
    if (!go) {
        if (cc) cc->setEnabled(false);
        return;
    }
    if (cc) cc->setEnabled(true);
    gp::Camera* cam = gp::Camera::main();
    if (!cam) return;
    gp::vec2 p = in.pointerPosition();
    gp::vec3 w = cam->screenToWorldPoint({p.x, p.y, 10});
    position = {w.x, w.y};
    gp::vec3 here = transform().position();
    // Covers the fraction moveSpd of the remaining distance each frame: at 0.1, a finger 10 units
    // away is approached by 1 unit, then 0.9.
    transform().setPosition(glm::mix(here, gp::vec3(w.x, w.y, 0), moveSpd));
}

}  // namespace games::ants
