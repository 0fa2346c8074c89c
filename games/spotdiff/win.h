// Opens the win panel once all five stars (children 10 to 14) have been lit for over 2 s.
#pragma once

#include "platform/scene.h"

namespace games::spotdiff {

class win : public gp::Component {
public:
    float rukja = 0;  // seconds counted while every star is lit

    void update() override;
    GP_COMPONENT(win, rukja)
};

}  // namespace games::spotdiff
