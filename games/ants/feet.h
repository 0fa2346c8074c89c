// Stepping feet: a foot stays planted until its anchor has moved too far, then jumps to it.
#pragma once

#include <cstdint>

#include "platform/media/render_data.h"
#include "platform/scene.h"

namespace games::ants {

/// Two feet stepping to the component's children 0 and 1, the first steps at 0.15 and 0.3 so
/// they alternate.
class antFootSteps : public gp::Component {
public:
    gp::Ref<gp::GameObject> rf;
    gp::Ref<gp::GameObject> lf;
    float d1 = 0;
    float d2 = 0;

    void start() override;
    void update() override;
    GP_COMPONENT(antFootSteps, rf, lf, d1, d2)
};

/// Like antFootSteps, with random thresholds that grow with the ant's size.
class antFootSteps1 : public gp::Component {
public:
    gp::Ref<gp::GameObject> rf;
    gp::Ref<gp::GameObject> lf;
    float d1 = 0;
    float d2 = 0;

    void start() override;
    void update() override;
    GP_COMPONENT(antFootSteps1, rf, lf, d1, d2)

private:
    float draw() const;
};

/// Two feet with lines from this object; each jumps to one of its anchor's two step targets.
class moveLegs : public gp::Component {
public:
    gp::Ref<gp::GameObject> right_f_leg;
    gp::Ref<gp::GameObject> left_f_leg;
    gp::Ref<gp::LineRenderer> rf;
    gp::Ref<gp::LineRenderer> lf;

    void start() override;
    void update() override;
    GP_COMPONENT(moveLegs, right_f_leg, left_f_leg, rf, lf)
};

/// Twitches its length: a new random y scale every 6 frames after a first random wait.
class leg : public gp::Component {
public:
    uint8_t bt = 0;
    uint8_t maxBt = 0;

    void start() override;
    void update() override;
    GP_COMPONENT(leg, bt, maxBt)
};

/// A two-point line from this object to `mycenter`.
class antLineRenderer : public gp::Component {
public:
    gp::Ref<gp::GameObject> mycenter;
    gp::Ref<gp::LineRenderer> l;

    void start() override;
    void update() override;
    GP_COMPONENT(antLineRenderer, mycenter, l)
};

}  // namespace games::ants
