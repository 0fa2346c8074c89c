// The tutorial hand: circles on the screen, glides off to its exit point and switches off.
#pragma once

#include "platform/core/maths.h"
#include "platform/scene.h"

namespace games::bottles {

/// Runs to its end at most this many times over all plays.
inline constexpr const char* kFingerCounterKey = "fingercounter";
inline constexpr int kFingerRuns = 16;

class finger : public gp::Component {
public:
    gp::vec3 _newPosition{0};
    int32_t i = 0;
    float myx = 0;
    float myy = 0;

    /// Frames the hand circles before it leaves (it circles while i is at most this).
    static constexpr int circleFrames = 240;

    void start() override;
    void update() override;

    GP_COMPONENT(finger, _newPosition, i, myx, myy)

private:
    /// Screen pixels: the anchored position of a bottom-left anchored element.
    gp::vec3 position() const;
    void setPosition(gp::vec3 p);
};

}  // namespace games::bottles
