// The standard services every host installs.
#include "platform/services.h"

#include "platform/physics2d.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "platform/animation.h"
#include "platform/app.h"
#include "platform/download.h"
#include "platform/sound.h"
#include "platform/ads.h"
#include "platform/webview.h"

namespace gp {

void installServices(Engine& engine) {
    installPhysics(engine);
    if (!engine.service<UiSystem>()) {
        auto* ui = engine.setService(std::make_shared<UiSystem>(engine));
        engine.addPointerLayer(ui);
        engine.addFrameService(ui);
    }
    if (!engine.service<AudioSystem>()) engine.setService(std::make_shared<AudioSystem>());
    if (!engine.service<AnimationSystem>()) {
        auto* anim = engine.setService(std::make_shared<AnimationSystem>());
        engine.addFrameService(anim);
    }
    if (!engine.service<AppServices>()) {
        auto* app = engine.setService(std::make_shared<AppServices>(engine));
        engine.addFrameService(app);
    }
    // After the app services, so a finished fetch is turned into notices in the same frame.
    installDownloadServices(engine);
    installAdServices(engine);
    installWebViewServices(engine);
}

}  // namespace gp
