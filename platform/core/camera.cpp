// Camera maths: the view looks along +z, screen pixels have their origin at the bottom left.
#include "platform/core/camera.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace gp {

// Converts between world space and screen pixels from the object's transform and the current
// screen size. The way to the screen goes through the view and projection matrices; the way back
// is built directly from the transform's axes and needs a view distance in z. Rays are built on
// that way back.
Camera* Camera::main() {
    if (!Engine::hasCurrent()) return nullptr;
    for (auto* o : Engine::current().findObjectsWithTag("MainCamera"))
        if (auto* c = o->getComponent<Camera>())
            if (c->enabled()) return c;
    return nullptr;
}

float Camera::aspect() const {
    vec2 s = engine().screenSize();
    // A screen of zero height counts as square, which avoids dividing by zero.
    return s.y > 0 ? s.x / s.y : 1.f;
}

mat4 Camera::viewMatrix() const {
    // Camera space: x right, y up, z forward.
    const Transform& t = transform();
    // The object's scale is left out, so scaling it does not distort the view.
    mat4 world = glm::translate(mat4(1), t.position()) * glm::mat4_cast(t.rotation());
    return glm::inverse(world);
}

mat4 Camera::projectionMatrix() const {
    if (orthographic) {
        float h = orthographicSize, w = h * aspect();
        return glm::orthoLH_NO(-w, w, -h, h, nearClip, farClip);
    }
    return glm::perspectiveLH_NO(fieldOfView * maths::deg2rad, aspect(), nearClip, farClip);
}

float Camera::worldPerPixel(float distance) const {
    vec2 s = engine().screenSize();
    if (orthographic) return 2.f * orthographicSize / s.y;
    return 2.f * distance * std::tan(fieldOfView * maths::deg2rad / 2.f) / s.y;
}

vec3 Camera::worldToScreenPoint(vec3 world) const {
    vec2 s = engine().screenSize();
    vec4 v = viewMatrix() * vec4(world, 1);
    vec4 clip = projectionMatrix() * v;
    // In perspective, w is zero for a point in the camera's own plane; the tiny value keeps the
    // division finite.
    if (std::fabs(clip.w) < 1e-9f) clip.w = 1e-9f;
    vec3 ndc = vec3(clip) / clip.w;
    // z comes from camera space, not from ndc, so the result can be fed back into
    // screenToWorldPoint.
    return {(ndc.x * 0.5f + 0.5f) * s.x, (ndc.y * 0.5f + 0.5f) * s.y, v.z};
}

vec3 Camera::screenToWorldPoint(vec3 screen) const {
    vec2 s = engine().screenSize();
    const Transform& t = transform();
    float nx = (screen.x / s.x) * 2.f - 1.f;
    float ny = (screen.y / s.y) * 2.f - 1.f;
    // Perspective widens with distance: at 60 degrees and z 10, half the height is about 5.77.
    float halfH =
        orthographic ? orthographicSize : screen.z * std::tan(fieldOfView * maths::deg2rad / 2.f);
    float halfW = halfH * aspect();
    return t.position() + t.right() * (nx * halfW) + t.up() * (ny * halfH) + t.forward() * screen.z;
}

Ray Camera::screenPointToRay(vec2 screen) const {
    if (orthographic) {
        vec3 o = screenToWorldPoint(vec3(screen, nearClip));
        return {o, transform().forward()};
    }
    vec3 near = screenToWorldPoint(vec3(screen, 1.f));
    vec3 origin = transform().position();
    return {origin, glm::normalize(near - origin)};
}

}  // namespace gp
