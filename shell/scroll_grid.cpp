// The main menu's scrolling grid.
#include "shell/scroll_grid.h"

#include <algorithm>
#include <cmath>

#include "platform/core/input.h"
#include "platform/media/ui.h"

namespace shell {

namespace {
// The height of the logical screen every canvas lays out in.
constexpr float kScreenHeight = 1920;
// How far a press may move before it is a drag of the grid rather than a tap on a tile.
constexpr float kDragSlop = 24;
}  // namespace

void scrollGrid::update() {
    auto* rect = getComponent<gp::UiRect>();
    if (!rect) return;
    if (!placed_) {
        base_ = rect->anchoredPosition();
        placed_ = true;
    }
    gp::Input& in = engine().input();
    const gp::vec2 p = in.pointerPosition();
    const float top = kScreenHeight - viewTop, bottom = top - viewHeight;
    if (in.pointerDown()) {
        // Only a press inside the view moves the grid; the buttons around it stay taps.
        held_ = p.y <= top && p.y >= bottom;
        from_ = last_ = p;
    }
    if (in.pointerHeld() && held_) {
        offset = std::clamp(offset + (p.y - last_.y), 0.f, range);
        last_ = p;
        if (!dragging_ && std::fabs(p.y - from_.y) > kDragSlop) {
            // A drag is no tap: the tiles take no click until the pointer is up again.
            dragging_ = true;
            for (auto* b : gameObject()->getComponentsInChildren<gp::Button>())
                if (b->interactable) {
                    b->interactable = false;
                    heldButtons_.push_back(b);
                }
        }
    } else if (!in.pointerHeld()) {
        held_ = false;
        if (dragging_) {
            dragging_ = false;
            for (auto& b : heldButtons_)
                if (b) b->interactable = true;
            heldButtons_.clear();
        }
    }
    rect->setAnchoredPosition({base_.x, base_.y + offset});
    // Tiles that leave the view shrink away, so none covers the title or the buttons below.
    for (int i = 0; i < transform().childCount(); ++i) {
        gp::Transform* t = transform().child(i);
        auto* r = t->gameObject()->getComponent<gp::UiRect>();
        if (!r) continue;
        const float cy = gp::screenRect(t->gameObject()).center().y;
        const float half = r->sizeDelta.y / 2;
        const bool inside = cy + half <= top + 1 && cy - half >= bottom - 1;
        t->setLocalScale(gp::vec3(inside ? 1.f : 0.f));
    }
}

bool scrollGrid::focusScroll(gp::vec2 dir) {
    if (dir.y == 0) return false;
    float row = 300;
    if (auto* grid = getComponent<gp::GridLayoutGroup>()) row = grid->cellSize.y + grid->spacing.y;
    // Down the list moves the grid up (a larger offset), as dragging it up would.
    const float next = std::clamp(offset + (dir.y < 0 ? row : -row), 0.f, range);
    if (next == offset) return false;
    offset = next;
    return true;
}

}  // namespace shell
