// A small IDA* solver for sliding boards, for the tests that play a dealt board to its end.
#pragma once

#include <cstdlib>
#include <vector>

namespace slidingtest {

/// Cells are numbered row by row from the top left; `cells[k]` is the tile number on cell k
/// (tile n is home on cell n - 1) or 0 for the empty cell, which is home on the last cell.
/// Returns the cells to tap, in order, or nothing when no solution is found within the budget.
/// The heuristic (taxicab distance plus linear conflicts) is weighted, which finds a short
/// solution quickly rather than the shortest one slowly.
class SlidingSolver {
public:
    SlidingSolver(int side, std::vector<int> cells, float weight = 1.5f)
        : side_(side), cells_(std::move(cells)), weight_(weight) {}

    std::vector<int> solve(long budget = 20000000) {
        int empty = 0;
        for (int k = 0; k < static_cast<int>(cells_.size()); ++k)
            if (cells_[static_cast<size_t>(k)] == 0) empty = k;
        budget_ = budget;
        float bound = weight_ * heuristic();
        path_.clear();
        while (budget_ > 0) {
            float next = search(empty, -1, 0, bound);
            if (next < 0) return path_;
            if (next == kNone) break;
            bound = next;
        }
        return {};
    }

private:
    static constexpr float kNone = 1e30f;

    int heuristic() const {
        int h = 0;
        const int n = side_;
        for (int k = 0; k < n * n; ++k) {
            int t = cells_[static_cast<size_t>(k)];
            if (t == 0) continue;
            h += std::abs(k / n - (t - 1) / n) + std::abs(k % n - (t - 1) % n);
        }
        // Two tiles in their home row (column) in the wrong order: one must leave it.
        for (int line = 0; line < n; ++line)
            for (int a = 0; a < n; ++a)
                for (int b = a + 1; b < n; ++b) {
                    int ra = cells_[static_cast<size_t>(line * n + a)];
                    int rb = cells_[static_cast<size_t>(line * n + b)];
                    if (ra && rb && (ra - 1) / n == line && (rb - 1) / n == line && ra > rb) h += 2;
                    int ca = cells_[static_cast<size_t>(a * n + line)];
                    int cb = cells_[static_cast<size_t>(b * n + line)];
                    if (ca && cb && (ca - 1) % n == line && (cb - 1) % n == line && ca > cb) h += 2;
                }
        return h;
    }

    // Returns -1 when solved, else the smallest f beyond the bound.
    float search(int empty, int previous, int g, float bound) {
        int h = heuristic();
        float f = g + weight_ * h;
        if (f > bound) return f;
        if (h == 0) return -1;
        if (--budget_ <= 0) return kNone;
        float best = kNone;
        const int n = side_;
        const int r = empty / n, c = empty % n;
        const int around[4][2] = {{r - 1, c}, {r + 1, c}, {r, c - 1}, {r, c + 1}};
        for (const auto& rc : around) {
            if (rc[0] < 0 || rc[0] >= n || rc[1] < 0 || rc[1] >= n) continue;
            int cell = rc[0] * n + rc[1];
            if (cell == previous) continue;
            std::swap(cells_[static_cast<size_t>(cell)], cells_[static_cast<size_t>(empty)]);
            path_.push_back(cell);
            float t = search(cell, empty, g + 1, bound);
            if (t < 0) return -1;
            path_.pop_back();
            std::swap(cells_[static_cast<size_t>(cell)], cells_[static_cast<size_t>(empty)]);
            if (t < best) best = t;
        }
        return best;
    }

    int side_;
    std::vector<int> cells_;
    float weight_;
    long budget_ = 0;
    std::vector<int> path_;
};

}  // namespace slidingtest
