// A star of the hit celebration: flies to the star counter and goes after two seconds.
#pragma once

#include "platform/scene.h"

namespace games::bottles {

class blinkstar : public gp::Component {
public:
    gp::Ref<gp::GameObject> tgt;

    static constexpr float lifetime = 2;

    void start() override;
    void update() override;

    GP_COMPONENT(blinkstar, tgt)

private:
    bool ran_ = false;
};

}  // namespace games::bottles
