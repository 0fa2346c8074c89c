// Smooth following: critically damped smoothing towards a moving target, and the spherical
// interpolation of positions (direction and length blended apart).
#pragma once

#include "platform/core/maths.h"

namespace gp::maths {

/// Moves `current` towards `target` like a critically damped spring that takes about
/// `smoothTime` seconds to get there; `velocity` is the caller's smoothing state. It never
/// overshoots the target.
vec3 smoothDamp(vec3 current, vec3 target, vec3& velocity, float smoothTime, float deltaTime);

/// Turns `a` towards `b` by the fraction t (held in 0..1) of the angle between them, and blends
/// their lengths linearly. Vectors too short to have a direction are blended linearly.
vec3 slerpVector(vec3 a, vec3 b, float t);

}  // namespace gp::maths
