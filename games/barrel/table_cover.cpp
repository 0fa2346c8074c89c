// The table top's cover: pieces behind it are not drawn.
#include "games/barrel/table_cover.h"

#include <cmath>

#include "platform/core/camera.h"

namespace games::barrel {

// Compares each piece's world box with a table rectangle at y = 0, centred on the origin, and
// switches the piece's renderers, children included, only when the answer changes. The piece's own
// renderer holds the last answer.
void TableCover::lateUpdate() {
    gp::Camera* cam = gp::Camera::main();
    if (!stack || !cam) return;
    gp::vec3 eye = cam->transform().position();
    gp::Transform& st = stack->transform();
    for (int k = 0; k < st.childCount(); ++k) {
        gp::GameObject* piece = st.child(k)->gameObject();
        auto* own = piece->getComponent<gp::MeshRenderer>();
        if (!own) continue;
        bool show = !covered(eye, own->worldBounds());
        if (own->enabled() == show) continue;
        for (auto* r : piece->getComponentsInChildren<gp::MeshRenderer>()) r->setEnabled(show);
    }
}

bool TableCover::covered(gp::vec3 eye, const gp::Bounds& b) const {
    if (eye.y <= 0) return false;
    gp::vec3 lo = b.min(), hi = b.max();
    for (int c = 0; c < 8; ++c) {
        gp::vec3 p{c & 1 ? hi.x : lo.x, c & 2 ? hi.y : lo.y, c & 4 ? hi.z : lo.z};
        // Also keeps the divisor below positive, since eye.y is above zero.
        if (p.y >= 0) return false;
        // Eye at y 4 and corner at y -4 give 0.5, the halfway point.
        gp::vec3 q = eye + (p - eye) * (eye.y / (eye.y - p.y));
        if (std::fabs(q.x) > halfX || std::fabs(q.z) > halfZ) return false;
    }
    return true;
}

}  // namespace games::barrel
