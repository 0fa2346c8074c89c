// The taps that solve a pipe board: for each piece, how many quarter turns close every opening,
// found cell by cell from the bottom left with backtracking. Empty when no turns do.
#pragma once

#include <algorithm>
#include <functional>
#include <vector>

#include "games/pipe/game_manager.h"

namespace pipetest {

/// A piece's openings (top, right, bottom, left) after `taps` turns; a tap makes the old right
/// the new top.
inline std::vector<int> turned(std::vector<int> v, int taps) {
    for (int t = 0; t < taps; ++t) std::rotate(v.begin(), v.begin() + 1, v.end());
    return v;
}

inline std::vector<int> solve(const games::pipe::GameManager& gm) {
    const int w = gm.puzzle.width, h = gm.puzzle.height;
    std::vector<int> taps(static_cast<size_t>(w * h), 0);
    std::vector<std::vector<int>> placed(static_cast<size_t>(w * h));
    std::function<bool(int)> place = [&](int i) {
        if (i == w * h) return true;
        int x = i % w, y = i / w;
        for (int t = 0; t < 4; ++t) {
            auto r = turned(gm.puzzle.at(x, y)->values, t);
            int below = y == 0 ? 0 : placed[static_cast<size_t>(i - w)][0];
            int left = x == 0 ? 0 : placed[static_cast<size_t>(i - 1)][1];
            if (r[2] != below || r[3] != left) continue;
            if ((y == h - 1 && r[0]) || (x == w - 1 && r[1])) continue;
            placed[static_cast<size_t>(i)] = r;
            taps[static_cast<size_t>(i)] = t;
            if (place(i + 1)) return true;
        }
        return false;
    };
    return place(0) ? taps : std::vector<int>{};
}

}  // namespace pipetest
