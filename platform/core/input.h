// Input: the pointer (mouse or primary touch), touches with phases, keys, and a scripted source.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/maths.h"

namespace gp {

enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };

struct Touch {
    int fingerId = 0;
    vec2 position{0};
    vec2 deltaPosition{0};
    TouchPhase phase = TouchPhase::Began;
};

/// Keys the games read. Escape is also the phone's back key.
enum class Key {
    None,
    Left,
    Right,
    Up,
    Down,
    Escape,
    Space,
    Return,
    Backspace,
    Tab,
    F11,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Num0,
    Num1,
    Num2,
    Num3,
    Num4,
    Num5,
    Num6,
    Num7,
    Num8,
    Num9,
    Shift  // either shift key (Shift+Tab)
};
/// "left", "escape", "a", "0" ... and back; unknown names give Key::None.
Key keyFromName(const std::string& name);
std::string keyName(Key key);

/// One raw input event, queued by a host and applied at the frame's input step.
struct InputEvent {
    enum class Type { TouchBegin, TouchMove, TouchEnd, TouchCancel, KeyDown, KeyUp };
    Type type;
    int finger = 0;
    vec2 position{0};
    Key key = Key::None;
    /// Pointer input made from keys or a pad (the focus press, a game's key cursor), so the
    /// focus can tell a real mouse or finger from its own presses.
    bool fromKeys = false;
    /// A key press made by a game controller (its d-pad, stick or buttons stand for keys).
    bool fromPad = false;
};

/// The frame's input state. The mouse is finger 0; the pointer follows finger 0.
class Input {
public:
    // Hosts queue events; they take effect at the next frame's input step.
    void push(const InputEvent& e);
    void pointerDownAt(vec2 p) { push({InputEvent::Type::TouchBegin, 0, p}); }
    void pointerMoveTo(vec2 p) { push({InputEvent::Type::TouchMove, 0, p}); }
    void pointerUpAt(vec2 p) { push({InputEvent::Type::TouchEnd, 0, p}); }
    void keyPress(Key k) { push({InputEvent::Type::KeyDown, 0, {}, k}); }
    void keyRelease(Key k) { push({InputEvent::Type::KeyUp, 0, {}, k}); }
    /// A controller's press or release of the key it stands for.
    void padKeyPress(Key k) { push({InputEvent::Type::KeyDown, 0, {}, k, false, true}); }
    void padKeyRelease(Key k) { push({InputEvent::Type::KeyUp, 0, {}, k, false, true}); }
    void clearQueue() { queue_.clear(); }
    size_t queued() const { return queue_.size(); }

    /// Fixes this frame's state from the queue (one phase change per finger and key a frame).
    void beginFrame();

    vec2 pointerPosition() const { return pointer_; }
    bool pointerDown() const { return pointerDown_; }
    bool pointerHeld() const { return pointerHeld_; }
    bool pointerUp() const { return pointerUp_; }
    int touchCount() const { return static_cast<int>(touches_.size()); }
    const Touch& touch(int index) const { return touches_.at(static_cast<size_t>(index)); }
    const std::vector<Touch>& touches() const { return touches_; }
    bool keyDown(Key k) const;
    bool key(Key k) const;
    bool keyUp(Key k) const;
    bool anyKeyDown() const { return !keysDown_.empty(); }
    /// Every key held now, in the order they went down.
    const std::vector<Key>& keysHeld() const { return keysHeld_; }
    /// True when the pointer's latest change this frame came from a real mouse or finger.
    bool pointerMovedByHand() const { return pointerByHand_; }
    /// True when the latest key press came from a game controller, not the keyboard.
    bool lastKeyFromPad() const { return lastKeyFromPad_; }

private:
    friend class Engine;  // points the pointer at another finger while delivering its press
    std::deque<InputEvent> queue_;
    std::vector<Touch> touches_;
    vec2 pointer_{0};
    bool pointerDown_ = false, pointerHeld_ = false, pointerUp_ = false;
    bool pointerByHand_ = false;
    bool lastKeyFromPad_ = false;
    std::vector<Key> keysHeld_, keysDown_, keysUp_;
};

inline Input& input() {
    return Engine::current().input();
}

/// A simple pointer area (box or circle) for objects that have no physics collider.
class PointerArea2D : public Component {
public:
    vec2 size{1, 1};
    vec2 offset{0, 0};
    float radius = 0;  // > 0 makes it a circle
    bool containsWorld(vec2 worldPoint) const;
    GP_COMPONENT(PointerArea2D, size, offset, radius)
};

/// The hit test used until a physics layer installs its own: PointerArea2D under the pointer.
class SimpleHitTest : public PointerHitTest {
public:
    explicit SimpleHitTest(Engine& e) : engine_(e) {}
    GameObject* hitTest(vec2 screen) override;

private:
    Engine& engine_;
};

}  // namespace gp
