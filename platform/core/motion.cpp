// Smooth following and the spherical interpolation of positions.
#include "platform/core/motion.h"

#include <algorithm>
#include <cmath>

namespace gp::maths {

vec3 smoothDamp(vec3 current, vec3 target, vec3& velocity, float smoothTime, float deltaTime) {
    smoothTime = std::max(0.0001f, smoothTime);
    if (deltaTime <= 0) return current;
    const float omega = 2.f / smoothTime;
    const float x = omega * deltaTime;
    // A close fit of exp(-x) that stays stable for large steps.
    const float decay = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
    const vec3 change = current - target;
    const vec3 temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    vec3 out = target + (change + temp) * decay;
    // Passing the target means it was reached: stop on it.
    if (glm::dot(target - current, out - target) > 0) {
        out = target;
        velocity = (out - target) / deltaTime;
    }
    return out;
}

vec3 slerpVector(vec3 a, vec3 b, float t) {
    t = clamp01(t);
    if (t == 0) return a;
    if (t == 1) return b;
    const float la = glm::length(a), lb = glm::length(b);
    if (la < 1e-6f || lb < 1e-6f) return a + (b - a) * t;
    const vec3 ua = a / la, ub = b / lb;
    const float cosAngle = std::clamp(glm::dot(ua, ub), -1.f, 1.f);
    const float angle = std::acos(cosAngle);
    const float length = la + (lb - la) * t;
    if (angle < 1e-5f) return (ua + (ub - ua) * t) * length;
    // Opposite directions have no single plane to turn in: pick one square to a.
    vec3 axis = glm::cross(ua, ub);
    if (glm::length(axis) < 1e-6f) {
        axis = glm::cross(ua, std::fabs(ua.x) < 0.9f ? vec3(1, 0, 0) : vec3(0, 1, 0));
    }
    axis = glm::normalize(axis);
    const quat turn = glm::angleAxis(angle * t, axis);
    return (turn * ua) * length;
}

}  // namespace gp::maths
