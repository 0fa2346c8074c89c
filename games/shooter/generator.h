// A spawner: copies its template once, at its spawn point, on its first frame.
#pragma once

#include "platform/scene.h"

namespace games::shooter {

class generator : public gp::Component {
public:
    gp::Ref<gp::GameObject> emi1;
    gp::Ref<gp::GameObject> plr;
    bool only1 = true;

    void update() override;
    GP_COMPONENT(generator, emi1, plr, only1)
};

}  // namespace games::shooter
