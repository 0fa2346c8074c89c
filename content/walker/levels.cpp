// Walker and collect level tables; walker climbs drawn from a seed and played by the pair's rules.
#include "content/walker/levels.h"

#include <cmath>
#include <numeric>
#include <random>

namespace content::walker {

int CollectLevel::pickups() const {
    return std::accumulate(ring.begin(), ring.end(), 0);
}

const std::vector<WalkerLevel>& walkerLevels() {
    static const std::vector<WalkerLevel> table = {
        {.title = "First steps", .swings = 3, .margin = 0.6f, .seed = 11},
        {.title = "Up the chimney", .swings = 5, .margin = 0.55f, .seed = 12},
        {.title = "The bend", .swings = 5, .margin = 0.5f, .spinners = 1, .seed = 13},
        {.title = "Windmill", .swings = 7, .margin = 0.46f, .spinners = 2, .seed = 14},
        {.title = "Swing door",
         .swings = 7,
         .margin = 0.42f,
         .spinners = 1,
         .gates = 1,
         .seed = 15},
        {.title = "Narrows", .swings = 7, .margin = 0.38f, .spinners = 2, .gates = 1, .seed = 16},
        {.title = "Traffic",
         .swings = 9,
         .margin = 0.36f,
         .spinners = 1,
         .gates = 1,
         .shuttles = 2,
         .seed = 17},
        {.title = "Clockwork",
         .swings = 9,
         .margin = 0.33f,
         .spinners = 3,
         .gates = 2,
         .shuttles = 1,
         .seed = 18},
        {.title = "Rush hour",
         .swings = 11,
         .margin = 0.3f,
         .spinners = 2,
         .gates = 2,
         .shuttles = 3,
         .seed = 19},
        {.title = "The summit",
         .swings = 13,
         .margin = 0.28f,
         .spinners = 3,
         .gates = 3,
         .shuttles = 3,
         .seed = 20},
    };
    return table;
}

const std::vector<CollectLevel>& collectLevels() {
    static const std::vector<CollectLevel> table = {
        {.title = "Sweep", .ring = {12, 18, 24}, .arms = 1},
        {.title = "Two hands", .ring = {14, 20, 26}, .arms = 2},
        {.title = "Far ring", .ring = {10, 18, 26}, .arms = 1},
        {.title = "Cross", .ring = {12, 16, 20, 12}, .arms = 4},
        {.title = "Gap", .ring = {12, 20, 24}, .arms = 2},
        {.title = "Turntable", .ring = {14, 20, 24}, .arms = 1, .spins = {0, 20, 0}},
        {.title = "Counter", .ring = {12, 18, 24}, .arms = 2, .spins = {0, -30, 0}},
        {.title = "Three", .ring = {10, 16, 20, 8}, .arms = 3},
        {.title = "Crowd", .ring = {8, 14, 18, 22}, .arms = 1, .spins = {0, 25, 0, -15}},
        {.title = "Gears", .ring = {10, 16, 20, 14}, .arms = 2, .spins = {30, 0, -30, 0}},
        {.title = "Ripple", .ring = {8, 14, 20, 16}, .arms = 2, .spins = {0, 35, 0, -20}},
        {.title = "Lonely arm", .ring = {8, 12, 18, 16}, .arms = 1, .spins = {0, 15, 40, 0}},
        {.title = "Tides", .ring = {6, 14, 18, 20}, .arms = 3, .spins = {-25, 25, -25, 25}},
        {.title = "Drift", .ring = {6, 12, 16, 20}, .arms = 1, .spins = {20, -20, 35, -10}},
        {.title = "Grand sweep",
         .ring = {6, 12, 16, 20, 8},
         .arms = 2,
         .spins = {0, 30, -20, 40, 0}},
    };
    return table;
}

std::vector<RouteFrame> playScript(const std::vector<Hold>& script) {
    std::vector<RouteFrame> out;
    RouteFrame f{kStartA, kStartB};
    bool leftDir = false, rightDir = false, gateDir = false;
    auto turn = [](gp::vec2 p, gp::vec2 pivot, float deg) {
        const float a = deg * gp::maths::deg2rad, c = std::cos(a), s = std::sin(a);
        gp::vec2 d = p - pivot;
        return pivot + gp::vec2(c * d.x - s * d.y, s * d.x + c * d.y);
    };
    for (const Hold& h : script) {
        bool& dir = h.half < 0 ? leftDir : rightDir;
        dir = !dir;
        gateDir = !gateDir;
        for (int k = 0; k < h.frames; ++k) {
            const float step = dir ? kTurnPerFrame : -kTurnPerFrame;
            if (h.half < 0)
                f.a = turn(f.a, f.b, step);
            else
                f.b = turn(f.b, f.a, step);
            f.held += kFrameTime;
            f.flipped += gateDir ? kFrameTime : -kFrameTime;
            out.push_back(f);
        }
        out.push_back(f);  // the release frame
    }
    return out;
}

Route walkerRoute(const WalkerLevel& level) {
    Route route;
    std::mt19937 rng(level.seed);
    auto uniform = [&rng](float lo, float hi) {
        return std::uniform_real_distribution<float>(lo, hi)(rng);
    };
    gp::vec2 a = kStartA, b = kStartB;
    bool dir[2] = {false, false};  // each half's next press turns the other way
    auto angleOf = [](gp::vec2 v) { return std::atan2(v.y, v.x) * gp::maths::rad2deg; };
    // Swings alternate: A first (the left half), then B, each lifting the lower piece over the
    // other to a new angle between 60 and 120 degrees above it.
    for (int s = 0; s < level.swings; ++s) {
        const bool swingA = s % 2 == 0;
        gp::vec2 mover = swingA ? a : b, pivot = swingA ? b : a;
        const float from = angleOf(mover - pivot);
        // Keep the arc on screen: the side it passes on must stay within |x| < kRouteHalfWidth.
        auto fits = [&](float sweep) {
            for (int k = 0; k <= 24; ++k) {
                const float ang = (from + sweep * k / 24.f) * gp::maths::deg2rad;
                if (std::abs(pivot.x + kBarLength * std::cos(ang)) > kRouteHalfWidth) return false;
            }
            return true;
        };
        // The new angle leaves the mover near the middle, where it is the next pivot: from a
        // pivot within kPivotHalfWidth one of the two ways round always fits.
        float target = uniform(60, 120);
        auto landsInside = [&](float deg) {
            return std::abs(pivot.x + kBarLength * std::cos(deg * gp::maths::deg2rad)) <=
                   kPivotHalfWidth;
        };
        if (!landsInside(target)) target = pivot.x > 0 ? uniform(100, 120) : uniform(60, 80);
        if (!landsInside(target)) target = pivot.x > 0 ? 120.f : 60.f;
        float ccw = std::fmod(target - from + 720, 360.f);  // turning positive
        float cw = ccw - 360;                               // turning negative
        float sweep = s == 0 ? cw : uniform(0, 1) < 0.5f ? ccw : cw;
        if (!fits(sweep)) sweep = sweep == ccw ? cw : ccw;
        const int half = swingA ? -1 : 1;
        bool& d = dir[swingA ? 0 : 1];
        if ((!d) != (sweep > 0)) {
            // The next press on this half would turn the wrong way: a one-frame tap turns it.
            route.script.push_back({half, 1});
            d = !d;
        }
        d = !d;
        const int frames = static_cast<int>(std::round(std::abs(sweep) / kTurnPerFrame));
        route.script.push_back({half, frames});
        // Follow the rules exactly, so the next swing starts from where this one really ends.
        route.frames = playScript(route.script);
        a = route.frames.back().a;
        b = route.frames.back().b;
    }
    // The goal sits just over piece A's last position, so A (not B) reaches it first.
    route.finish = a + gp::vec2(0, kPieceRadius + route.finishSize.y / 2 - 0.12f);
    return route;
}

}  // namespace content::walker
