// The demo scene's behaviours: things that turn, circle, fill, count taps and follow a drag.
#pragma once

#include "platform/core/maths.h"
#include "platform/scene.h"

namespace games::demo {

/// Turns its object steadily (the 3D shapes).
class demoSpin : public gp::Component {
public:
    gp::vec3 speed{25, 40, 0};  // degrees a second about x, y, z
    void update() override;
    GP_COMPONENT(demoSpin, speed)
};

/// Circles around a centre (it carries the trail).
class demoOrbit : public gp::Component {
public:
    gp::vec3 centre{0, 0, 0};
    float radius = 1;
    float speed = 120;  // degrees a second
    float angle = 0;
    void update() override;
    GP_COMPONENT(demoOrbit, centre, radius, speed, angle)
};

/// Runs the fill of the images it is given up and down, and shows the amount as a percentage.
class demoFill : public gp::Component {
public:
    gp::Ref<gp::GameObject> radial;
    gp::Ref<gp::GameObject> bar;
    gp::Ref<gp::GameObject> label;
    float period = 6;  // seconds for empty -> full -> empty
    void update() override;
    GP_COMPONENT(demoFill, radial, bar, label, period)
};

/// Counts taps on the button on its object and writes them into a label.
class demoCounter : public gp::Component {
public:
    gp::Ref<gp::GameObject> label;
    int taps = 0;
    void start() override;
    void tapped();
    GP_COMPONENT(demoCounter, label, taps)
};

/// Follows the pointer while it is dragged (keeps the grab offset).
class demoDrag : public gp::Component {
public:
    gp::vec3 grab{0, 0, 0};
    void onPointerDown() override;
    void onPointerDrag() override;
    GP_COMPONENT(demoDrag, grab)

private:
    gp::vec3 pointerWorld() const;
};

}  // namespace games::demo
