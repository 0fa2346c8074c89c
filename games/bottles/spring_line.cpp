// The drawn launch spring.
#include "games/bottles/spring_line.h"

#include <glm/geometric.hpp>

#include "platform/media/render_data.h"
#include "platform/physics/physics3d.h"

namespace games::bottles {

void springLine::lateUpdate() {
    auto* line = getComponent<gp::LineRenderer>();
    if (!line || !from || !to) return;
    // Drawn only while the spring can still push (see launchSpring).
    auto* joint = from->getComponent<gp::SpringJoint>();
    if (joint && joint->minDistance <= 0) {
        line->setPositionCount(0);
        return;
    }
    gp::vec3 a = to->transform().position(), b = from->transform().position();
    gp::vec3 along = b - a;
    // Everything lies in the plane x = 0: the coil swings across the spring within it.
    gp::vec3 across = glm::length(along) > 1e-4f
                          ? glm::normalize(glm::cross(along, gp::vec3(1, 0, 0))) * width
                          : gp::vec3(0);
    int n = coils * 2 + 2;
    line->setPositionCount(n + 1);
    for (int k = 0; k <= n; ++k) {
        float t = static_cast<float>(k) / static_cast<float>(n);
        float side = k == 0 || k == n ? 0.f : (k % 2 ? 1.f : -1.f);
        line->setPosition(k, a + along * t + across * side);
    }
}

}  // namespace games::bottles
