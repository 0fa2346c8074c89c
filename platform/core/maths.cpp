// Colour and angle helpers.
#include "platform/core/maths.h"

#include <algorithm>
#include <cmath>
#include <glm/gtx/euler_angles.hpp>

namespace gp {

Color Color::hsv(float h, float s, float v) {
    // Taking away the floor wraps negative hues too: -0.25 becomes 0.75.
    h = h - std::floor(h);
    s = maths::clamp01(s);
    float c = v * s;
    float hp = h * 6.f;
    // x is the middle channel, rising and falling across each pair of sectors. With h 0.25, s 1
    // and v 1, hp is 1.5 and x is 0.5, so case 1 gives (0.5, 1, 0).
    float x = c * (1.f - std::fabs(std::fmod(hp, 2.f) - 1.f));
    float r = 0, g = 0, b = 0;
    // A tiny negative hue can round to exactly 1 above, making hp 6; the remainder sends it back
    // to sector 0, red.
    switch (static_cast<int>(hp) % 6) {
        case 0:
            r = c, g = x;
            break;
        case 1:
            r = x, g = c;
            break;
        case 2:
            g = c, b = x;
            break;
        case 3:
            g = x, b = c;
            break;
        case 4:
            r = x, b = c;
            break;
        default:
            r = c, b = x;
            break;
    }
    float m = v - c;
    return {r + m, g + m, b + m, 1};
}

Color Color::lerp(const Color& a, const Color& b, float t) {
    t = maths::clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

namespace maths {
float clamp01(float v) {
    return std::clamp(v, 0.f, 1.f);
}
float lerp(float a, float b, float t) {
    return a + (b - a) * clamp01(t);
}
float moveTowards(float current, float target, float maxDelta) {
    // Returning the target itself avoids overshoot and lands on it exactly.
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}
vec3 moveTowards(vec3 current, vec3 target, float maxDelta) {
    vec3 d = target - current;
    float len = glm::length(d);
    // The zero test keeps the division below defined even when maxDelta is negative.
    if (len <= maxDelta || len == 0.f) return target;
    return current + d / len * maxDelta;
}
float repeat(float t, float length) {
    // floor, unlike fmod, keeps negative input in range: repeat(-30, 360) is 330. The length must
    // not be zero.
    return t - std::floor(t / length) * length;
}
float pingPong(float t, float length) {
    t = repeat(t, length * 2.f);
    // With t 5 and length 3, repeat leaves 5 and the result is 3 - |5 - 3| = 1, on the way back
    // down.
    return length - std::fabs(t - length);
}
float deltaAngle(float from, float to) {
    // From 350 to 10 the raw -340 wraps to 20; from 10 to 350 it is 340, which becomes -20 below.
    float d = repeat(to - from, 360.f);
    if (d > 180.f) d -= 360.f;
    return d;
}
float lerpAngle(float a, float b, float t) {
    // The result is not wrapped: halfway from 350 to 10 is 360.
    return a + deltaAngle(a, b) * clamp01(t);
}
float angle2d(vec2 v) {
    return std::atan2(v.y, v.x) * rad2deg;
}

quat euler(vec3 d) {
    // y (yaw) * x (pitch) * z (roll): z is applied first.
    return glm::quat_cast(glm::eulerAngleYXZ(d.y * deg2rad, d.x * deg2rad, d.z * deg2rad));
}

vec3 toEuler(quat q) {
    float y, x, z;
    glm::extractEulerAngleYXZ(glm::mat4_cast(glm::normalize(q)), y, x, z);
    auto wrap = [](float deg) {
        float r = repeat(deg, 360.f);
        if (r > 359.9995f) r = 0.f;
        // Snap tiny values so 0 reads as 0, not 359.99997.
        if (std::fabs(r - std::round(r)) < 1e-3f) r = std::round(r);
        // The snap above can round 359.9992 up to 360, which has to read as 0.
        if (r >= 360.f) r -= 360.f;
        return r;
    };
    return {wrap(x * rad2deg), wrap(y * rad2deg), wrap(z * rad2deg)};
}

quat angleAxis(float degrees, vec3 axis) {
    // The axis may have any length except zero, which cannot be normalized.
    return glm::angleAxis(degrees * deg2rad, glm::normalize(axis));
}

quat lookRotation(vec3 forward, vec3 up) {
    // No direction to face: return the identity, with w given first.
    if (glm::length(forward) < 1e-6f) return quat(1, 0, 0, 0);
    vec3 f = glm::normalize(forward);
    vec3 r = glm::cross(up, f);
    // Up is parallel to forward, so try +z instead; if forward lies along z as well, the next line
    // settles on +x.
    if (glm::length(r) < 1e-6f) r = glm::cross(vec3(0, 0, 1), f);
    if (glm::length(r) < 1e-6f) r = vec3(1, 0, 0);
    r = glm::normalize(r);
    // Recomputed from f and r, so the three columns are perpendicular unit vectors even when up
    // was tilted. With f as the third column, +z maps onto forward.
    vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);
    return glm::normalize(glm::quat_cast(m));
}
}  // namespace maths

}  // namespace gp
