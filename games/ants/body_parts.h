// Small ant smasher pieces: a one-time random size for four children, a flip-book, and two
// components that only mark their objects.
#pragma once

#include <cstdint>

#include "platform/scene.h"

namespace games::ants {

/// Gives children 0 to 3 one shared random size before the first frame.
class antIniScale : public gp::Component {
public:
    void start() override;
    GP_COMPONENT(antIniScale)
};

/// Shows one child at a time, the next every frame, after a pause of 10 frames each 256.
class antra : public gp::Component {
public:
    uint8_t b = 0;
    uint8_t bb = 0;

    void start() override;
    void update() override;
    GP_COMPONENT(antra, b, bb)
};

/// Marks the finger killer; it has no behaviour.
class falloAntKiller : public gp::Component {
public:
    GP_COMPONENT(falloAntKiller)
};

/// Marks the ant smasher's manager object; it has no behaviour.
class newAntManager : public gp::Component {
public:
    GP_COMPONENT(newAntManager)
};

}  // namespace games::ants
