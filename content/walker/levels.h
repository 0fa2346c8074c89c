// The walker and collect level tables, and the walker route that each walker cave is carved
// around.
#pragma once

#include <string>
#include <vector>

#include "platform/core/maths.h"

namespace content::walker {

/// One press of the screen: the half (-1 left, 1 right) and how many frames it is held.
struct Hold {
    int half = -1;
    int frames = 1;
};

/// A walker level: a climb of `swings` end-over-end swings (an odd number: A swings last) drawn
/// from `seed`, a cave whose walls keep `margin` clear of the pieces on that climb, and hold-driven
/// obstacles placed where the climb never meets them.
struct WalkerLevel {
    std::string title;
    int swings = 4;
    float margin = 0.5f;
    int spinners = 0;  // bars turning while held (rot)
    int gates = 0;     // bars hinged at one end, reversing with each press (rotate)
    int shuttles = 0;  // blocks sliding across while held (move)
    unsigned seed = 1;
};

/// A collect level: rings of pickups round the sweeper's hub, the sweeper's arms, and rings on
/// turntables that turn while the screen is held.
struct CollectLevel {
    std::string title;
    std::vector<int> ring;       // pickups on each ring, from the hub out
    int arms = 1;                // the sweeper's arms, evenly spaced
    std::vector<float> spins{};  // per ring: degrees per second its turntable turns (0: fixed)
    int pickups() const;
};

const std::vector<WalkerLevel>& walkerLevels();
const std::vector<CollectLevel>& collectLevels();

// ---- the walker route ------------------------------------------------------------------------

inline constexpr float kPieceRadius = 0.3f;
inline constexpr float kBarLength = 1.4f;
inline constexpr float kFrameTime = 1.f / 60;
/// Degrees a held frame turns (the pair's rate at the route's frame time).
inline constexpr float kTurnPerFrame = 100 * kFrameTime;
inline const gp::vec2 kStartA{-0.7f, 0};
inline const gp::vec2 kStartB{0.7f, 0};
/// The climb keeps every piece within this distance of the cave's middle, well inside the
/// screen's half width (3.375 at the camera's size on the portrait screen) ...
inline constexpr float kRouteHalfWidth = 2.2f;
/// ... and every pivot within this one, so the next swing can always pass on one side.
inline constexpr float kPivotHalfWidth = 0.8f;
/// The cave's side walls stand this far out from the middle; its outermost column of cells
/// (from kCaveHalfWidth - 0.5 on) is always rock, so the walls show on screen.
inline constexpr float kCaveHalfWidth = 3.5f;

/// The pair frame by frame along a press script, with what the hold-driven obstacles need.
struct RouteFrame {
    gp::vec2 a, b;      // piece centres after the frame
    float held = 0;     // seconds held so far
    float flipped = 0;  // seconds held so far, signed by the reversing direction (rotate)
};

struct Route {
    std::vector<Hold> script;        // the presses that climb to the finish
    std::vector<RouteFrame> frames;  // one per frame of the script (releases included)
    gp::vec2 finish{0};              // the goal's centre
    gp::vec2 finishSize{1.6f, 0.5f};
};

/// The climb of a level, worked out by the same rules the pieces follow.
Route walkerRoute(const WalkerLevel& level);

/// Plays a press script from the start pose (also used to check a route).
std::vector<RouteFrame> playScript(const std::vector<Hold>& script);

}  // namespace content::walker
