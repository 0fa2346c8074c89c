// A game's keyboard and pad controls: keys turned into the pointer input the game already reads,
// so its rules see a finger whether the player uses the screen, the keys or a controller.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/input.h"
#include "platform/media/focus.h"
#include "platform/media/ui.h"
#include "platform/scene.h"

namespace gp {

/// How a game's keys become pointer input (one per game scene; while it is active the arrows,
/// Space and Return belong to the game and Tab reaches the buttons).
class KeyControls : public Component {
public:
    enum class Mode {
        /// A cursor on the board: the arrows step it to the nearest target in their direction
        /// (every object a tap could reach, or free steps when there is none); Return or Space
        /// presses at it and held arrows drag; digits 1 to 9 tap the targets in reading order.
        Cursor,
        /// The game reads the keys itself (the arrows of 2048).
        Keys,
        /// Left and Right are fingers held on the left and right halves of the screen.
        Halves,
        /// Any key held is a finger held on the middle of the screen.
        AnyKey,
        /// The arrows pull a finger back from the anchor; letting go of them lets go of it.
        Pull,
        /// A free cursor that glides while the arrows are held; Space or Return held is a
        /// finger held at it.
        Smash,
    };
    Mode mode = Mode::Cursor;
    /// Cursor: Space picks up (the finger goes down and stays), the arrows carry, and Space
    /// again drops, for games played by dragging one thing onto another.
    bool pickAndDrop = false;
    /// Free cursor: pixels a press steps (Cursor) and pixels a second while held (Smash, Pull).
    float step = 90;
    float speed = 900;
    /// Pull: the farthest the finger goes from the anchor, in pixels.
    float maxPull = 600;
    /// Pull: where the finger starts (the ball); the screen's centre when empty.
    Ref<GameObject> anchor;
    /// Cursor: the board's targets in screen pixels; the default looks for every object with a
    /// collider or pointer area that a tap at its centre reaches.
    std::function<std::vector<vec2>()> targets;
    /// The game's one-line hint (the object named `hintName` in the scene) reads `keysHint`
    /// while the player plays by keys (`padHint` by a game controller, when it is set), and its
    /// own text again once the mouse moves.
    std::string hintName = "Hint";
    std::string keysHint;
    std::string padHint;

    void start() override;
    void update() override;
    void onDisable() override;

    /// Where the cursor is, in screen pixels.
    vec2 cursor() const { return cursor_; }
    /// True while the cursor's marker is drawn (after a key moved it, until the mouse moves).
    bool cursorShown() const {
        return shown_ && (mode == Mode::Cursor || mode == Mode::Smash || mode == Mode::Pull);
    }
    /// The side of the cursor's marker in pixels: about the spacing of the targets it steps over.
    float markerSize() const { return markerSize_; }
    /// True while a finger made by the keys is down.
    bool holding() const { return down_; }
    /// The targets the cursor snaps to now, in reading order.
    std::vector<vec2> currentTargets() const;

    /// True from the first key or pad press until a mouse or finger moves.
    bool usingKeys() const { return usingKeys_; }

    GP_COMPONENT(KeyControls, mode, pickAndDrop, step, speed, maxPull, anchor, hintName, keysHint,
                 padHint)
private:
    void pressAt(vec2 p);
    void moveTo(vec2 p);
    void release();
    vec2 anchorPoint() const;
    void showKeysHint(bool on, bool pad);
    void fitMarker(const std::vector<vec2>& targets);

    vec2 cursor_{0};
    bool placed_ = false;
    bool shown_ = false;
    bool down_ = false;
    Key holdKey_ = Key::None;  // the key whose hold is the finger (Cursor, Smash, Halves)
    bool usingKeys_ = false;
    ArrowRepeat arrows_;
    float markerSize_ = 160;
    Ref<Text> hint_;
    std::string ownHint_;    // the hint's text before the keys' line replaced it
    std::string shownLine_;  // the keys' or the pad's line it reads now
};

/// Reading order for screen points: rows from the top, then left to right; points closer in
/// height than `rowGap` pixels share a row.
std::vector<vec2> inReadingOrder(std::vector<vec2> points, float rowGap = 40);

}  // namespace gp
