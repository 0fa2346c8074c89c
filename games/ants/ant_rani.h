// The queen: releases the ants one by one, each wait a little longer than the one before.
#pragma once

#include <vector>

#include "platform/core/routine.h"
#include "platform/scene.h"

namespace games::ants {

class antRani : public gp::Component {
public:
    float f = 0;
    std::vector<gp::Ref<gp::GameObject>> ant;

    void start() override;
    GP_COMPONENT(antRani, f, ant)

private:
    gp::Routine born();
};

}  // namespace games::ants
