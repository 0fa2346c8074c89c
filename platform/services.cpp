// The standard services every host installs.
#include "platform/services.h"

#include "platform/scene.h"
#include "platform/ui.h"

namespace gp {

void installServices(Engine& engine) {
    if (!engine.service<UiSystem>()) {
        auto* ui = engine.setService(std::make_shared<UiSystem>(engine));
        engine.addPointerLayer(ui);
        engine.addFrameService(ui);
    }
}

}  // namespace gp
