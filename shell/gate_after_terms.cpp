// The intro gate opens once the terms panel is gone.
#include "shell/gate_after_terms.h"

namespace shell {

void gateAfterTerms::update() {
    if (gate && !gate->activeSelf() && !(termsPanel && termsPanel->activeInHierarchy()))
        gate->setActive(true);
}

}  // namespace shell
