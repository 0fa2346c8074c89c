// The main menu's grid when its tiles do not fit: it moves with a vertical drag.
#pragma once

#include <vector>

#include "platform/core/maths.h"
#include "platform/media/focus.h"
#include "platform/media/ui.h"
#include "platform/scene.h"

namespace shell {

/// A grid that a vertical drag moves within `range` pixels; tiles outside the view (`viewTop`
/// pixels below the top of the screen, `viewHeight` high) hide.
class scrollGrid : public gp::Component, public gp::FocusScroller {
public:
    float range = 0;
    float viewTop = 0;
    float viewHeight = 0;
    float offset = 0;
    void update() override;
    /// The keys' focus reached the edge of the view: one row further, while the range allows.
    bool focusScroll(gp::vec2 dir) override;
    GP_COMPONENT(scrollGrid, range, viewTop, viewHeight, offset)
private:
    bool placed_ = false;
    gp::vec2 base_{0, 0};
    gp::vec2 last_{0, 0};
    gp::vec2 from_{0, 0};
    bool held_ = false;                             // the press began inside the view
    bool dragging_ = false;                         // it has moved far enough to be a drag
    std::vector<gp::Ref<gp::Button>> heldButtons_;  // the tiles kept from clicking meanwhile
};

}  // namespace shell
