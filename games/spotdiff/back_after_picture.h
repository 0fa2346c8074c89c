// The level's back button, shown once the picture is in place.
#pragma once

#include "platform/scene.h"

namespace games::spotdiff {

/// Shows the back button once the picture loader has hidden itself (the picture is in place).
class BackAfterPicture : public gp::Component {
public:
    gp::Ref<gp::GameObject> loader;
    gp::Ref<gp::GameObject> back;
    void update() override;
    GP_COMPONENT(BackAfterPicture, loader, back)
};

}  // namespace games::spotdiff
