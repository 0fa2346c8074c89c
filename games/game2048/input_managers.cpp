// Keyboard and swipe input for the 2048 board.
#include "games/game2048/input_managers.h"

#include <cmath>

#include "platform/core/input.h"

namespace games::game2048 {

// The board is looked up once and kept in gm; both update methods test it before use, so with no
// board found, input does nothing.
void InputManager2048::awake() {
    gm = engine().findObjectOfType<GameManager2048>();
}

void InputManager2048::update() {
    GameManager2048* g = gm.get();
    // Input that arrives in any other state is dropped, not queued for later.
    if (!g || g->State != GameState::Playing) return;
    Input& in = engine().input();
    // One move a frame at most; the order settles keys that go down together.
    if (in.keyDown(Key::Right))
        g->Move(MoveDirection::Right);
    else if (in.keyDown(Key::Left))
        g->Move(MoveDirection::Left);
    else if (in.keyDown(Key::Up))
        g->Move(MoveDirection::Up);
    else if (in.keyDown(Key::Down))
        g->Move(MoveDirection::Down);
}

// The limits are set here as well, so values given to these fields before awake runs are
// overwritten.
void TouchInputManager2048::awake() {
    fingerStartTime = 0;
    fingerStartPos = {0, 0};
    isSwipe = false;
    minSwipeDist = 50;
    maxSwipeTime = 1.5f;
    gm = engine().findObjectOfType<GameManager2048>();
}

void TouchInputManager2048::update() {
    GameManager2048* g = gm.get();
    if (!g || g->State != GameState::Playing) return;
    Input& in = engine().input();
    if (in.touchCount() == 0) return;
    float now = static_cast<float>(engine().time());
    // Copy: a move never changes the touches, but the list is the platform's, not ours.
    const std::vector<Touch> touches = in.touches();
    // All touches share one start point and time, so a later Began replaces an earlier one.
    for (const Touch& t : touches) {
        switch (t.phase) {
            case TouchPhase::Began:
                isSwipe = true;
                fingerStartTime = now;
                fingerStartPos = t.position;
                break;
            case TouchPhase::Cancelled:
                // An Ended without a new Began then makes no move.
                isSwipe = false;
                break;
            case TouchPhase::Ended: {
                vec2 d = t.position - fingerStartPos;
                float elapsed = now - fingerStartTime;
                // Both limits are strict: a drag of exactly 50, or one lasting exactly 1.5
                // seconds, is ignored.
                if (isSwipe && elapsed < maxSwipeTime && glm::length(d) > minSwipeDist) {
                    // The longer axis wins and a tie counts as vertical: (60, -20) has length
                    // about 63 and moves Right, while (40, 40), about 57, moves Up.
                    if (std::fabs(d.x) > std::fabs(d.y))
                        g->Move(d.x > 0 ? MoveDirection::Right : MoveDirection::Left);
                    else
                        g->Move(d.y > 0 ? MoveDirection::Up : MoveDirection::Down);
                }
                break;
            }
            // A swipe is judged only when the finger lifts, from its two end points, so the path
            // between them does not matter.
            case TouchPhase::Moved:
            case TouchPhase::Stationary:
                break;
        }
    }
}

}  // namespace games::game2048
