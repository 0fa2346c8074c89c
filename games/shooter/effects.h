// Shooter decorations: flying burst pieces, the muzzle flash and the on-screen burst count.
#pragma once

#include "platform/media/ui.h"
#include "platform/scene.h"

namespace games::shooter {

/// A burst piece: flies off in a random arc while it shrinks, then hides again.
class burstPiece : public gp::Component {
public:
    float speed = 4;
    float life = 0.9f;

    void onEnable() override;
    void update() override;
    GP_COMPONENT(burstPiece, speed, life, velocity, age, size)

private:
    gp::vec3 velocity{0};
    float age = 0;
    gp::vec3 size{1};
};

/// A flash on a new bullet: it stays where the bullet left the muzzle and fades in a moment.
class muzzleFlash : public gp::Component {
public:
    float life = 0.1f;

    void onEnable() override;
    void lateUpdate() override;
    GP_COMPONENT(muzzleFlash, life, at, age, size)

private:
    gp::vec3 at{0};
    float age = 0;
    gp::vec3 size{1};
};

/// Shows the manager's count on its own text, as "Bursts: n / 16".
class burstText : public gp::Component {
public:
    void update() override;
    GP_COMPONENT(burstText, shown)

private:
    int shown = -1;
};

/// Keeps the buttons under its object from taking taps for a moment after it shows, so the
/// taps that were meant for a gun do not press a button of a panel that just opened.
class tapGuard : public gp::Component {
public:
    float delay = 1.0f;

    void onEnable() override;
    void update() override;
    GP_COMPONENT(tapGuard, delay, left)

private:
    float left = 0;
    void setButtons(bool on);
};

}  // namespace games::shooter
