// Erases every saved key of every game before its first frame. Only the pack's reset screen,
// reached through a confirm dialog, carries it.
#pragma once

#include "platform/scene.h"

namespace games::spotdiff {

class delp : public gp::Component {
public:
    void start() override;
    GP_COMPONENT(delp)
};

}  // namespace games::spotdiff
