// Segment followers. Their factor uses the frame's real step, so it does not change with the
// time scale.
#include "games/ants/followers.h"

#include <algorithm>
#include <cmath>

namespace games::ants {

namespace {

gp::vec3 pos(const gp::Ref<gp::GameObject>& o) {
    return o->transform().position();
}

gp::LineRenderer* lineOf(gp::GameObject* o) {
    if (!o) return nullptr;
    auto* l = o->getComponent<gp::LineRenderer>();
    if (l) l->setPositionCount(2);
    return l;
}

gp::GameObject* childOf(const gp::Ref<gp::GameObject>& o, int k) {
    if (!o) return nullptr;
    gp::Transform* c = o->transform().child(k);
    return c ? c->gameObject() : nullptr;
}

void setLine(gp::LineRenderer& l, gp::vec3 a, gp::vec3 b) {
    l.setPosition(0, a);
    l.setPosition(1, b);
}

}  // namespace

float followFactor(float dis, float mindistance, float speed) {
    // Frame time over time scale is the real step; a paused game (scale 0) does not follow.
    float scale = gp::Time::timeScale();
    float step = scale > 0 ? gp::Time::deltaTime() / scale : 0;
    return std::min(step * dis / mindistance * speed, 0.5f);
}

gp::vec3 slerpVector(gp::vec3 a, gp::vec3 b, float t) {
    t = std::clamp(t, 0.f, 1.f);
    float la = glm::length(a), lb = glm::length(b);
    if (la < 1e-6f || lb < 1e-6f) return glm::mix(a, b, t);
    gp::vec3 da = a / la, db = b / lb;
    float cosAngle = std::clamp(glm::dot(da, db), -1.f, 1.f);
    float length = la + (lb - la) * t;
    // Below a twentieth of a radian the normalised straight blend stays within 1e-5 of the arc.
    if (cosAngle > 0.99875f) return glm::normalize(glm::mix(da, db, t)) * length;
    float angle = std::acos(cosAngle);
    gp::vec3 dir;
    if (angle > gp::maths::pi - 1e-4f) {
        // Opposite directions: any axis at right angles serves.
        gp::vec3 axis = glm::cross(da, gp::vec3(0, 0, 1));
        if (glm::length(axis) < 1e-4f) axis = glm::cross(da, gp::vec3(1, 0, 0));
        axis = glm::normalize(axis);
        dir = glm::angleAxis(angle * t, axis) * da;
    } else {
        float s = std::sin(angle);
        dir = da * (std::sin((1 - t) * angle) / s) + db * (std::sin(t * angle) / s);
    }
    return dir * length;
}

void falo::update() {
    if (!plyr) return;
    gp::Transform& lead = plyr->transform();
    gp::vec3 target = lead.position();
    dis = glm::distance(target, transform().position());
    float t = followFactor(dis, mindistance, speed);
    transform().setPosition(target);
    if (t > 0) transform().setRotation(glm::slerp(transform().rotation(), lead.rotation(), t));
}

void falo1::start() {
    rb = lineOf(rleg_b.get());
    rf = lineOf(rleg_f.get());
    lb = lineOf(childOf(rleg_f, 0));
    lf = lineOf(childOf(rleg_b, 0));
}

void falo1::update() {
    // Each point is read once: the legs share their body points and feet with the steps below.
    gp::vec3 front = rleg_f ? pos(rleg_f) : gp::vec3(0);
    gp::vec3 back = rleg_b ? pos(rleg_b) : gp::vec3(0);
    if (rflegStart && lblegStart) {
        gp::vec3 frontStart = pos(rflegStart), backStart = pos(lblegStart);
        gp::GameObject* leftBack = childOf(rleg_f, 0);
        gp::GameObject* leftFront = childOf(rleg_b, 0);
        if (rf && rleg_f) setLine(*rf, frontStart, front);
        if (lb && leftBack) setLine(*lb, leftBack->transform().position(), backStart);
        if (rb && rleg_b) setLine(*rb, back, backStart);
        if (lf && leftFront) setLine(*lf, leftFront->transform().position(), frontStart);
    }
    if (!plyr) return;
    gp::Transform& lead = plyr->transform();
    gp::vec3 target = lead.position();
    gp::vec3 here = transform().position();
    dis = glm::distance(target, here);
    float t = followFactor(dis, mindistance, speed);
    if (rlegstamp_b && rleg_b) {
        gp::vec3 stamp = pos(rlegstamp_b);
        if (glm::distance(stamp, back) > 0.4f) rleg_b->transform().setPosition(stamp);
    }
    if (rlegstamp_f && rleg_f) {
        gp::vec3 stamp = pos(rlegstamp_f);
        if (glm::distance(stamp, front) > 0.3f) rleg_f->transform().setPosition(stamp);
    }
    if (t <= 0) return;  // on the leader already (or paused): nothing moves
    transform().setPosition(slerpVector(here, target, 10 * t));
    transform().setRotation(glm::slerp(transform().rotation(), lead.rotation(), t));
}

}  // namespace games::ants
