// Scenery around the throw: pieces that follow the target box, and an object that turns to it.
#pragma once

#include "platform/core/maths.h"
#include "platform/scene.h"

namespace games::bottles {

/// Faces `target` while the ball is in play, the ball otherwise, easing back to its first turn.
class enrotate : public gp::Component {
public:
    gp::Ref<gp::GameObject> sp1;
    gp::Ref<gp::GameObject> target;
    gp::vec3 targetPoint{0};
    gp::quat targetRotation{1, 0, 0, 0};
    gp::quat initialrot{1, 0, 0, 0};

    void start() override;
    void update() override;

    GP_COMPONENT(enrotate, sp1, target, targetPoint, targetRotation, initialrot)
};

/// Goes to the box's place at level counts 0, 2, 4 ...
class mypos : public gp::Component {
public:
    gp::Ref<gp::GameObject> bottle;
    gp::Ref<gp::GameObject> sp1;
    int32_t i = 0;

    void update() override;

    GP_COMPONENT(mypos, bottle, sp1, i)
};

/// Goes to the box's place at level counts 1, 3, 5 ...
class mypos1 : public gp::Component {
public:
    gp::Ref<gp::GameObject> bottle;
    gp::Ref<gp::GameObject> sp1;
    int32_t i = 1;

    void update() override;

    GP_COMPONENT(mypos1, bottle, sp1, i)
};

/// Keeps its own x and y and takes the depth of `bottleg`.
class myzpos : public gp::Component {
public:
    gp::Ref<gp::GameObject> bottleg;

    void update() override;

    GP_COMPONENT(myzpos, bottleg)
};

}  // namespace games::bottles
