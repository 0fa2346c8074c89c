// The loading bar that steps to 100 % before it loads, and the decorative filling bar.
#include "shell/loading.h"

#include <string>

#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/routine.h"
#include "platform/media/ui.h"

namespace shell {
namespace {
// Two coroutines drive the bars: loadingBar counts f up to 100 and then loads a scene, while fill
// only raises an image's fill. Both find their parts by child position through childObject, which
// returns null for a null parent, so lookups chain and missing parts are skipped. After its timed
// wait each coroutine tests its reference again, since the object may have gone meanwhile.
gp::GameObject* childObject(gp::GameObject* o, int i) {
    if (!o) return nullptr;
    auto* t = o->transform().child(i);
    return t ? t->gameObject() : nullptr;
}
}  // namespace

gp::Routine loadingPanl::loadingBar(int s) {
    gp::Ref<loadingPanl> self = this;
    f = 0;
    while (self) {
        gp::GameObject* bar = childObject(gameObject(), 1);
        gp::GameObject* label = childObject(bar, 0);
        gp::Text* text = label ? label->getComponent<gp::Text>() : nullptr;
        if (f >= 100) {
            if (text) text->text = "100 %";
            co_await gp::nextFrame();  // the frame that shows it is drawn before the load
            engine().loadScene(s);
            co_return;
        }
        // A step can carry f past 100, as 97 + 6 = 103, so the check above uses >= and writes a
        // fixed "100 %".
        f += static_cast<float>(gp::Random::range(1, 11));
        if (text) text->text = std::to_string(static_cast<int>(f)) + " %";
        if (auto* img = bar ? bar->getComponent<gp::Image>() : nullptr) img->setFillAmount(f / 100);
        co_await gp::wait(gp::Random::range(0.01f, 0.05f));
        if (!self) co_return;
        // Looked up again because the pointer from before the wait may no longer be valid.
        bar = childObject(gameObject(), 1);
        gp::GameObject* a = childObject(bar, 2);
        gp::GameObject* b = childObject(bar, 3);
        // The two frames swap on each step; if neither is showing yet, the first one comes on.
        if (a && a->activeSelf()) {
            a->setActive(false);
            if (b) b->setActive(true);
        } else {
            if (b) b->setActive(false);
            if (a) a->setActive(true);
        }
    }
}

void loadingPanla1::onEnable() {
    if (auto* c = childObject(gameObject(), 1))
        if (auto* img = c->getComponent<gp::Image>()) img->setFillAmount(0);
    startRoutine(fill());
}

gp::Routine loadingPanla1::fill() {
    gp::GameObject* c = childObject(gameObject(), 1);
    gp::Ref<gp::Image> img = c ? c->getComponent<gp::Image>() : nullptr;
    // The image's own fill is held to 0..1, so the count is kept here.
    float amount = 0;
    // Steps of 0.013 pass 1 on the 77th (77 x 0.013 = 1.001), after about 0.77 s of requested
    // waits.
    while (img && amount < 1) {
        co_await gp::wait(0.01);
        amount += 0.013f;
        if (img) img->setFillAmount(amount);
    }
    if (img) gp::Log::info("ys");
}

}  // namespace shell
