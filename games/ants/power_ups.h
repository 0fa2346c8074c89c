// The ant smasher's power-ups: the bomb and the freeze (antbom), the blast's sparks and the knife.
#pragma once

#include <cstdint>

#include "platform/media/render_data.h"
#include "platform/physics/physics2d.h"
#include "platform/scene.h"

namespace games::ants {

/// Height below which a falling power-up switches itself off; it is also where it is thrown from.
constexpr float kPowerUpFloor = -12;

/// Throws a power-up up from the floor at a random x with a random spin.
void launch(gp::Transform& t, gp::Rigidbody2D* rb);

/// A thrown bomb or freeze. Holding a bomb shows its blast (child 0); pressing a freeze slows
/// the ants.
class antbom : public gp::Component {
public:
    bool bomb = false;
    bool freeze = false;
    gp::Ref<gp::Rigidbody2D> rb;

    void onEnable() override;
    void update() override;
    void onPointerDown() override;
    void onPointerUp() override;
    GP_COMPONENT(antbom, bomb, freeze, rb)

private:
    void showBlast(bool on);
};

/// One flickering spark of the blast: shown for the first half of every cycle.
class antbombsplash : public gp::Component {
public:
    gp::Ref<gp::SpriteRenderer> sp;
    uint8_t b = 0;
    uint8_t maxb = 0;

    void start() override;
    void update() override;
    GP_COMPONENT(antbombsplash, sp, b, maxb)
};

/// The knife: once pressed it hangs, spins and darts through a few random points, then falls.
class antChaku : public gp::Component {
public:
    bool go = false;
    bool go1 = true;
    uint8_t counter = 0;
    float spd = 0;
    gp::Ref<gp::Rigidbody2D> rb;

    void onEnable() override;
    void start() override;
    void update() override;
    void onPointerDown() override;
    GP_COMPONENT(antChaku, go, go1, counter, spd, rb)
};

}  // namespace games::ants
