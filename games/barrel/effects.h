// Barrel hit decorations: the "Try Again" caption, the swinging cup, a spinner and twinkling stars.
#pragma once

#include <cstdint>
#include <string>

#include "platform/scene.h"

namespace games::barrel {

/// Cycles its text through "Try Again", "Try Again." ... "Try Again...." at random frame gaps.
class tryAgainBarrelHit : public gp::Component {
public:
    uint8_t bt = 0;
    uint8_t maxtBt = 0;
    std::string ss;
    void start() override;
    void update() override;
    /// The caption that follows `s` in the cycle.
    static std::string nextCaption(const std::string& s);
    GP_COMPONENT(tryAgainBarrelHit, bt, maxtBt, ss)
};

/// Swings its object about its own z axis, 26 frames each way.
class winCupBarrelHit : public gp::Component {
public:
    uint8_t bt = 0;
    bool gogo = false;
    void start() override;
    void update() override;
    GP_COMPONENT(winCupBarrelHit, bt, gogo)
};

/// Turns its object 1 degree a frame about its own y axis.
class rotBarrelHit : public gp::Component {
public:
    void update() override;
    GP_COMPONENT(rotBarrelHit)
};

/// A far background star that pulses in size and now and then jumps to a new place.
class starsBarrelHit : public gp::Component {
public:
    uint8_t bt = 0;
    uint8_t maxbt = 0;
    gp::vec3 wantscale{2, 2, 2};
    float secondsForOneLength = 1;
    void start() override;
    void update() override;
    GP_COMPONENT(starsBarrelHit, bt, maxbt, wantscale, secondsForOneLength)

private:
    void place();
    void drawTimes();
};

}  // namespace games::barrel
