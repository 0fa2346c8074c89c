// Keyboard and game-controller focus over the interface: which button the keys press, moved
// spatially by the arrows, cycled by Tab, pressed through the same pointer path a tap takes.
#pragma once

#include <vector>

#include "platform/core/engine_seams.h"
#include "platform/core/input.h"
#include "platform/media/ui.h"
#include "platform/scene.h"

namespace gp {

/// Marks the button a screen's focus starts on (its main action: Play). Without one the focus
/// starts on the first cell of the screen's grid (the first open level), else on the first
/// button in reading order.
class FocusStart : public Component {
public:
    GP_COMPONENT(FocusStart)
};

/// A component that holds more buttons than it shows (a scrolling grid): when the focus finds no
/// button further in a direction, it asks the scroller above the focused button to bring more
/// into view. True when it moved.
class FocusScroller {
public:
    virtual ~FocusScroller() = default;
    virtual bool focusScroll(vec2 dir) = 0;
};

/// The candidate nearest `from` in the direction `dir` (a unit axis): only points ahead count,
/// and a point off to the side counts as farther than one straight ahead. -1 when none.
int nearestInDirection(vec2 from, vec2 dir, const std::vector<vec2>& points);

/// The arrows as steps: a press is one step, and an arrow held past `delay` seconds steps again
/// every `interval` seconds (real time), as a held key repeats in a text field.
class ArrowRepeat {
public:
    float delay = 0.4f;
    float interval = 0.12f;
    /// Which arrows step this frame: bit 0 Left, 1 Right, 2 Up, 3 Down.
    unsigned steps(const Input& in, float realStep);

private:
    float held_[4] = {0, 0, 0, 0};
};

/// Sorts rectangles in reading order: rows from the top, then left to right; rectangles whose
/// centres differ in height by less than half the lower one's height share a row.
void sortReadingOrder(std::vector<std::pair<GameObject*, Rect>>& items);

/// Moves and shows the focus and presses the focused button. The arrows move it to the nearest
/// button in their direction, Tab and Shift+Tab cycle in reading order, Return and Space press
/// it. Moving the mouse or touching the screen hides the ring; the next key shows it again. In
/// a scene whose game takes the keys (KeyControls), the focus is parked until Tab wakes it or
/// new buttons appear (a win panel, the back-key dialog).
class FocusSystem : public FrameService {
public:
    explicit FocusSystem(Engine& e) : engine_(e) {}
    void frameUpdate(Engine& e) override;
    void sceneUnloading(Engine& e) override;

    /// The buttons and checkboxes that a tap at their centre reaches now, in reading order.
    std::vector<GameObject*> focusable() const;
    GameObject* focused() const { return focused_.get(); }
    /// Puts the focus on `o` (when it is focusable) and shows the ring.
    void focus(GameObject* o);
    /// True while the ring is drawn: the keys drive the menu.
    bool ringVisible() const { return ringVisible_ && focused_; }
    /// The focused element's rectangle on the screen, grown by the ring's margin.
    Rect ringRect() const;
    /// True while the keys belong to the menu rather than to a scene's game controls.
    bool menuHasKeys() const;

    static constexpr float kRingMargin = 10;
    static constexpr float kRingWidth = 8;

private:
    void pickStart(const std::vector<GameObject*>& items);
    void press(GameObject* o);
    void move(const std::vector<GameObject*>& items, vec2 dir);

    Engine& engine_;
    Ref<GameObject> focused_;
    std::vector<Ref<GameObject>> known_;  // last frame's focusable set
    bool ringVisible_ = false;
    bool parked_ = false;
    bool seen_ = false;      // the scene's first focusable set was taken
    bool keysSeen_ = false;  // a key was pressed since the engine started
    vec2 scrolled_{0};       // a scroller moved this way; the focus follows into what it shows
    ArrowRepeat arrows_;
};

}  // namespace gp
