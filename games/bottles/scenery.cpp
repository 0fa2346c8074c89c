// Scenery that follows the target box and turns towards it.
#include "games/bottles/scenery.h"

#include "games/bottles/ball1.h"

namespace games::bottles {

namespace {

/// Moves `self` to the box's height and depth when the level count reaches `next`.
void follow(gp::Transform& self, const gp::Ref<gp::GameObject>& box,
            const gp::Ref<gp::GameObject>& ball, int32_t& next) {
    auto* b = ball ? ball->getComponent<ball1>() : nullptr;
    if (!b || !box || b->levelCounter != next) return;
    gp::vec3 p = box->transform().position();
    // The box's own x is ignored: the scenery stays centred on x = 0.
    self.setPosition({0, p.y, p.z});
    // Moving on at once makes this a single jump per matched count, so the box can move later in
    // the same level without pulling the scenery along.
    next += 2;
}

}  // namespace

void enrotate::start() {
    initialrot = transform().rotation();
}

void enrotate::update() {
    if (!sp1) return;
    auto* ball = sp1->getComponent<ball1>();
    bool inPlay = ball && ball->camerafollow;
    gp::vec3 looked =
        inPlay && target ? target->transform().position() : sp1->transform().position();
    targetPoint = looked - transform().position();
    // A zero-length direction has no rotation to face, so the last targetRotation stands.
    if (glm::length(targetPoint) > 1e-6f) targetRotation = gp::maths::lookRotation(targetPoint);
    gp::quat to = inPlay ? targetRotation : initialrot;
    // The share of the remaining turn made this frame: 0.04 for a frame of 0.02 s. The clamp stops
    // frames longer than half a second from turning past the goal.
    float t = gp::maths::clamp01(2 * gp::Time::deltaTime());
    transform().setRotation(glm::normalize(glm::slerp(transform().rotation(), to, t)));
}

void mypos::update() {
    follow(transform(), bottle, sp1, i);
}

void mypos1::update() {
    follow(transform(), bottle, sp1, i);
}

void myzpos::update() {
    if (!bottleg) return;
    gp::vec3 p = transform().position();
    transform().setPosition({p.x, p.y, bottleg->transform().position().z});
}

}  // namespace games::bottles
