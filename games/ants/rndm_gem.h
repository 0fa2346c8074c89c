// The gem display: one of ten gems shown, now and then another.
#pragma once

#include <cstdint>

#include "platform/scene.h"

namespace games::ants {

class rndmGem : public gp::Component {
public:
    uint8_t bt = 0;
    uint8_t maxbt = 155;

    void start() override;
    void update() override;
    GP_COMPONENT(rndmGem, bt, maxbt)

private:
    void show(int k);
};

}  // namespace games::ants
