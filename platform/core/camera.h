// The camera: orthographic or perspective, screen <-> world conversions and rays.
#pragma once

#include "platform/core/engine.h"
#include "platform/core/maths.h"

namespace gp {

struct Ray {
    vec3 origin{0};
    vec3 direction{0, 0, 1};
    vec3 at(float distance) const { return origin + direction * distance; }
};

/// Looks along its object's +z. The main camera is the active one tagged "MainCamera".
class Camera : public Component {
public:
    bool orthographic = true;
    float orthographicSize = 5;  // half the view height in world units
    float fieldOfView = 60;      // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 1000;
    Color backgroundColor = Color::hex(0x1e2a3a);
    int depth = 0;

    static Camera* main();

    float aspect() const;
    mat4 viewMatrix() const;
    mat4 projectionMatrix() const;
    /// World to screen pixels (origin bottom left); z is the distance along the view direction.
    vec3 worldToScreenPoint(vec3 world) const;
    /// Screen pixels to world; z of the input is the distance from the camera along the view.
    vec3 screenToWorldPoint(vec3 screen) const;
    Ray screenPointToRay(vec2 screen) const;
    /// World units per screen pixel at the given view distance.
    float worldPerPixel(float distance = 0) const;

    GP_COMPONENT(Camera, orthographic, orthographicSize, fieldOfView, nearClip, farClip,
                 backgroundColor, depth)
};

}  // namespace gp
