// Hiding the pieces that the table top covers from the camera.
#pragma once

#include "platform/media/render_data.h"
#include "platform/scene.h"

namespace games::barrel {

/// Keeps the pieces that the table top hides from being drawn. The top is drawn before every
/// piece (a piece standing on it is always in front of it), so a piece that has fallen behind
/// the table, where the top covers it, is not drawn at all.
class TableCover : public gp::Component {
public:
    gp::Ref<gp::GameObject> stack;
    float halfX = 0, halfZ = 0;

    void lateUpdate() override;
    GP_COMPONENT(TableCover, stack, halfX, halfZ)

private:
    /// Whether the top hides the whole box: the sight line to every corner passes through it.
    bool covered(gp::vec3 eye, const gp::Bounds& b) const;
};

}  // namespace games::barrel
