// Contact delivery shared by the 2D and 3D worlds (private to the physics layer).
#pragma once

#include "platform/scene.h"

namespace gp::physics_detail {

/// Calls `call` on every component of the collider's object, then of its body's object when that
/// is another one. `live()` turns false as soon as a handler takes either collider out; the
/// calls stop there. Objects and components are freed only at the end of the frame, so the
/// component lists stay valid while this runs.
template <class Live, class Call>
void callComponents(GameObject* colliderObject, GameObject* bodyObject, Live live, Call call) {
    GameObject* targets[2] = {colliderObject, bodyObject != colliderObject ? bodyObject : nullptr};
    for (GameObject* target : targets) {
        if (!target || !live()) break;
        const auto& comps = target->components();
        size_t count = comps.size();
        for (size_t k = 0; k < count && k < comps.size(); ++k) {
            if (!live()) break;
            call(*comps[k]);
        }
    }
}

}  // namespace gp::physics_detail
