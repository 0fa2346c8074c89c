// The two loading panels: the stepped loading bar that ends in a load, and the decorative fill.
#pragma once

#include "platform/core/routine.h"
#include "platform/scene.h"

namespace shell {

/// Child 1 is the bar (an image with fill); child 0 of the bar is the percentage text and its
/// children 2 and 3 are the two frames of a small animation.
class loadingPanl : public gp::Component {
public:
    float f = 0;
    /// Steps the bar to 100 % in random steps, then loads build index s. Start it on the caller.
    gp::Routine loadingBar(int s);
    GP_COMPONENT(loadingPanl, f)
};

/// Fills child 1's image from empty each time it is shown; loads nothing.
class loadingPanla1 : public gp::Component {
public:
    void onEnable() override;
    GP_COMPONENT(loadingPanla1)
private:
    gp::Routine fill();
};

}  // namespace shell
