// A tap on an ant's head sends the ant back to the start line without scoring.
#pragma once

#include "platform/scene.h"

namespace games::ants {

class killMeant : public gp::Component {
public:
    void onPointerDown() override;
    GP_COMPONENT(killMeant)
};

}  // namespace games::ants
