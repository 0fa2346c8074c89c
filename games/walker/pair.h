// The walker pair: two linked pieces that swing around each other while a screen half is held,
// and the follower that keeps the camera on them.
#pragma once

#include "platform/core/maths.h"
#include "platform/physics/physics2d.h"
#include "platform/scene.h"

namespace games::walker {

/// Which half of the screen a pointer x lies in, in whole pixels: -1 left, 1 right, 0 on the
/// middle column (half the width, halved as an integer), which moves nothing.
int screenHalf(float pointerX, float screenWidth);

/// Piece A. A press on the left half swings it around B, one on the right spins it in place;
/// each new press on a half reverses that half's direction. Children 0 and 1 are its resting
/// looks (for the last swing direction), child 2 its moving look.
class move1 : public gp::Component {
public:
    gp::Ref<gp::GameObject> winPal;
    gp::Ref<gp::GameObject> sp2;
    bool gogo = false;
    bool onoff = false;
    bool onoff1 = false;
    bool gogo1 = false;

    /// Degrees per real second, for the swing and the spin.
    static constexpr float turnRate = 100;

    void update() override;
    void onCollisionEnter2D(gp::Collision2D& collision) override;
    GP_COMPONENT(move1, winPal, sp2, gogo, onoff, onoff1, gogo1)
};

/// Piece B: the same with the halves exchanged. Its finish shows the win panel and saves nothing.
class move2 : public gp::Component {
public:
    gp::Ref<gp::GameObject> winPanl;
    gp::Ref<gp::GameObject> sp1;
    bool gogo = false;
    bool onoff = false;
    bool onoff1 = false;
    bool gogo1 = false;

    void update() override;
    void onCollisionEnter2D(gp::Collision2D& collision) override;
    GP_COMPONENT(move2, winPanl, sp1, gogo, onoff, onoff1, gogo1)
};

/// Follows the pair's height: eases towards (0, mid y of the pieces, 0) along a spherical path.
class myPos : public gp::Component {
public:
    gp::Ref<gp::GameObject> sp1;
    gp::Ref<gp::GameObject> sp2;
    float speed = 0.2f;  // kept for the scenes; the ease runs at one fraction per real second

    void start() override;
    void update() override;
    GP_COMPONENT(myPos, sp1, sp2, speed)
};

/// What a player sees and hears between a piece touching an "enemy" and the restart: the hit
/// sound, a red flash over the piece and a ring spreading from it; after `restartDelay` real
/// seconds the level loads again (with the restart blip). While it runs the pair stands still.
/// Added to the piece that touched; a second touch during the show changes nothing.
class hitEffect : public gp::Component {
public:
    static constexpr float restartDelay = 0.6f;
    float elapsed = 0;  // real seconds since the touch

    /// Starts the show on `piece`, unless one is running already.
    static void begin(gp::GameObject& piece);
    /// True while a show runs in the current scene.
    static bool running();

    void start() override;
    void update() override;
    GP_COMPONENT(hitEffect, elapsed)

private:
    gp::Ref<gp::GameObject> flash_, ring_;
    static gp::Ref<hitEffect> current_;
};

/// Spherical interpolation of two points seen from the origin: the direction turns, the length
/// changes linearly. t is clamped to 0..1.
gp::vec3 slerpPoint(gp::vec3 from, gp::vec3 to, float t);

}  // namespace games::walker
