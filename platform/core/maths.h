// Vectors, quaternions, colours and the small maths helpers the games use (glm underneath).
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>

namespace gp {

using vec2 = glm::vec2;
using vec3 = glm::vec3;
using vec4 = glm::vec4;
using quat = glm::quat;
using mat4 = glm::mat4;

/// RGBA, each channel 0..1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    bool operator==(const Color&) const = default;
    Color withAlpha(float alpha) const { return {r, g, b, alpha}; }

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    static constexpr Color yellow() { return {1, 0.92f, 0.016f, 1}; }
    static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1}; }
    /// 0xRRGGBB (alpha 1).
    static constexpr Color hex(unsigned rgb) {
        return {((rgb >> 16) & 255) / 255.f, ((rgb >> 8) & 255) / 255.f, (rgb & 255) / 255.f, 1};
    }
    /// Hue, saturation and value, each 0..1 (hue wraps).
    static Color hsv(float h, float s, float v);
    static Color lerp(const Color& a, const Color& b, float t);
};

namespace maths {
constexpr float pi = 3.14159265358979323846f;
constexpr float deg2rad = pi / 180.f;
constexpr float rad2deg = 180.f / pi;

float clamp01(float v);
float lerp(float a, float b, float t);
float moveTowards(float current, float target, float maxDelta);
vec3 moveTowards(vec3 current, vec3 target, float maxDelta);
/// Smallest signed difference between two angles in degrees (-180..180].
float deltaAngle(float from, float to);
float lerpAngle(float a, float b, float t);
/// Angle from the positive x axis to (x, y), degrees.
float angle2d(vec2 v);
/// Euler angles in degrees (applied z, then x, then y) to a quaternion, and back (0..360).
quat euler(vec3 degrees);
vec3 toEuler(quat q);
quat angleAxis(float degrees, vec3 axis);
/// A rotation that turns +z towards forward with up as near to upwards as possible.
quat lookRotation(vec3 forward, vec3 up = {0, 1, 0});
float repeat(float t, float length);
float pingPong(float t, float length);
}  // namespace maths

}  // namespace gp
