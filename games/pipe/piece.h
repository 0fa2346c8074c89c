// One square cell of the pipe board: its openings, its quarter turns and its turning animation.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/uncopied.h"
#include "platform/scene.h"

namespace games::pipe {

class GameManager;

class piece : public gp::Component {
public:
    /// Openings by side: 0 top, 1 right, 2 bottom, 3 left; 1 open, 0 closed.
    std::vector<int> values{0, 0, 0, 0};
    /// Fraction of the remaining angle covered each frame of the turning animation.
    float speed = 0.3f;
    /// Target angle about the view axis in degrees (0, 90, 180 or 270).
    float realRotation = 0;
    gp::Ref<GameManager> gm;

    void start() override;
    void update() override;
    void onPointerDown() override;

    /// One quarter turn counter-clockwise, without touching the board's count.
    void RotatePiece();
    /// `turns` quarter turns at once: the same openings and target angle as that many calls of
    /// RotatePiece (none for a count below one).
    void RotatePieceBy(int turns);
    /// Rotates `values` one place: the new top is the old right.
    void RotateValues();
    /// The tap: turns once and keeps the board's matched count exact.
    void tap();

    GP_COMPONENT(piece, values, speed, realRotation, gm)

private:
    void advanceRotation();
    bool atRest(const gp::Transform& top);
    // The last answer of atRest, with what it was computed from.
    struct RestCheck {
        bool known = false;
        bool atRest = false;
        uint64_t version = 0;
        float angle = 0;
    };
    gp::Uncopied<RestCheck> rest_;
};

}  // namespace games::pipe
