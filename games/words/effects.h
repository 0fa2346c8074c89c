// Scene effects of the word levels: fireworks bursts and a scale pulse.
#pragma once

#include <cstdint>

#include "platform/scene.h"

namespace games::words {

/// Four bursts (the children) that pop up with their sound and vanish at random places.
class firwa : public gp::Component {
public:
    int32_t bt = 0, gt = 0, yt = 0, rt = 0;
    int32_t randm = 0;

    void start() override;
    void update() override;

    GP_COMPONENT(firwa, bt, gt, yt, rt, randm)

private:
    void fire(int child);
};

/// Sweeps the local scale between two scales, back and forth.
class alldn : public gp::Component {
public:
    gp::vec3 initialscale{1, 1, 1};
    gp::vec3 wantscale{1, 1, 1};
    float secondsForOneLength = 1;

    void update() override;

    GP_COMPONENT(alldn, initialscale, wantscale, secondsForOneLength)
};

}  // namespace games::words
