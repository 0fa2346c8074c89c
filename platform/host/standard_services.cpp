// The standard services every host installs.
#include "platform/host/standard_services.h"

#include "platform/media/animation.h"
#include "platform/media/focus.h"
#include "platform/media/sound.h"
#include "platform/media/ui.h"
#include "platform/physics/physics2d.h"
#include "platform/scene.h"
#include "platform/services/ads.h"
#include "platform/services/app_services.h"
#include "platform/services/download.h"
#include "platform/services/webview.h"

namespace gp {

// Each service created here is looked up by type first, so a second call adds neither a second
// instance nor a second frame registration. A host may set its own instance beforehand, but the
// whole block is then skipped, so that host must also register it for frames, and for pointer
// input in the case of the interface system. Keep the sequence of the blocks when adding one,
// since the download step below relies on coming after the app services.
void installServices(Engine& engine) {
    installPhysics(engine);
    if (!engine.service<UiSystem>()) {
        auto* ui = engine.setService(std::make_shared<UiSystem>(engine));
        engine.addPointerLayer(ui);
        engine.addFrameService(ui);
    }
    if (!engine.service<FocusSystem>()) {
        auto* focus = engine.setService(std::make_shared<FocusSystem>(engine));
        engine.addFrameService(focus);
    }
    if (!engine.service<AudioSystem>()) {
        auto* audio = engine.setService(std::make_shared<AudioSystem>());
        engine.addFrameService(audio);
    }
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
