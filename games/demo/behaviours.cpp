// The demo scene's behaviours.
#include "games/demo/behaviours.h"

#include <cmath>
#include <string>

#include "platform/core/camera.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/media/ui.h"

namespace games::demo {

using gp::vec3;

// Small components that work independently of one another. Spin, orbit and fill advance with time
// in update, while the counter and the drag respond to button and pointer events. Missing labels
// or images are skipped.
void demoSpin::update() {
    transform().rotate(speed * gp::Time::deltaTime());
}

void demoOrbit::update() {
    // Wrapping keeps the angle small, so a long run does not lose float precision.
    angle = std::fmod(angle + speed * gp::Time::deltaTime(), 360.f);
    float a = angle * gp::maths::deg2rad;
    transform().setPosition(centre + vec3(std::cos(a), std::sin(a), 0) * radius);
}

void demoFill::update() {
    // With a period of 6, second 3 gives 1 (full) and second 6 gives 2, which folds back to 0.
    float f = gp::maths::pingPong(gp::Time::time() * 2.f / period, 1.f);
    if (auto* o = radial.get())
        if (auto* img = o->getComponent<gp::Image>()) img->setFillAmount(f);
    if (auto* o = bar.get())
        if (auto* img = o->getComponent<gp::Image>()) img->setFillAmount(f);
    if (auto* o = label.get())
        if (auto* t = o->getComponent<gp::Text>())
            t->text = std::to_string(static_cast<int>(std::lround(f * 100))) + "%";
}

void demoCounter::start() {
    if (auto* b = getComponent<gp::Button>())
        b->onClick.addListener([this] { tapped(); }, "demoCounter.tapped");
}

void demoCounter::tapped() {
    ++taps;
    gp::Log::info("demo button tapped " + std::to_string(taps));
    if (auto* o = label.get())
        if (auto* t = o->getComponent<gp::Text>()) t->text = "Taps: " + std::to_string(taps);
}

void demoDrag::onPointerDown() {
    // Stored so that the drag can add it back; otherwise the object's centre would jump to the
    // pointer.
    grab = transform().position() - pointerWorld();
}

void demoDrag::onPointerDrag() {
    transform().setPosition(pointerWorld() + grab);
}

vec3 demoDrag::pointerWorld() const {
    auto* cam = gp::Camera::main();
    if (!cam) return transform().position();
    vec3 p = cam->screenToWorldPoint(vec3(gp::input().pointerPosition(), 10));
    // The object keeps its own z, so dragging moves it in x and y alone.
    return {p.x, p.y, transform().position().z};
}

}  // namespace games::demo
