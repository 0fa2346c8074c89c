// Power-ups: thrown from below the screen, used by pressing them while they fly.
#include "games/ants/power_ups.h"

#include "games/ants/ant_game_manager.h"
#include "games/ants/sounds.h"
#include "platform/core/random.h"
#include "platform/core/tween.h"

namespace games::ants {

// Sets y to exactly kPowerUpFloor. The components switch off only strictly below that height, so
// being placed there does not end the throw at once. Without a body the object is placed and the
// sound plays, but nothing is thrown.
void launch(gp::Transform& t, gp::Rigidbody2D* rb) {
    t.setPosition({gp::Random::range(-3.f, 3.f), kPowerUpFloor, 0});
    antSounds::play(antSounds::Sound::Toss);
    if (!rb) return;
    rb->setVelocity({0, 0});
    rb->setVelocity({0, gp::Random::range(14.f, 20.f)});
    rb->addTorque(static_cast<float>(gp::Random::range(-15, 15)), gp::ForceMode2D::Force);
}

void antbom::onEnable() {
    // A bomb that fell away while still held got no release: its blast starts hidden again.
    if (bomb) showBlast(false);
    launch(transform(), rb.get());
}

void antbom::showBlast(bool on) {
    if (gp::Transform* blast = transform().child(0)) blast->gameObject()->setActive(on);
}

void antbom::update() {
    if (transform().position().y < kPowerUpFloor) gameObject()->setActive(false);
}

// The two flags are tested separately, so one object can do both. A blast lasts until the release
// hides it, while a freeze is handed to the manager and needs no release.
void antbom::onPointerDown() {
    if (bomb) antSounds::play(antSounds::Sound::Blast);
    if (freeze) antSounds::play(antSounds::Sound::Freeze);
    if (bomb) showBlast(true);
    if (freeze)
        if (antGameManager* gm = antGameManager::antinstance.get()) gm->freez();
}

void antbom::onPointerUp() {
    if (bomb) showBlast(false);
}

void antbombsplash::start() {
    sp = getComponent<gp::SpriteRenderer>();
    b = 0;
    maxb = static_cast<uint8_t>(gp::Random::range(0, 22));
    float h = gp::Random::range(0.f, 1.f);
    float s = gp::Random::range(0.f, 1.f);
    float v = gp::Random::range(0.1f, 1.f);
    if (sp) sp->color = gp::Color::hsv(h, s, v);
    float x = gp::Random::range(0.1f, 0.4f);
    float y = gp::Random::range(0.1f, 0.5f);
    transform().setLocalPosition({x, y, 0});
    float sx = gp::Random::range(0.1f, 0.01f);
    float sy = gp::Random::range(0.1f, 0.01f);
    transform().setLocalScale({sx, sy, 0});
}

void antbombsplash::update() {
    ++b;
    // Each cycle has its own length. With maxb at 10, the spark shows while b is 0 to 5, hides
    // from 6 to 10, and at 11 gets a new place, size and length.
    if (b > maxb) {
        if (sp) sp->setEnabled(true);
        b = 0;
        maxb = static_cast<uint8_t>(gp::Random::range(0, 22));
        float x = gp::Random::range(0.1f, 0.25f);
        float y = gp::Random::range(0.3f, 0.4f);
        transform().setLocalPosition({x, y, 0});
        float sx = gp::Random::range(0.5f, 0.01f);
        float sy = gp::Random::range(0.5f, 0.01f);
        transform().setLocalScale({sx, sy, 0});
    }
    // After a restart b is 0, which is never above maxb / 2, so a spark just switched on is not
    // hidden in the same frame.
    if (b > maxb / 2 && sp) sp->setEnabled(false);
}

void antChaku::onEnable() {
    go = false;
    go1 = true;
    counter = static_cast<uint8_t>(gp::Random::range(4, 11));
    spd = gp::Random::range(16.f, 26.f);
    launch(transform(), rb.get());
}

void antChaku::start() {
    go = false;
    go1 = true;
}

// go separates free flight, where only the floor is checked, from the pressed state, where the
// knife spins each frame. go1 is true when no dart is running, so a new one starts only after the
// last has ended.
void antChaku::update() {
    if (!go) {
        if (transform().position().y < kPowerUpFloor) gameObject()->setActive(false);
        return;
    }
    transform().rotate({0, 0, spd});
    if (!go1) return;
    go1 = false;
    if (counter == 0) return;
    float x = gp::Random::range(-2.3f, 2.3f);
    float y = gp::Random::range(6.f, -6.f);
    float duration = gp::Random::range(0.1f, 5.f);
    gp::Tween::move(transform(), {x, y, 0}, duration).onComplete([this] {
        // counter holds the darts left. Starting from 4, the fourth completion brings it to 0,
        // turns gravity back on and clears go, so the knife falls and the floor check can switch
        // it off.
        --counter;
        go1 = true;
        if (counter == 0) {
            if (rb) rb->gravityScale = 1;
            go = false;
        }
    });
}

// Sets only the state and turns gravity off; the first dart starts in the next update that finds
// go1 true.
void antChaku::onPointerDown() {
    antSounds::play(antSounds::Sound::Knife);
    go = true;
    if (rb) rb->gravityScale = 0;
}

}  // namespace games::ants
