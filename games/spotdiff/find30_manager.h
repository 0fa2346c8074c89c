// The level's manager: it holds the win and confirm panels and publishes itself for the level.
#pragma once

#include "platform/core/ref.h"
#include "platform/scene.h"

namespace games::spotdiff {

class find30Manager : public gp::Component {
public:
    gp::Ref<gp::GameObject> winpanl;
    gp::Ref<gp::GameObject> rusurePanl;
    /// The manager of the current scene (empty once it is gone).
    static gp::Ref<find30Manager> find30instance;

    void awake() override;
    GP_COMPONENT(find30Manager, winpanl, rusurePanl)
};

}  // namespace games::spotdiff
