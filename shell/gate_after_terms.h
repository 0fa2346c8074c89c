// Holds the intro gate back until the terms panel is gone.
#pragma once

#include "platform/scene.h"

namespace shell {

/// The policy page is a native view over the whole game, so the gate (which shows it) waits
/// until the terms panel is gone; otherwise the page would cover the checkbox.
class gateAfterTerms : public gp::Component {
public:
    gp::Ref<gp::GameObject> gate;
    gp::Ref<gp::GameObject> termsPanel;
    void update() override;
    GP_COMPONENT(gateAfterTerms, gate, termsPanel)
};

}  // namespace shell
