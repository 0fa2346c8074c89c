// A splat left where an ant died: scattered, jittering pieces that go back to the pool after 3 s.
#pragma once

#include "platform/core/routine.h"
#include "platform/scene.h"

namespace games::ants {

class pachak : public gp::Component {
public:
    void onEnable() override;
    void update() override;
    GP_COMPONENT(pachak)

private:
    gp::Routine disableMe();
};

}  // namespace games::ants
