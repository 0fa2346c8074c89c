// A bare, table-driven 2048 engine to measure the game's move engine against: a board is 16
// four-bit exponents in 64 bits, and a table gives each of the 65536 rows its left move.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>

namespace {

struct RowMove {
    uint16_t row;
    uint16_t gain;  // the score a left move of this row adds, halved to fit (2048 merges: 1024)
};

// The same step rule as the game: the first qualifying pair of neighbours acts, repeated until
// none does; a merged cell does not merge again in the same move.
std::array<RowMove, 65536> makeTable() {
    std::array<RowMove, 65536> table{};
    for (uint32_t r = 0; r < 65536; ++r) {
        int v[4] = {static_cast<int>(r & 15), static_cast<int>(r >> 4 & 15),
                    static_cast<int>(r >> 8 & 15), static_cast<int>(r >> 12 & 15)};
        bool merged[4] = {};
        int gain = 0;
        for (bool acted = true; acted;) {
            acted = false;
            for (int k = 0; k < 3 && !acted; ++k) {
                if (v[k] == 0 && v[k + 1] != 0) {
                    v[k] = v[k + 1], v[k + 1] = 0, acted = true;
                } else if (v[k] != 0 && v[k] == v[k + 1] && !merged[k] && !merged[k + 1] &&
                           v[k] < 15) {
                    ++v[k], v[k + 1] = 0, merged[k] = true, acted = true;
                    gain += 1 << (v[k] - 1);
                }
            }
        }
        table[r] = {static_cast<uint16_t>(v[0] | v[1] << 4 | v[2] << 8 | v[3] << 12),
                    static_cast<uint16_t>(gain)};
    }
    return table;
}
const std::array<RowMove, 65536> kLeft = makeTable();

uint16_t reverse(uint16_t r) {
    return static_cast<uint16_t>((r >> 12) | (r >> 4 & 0x00f0) | (r << 4 & 0x0f00) | (r << 12));
}
uint64_t transpose(uint64_t x) {
    uint64_t a1 = x & 0xF0F00F0FF0F00F0FULL;
    uint64_t a2 = x & 0x0000F0F00000F0F0ULL;
    uint64_t a3 = x & 0x0F0F00000F0F0000ULL;
    uint64_t a = a1 | (a2 << 12) | (a3 >> 12);
    uint64_t b1 = a & 0xFF00FF0000FF00FFULL;
    uint64_t b2 = a & 0x00FF00FF00000000ULL;
    uint64_t b3 = a & 0x00000000FF00FF00ULL;
    return b1 | (b2 >> 24) | (b3 << 24);
}

struct Board {
    uint64_t cells = 0;
    int score = 0;
    uint64_t rng = 88172645463325252ULL;

    // dir: 0 left, 1 right, 2 up, 3 down. True when the board changed (a number was spawned).
    bool move(int dir) {
        uint64_t b = dir >= 2 ? transpose(cells) : cells, out = 0;
        for (int i = 0; i < 4; ++i) {
            uint16_t row = static_cast<uint16_t>(b >> (16 * i));
            bool mirrored = dir == 1 || dir == 3;
            const RowMove& m = kLeft[mirrored ? reverse(row) : row];
            out |= static_cast<uint64_t>(mirrored ? reverse(m.row) : m.row) << (16 * i);
            score += m.gain * 2;
        }
        if (dir >= 2) out = transpose(out);
        if (out == cells) return false;
        cells = out;
        spawn();
        return true;
    }
    void spawn() {
        int empty[16], n = 0;
        for (int k = 0; k < 16; ++k)
            if (((cells >> (4 * k)) & 15) == 0) empty[n++] = k;
        if (n == 0) return;
        rng ^= rng << 13, rng ^= rng >> 7, rng ^= rng << 17;
        int at = empty[rng % static_cast<uint64_t>(n)];
        uint64_t v = (rng >> 32) % 10 == 0 ? 2 : 1;
        cells |= v << (4 * at);
    }
};

// The game's busy board, as exponents: rows {2 4 8 16} {2 4 8 16} {0 2 2 4} {4 0 4 8}.
constexpr uint64_t kBusy = 0x4321ULL | 0x4321ULL << 16 | 0x2110ULL << 32 | 0x3202ULL << 48;

// The same round of moves as the game's busy-board benchmark: the four directions in turn, and
// the busy board laid again after four moves in a row that change nothing.
void BM_MoveBusyBoardTableReference(benchmark::State& state) {
    Board b;
    b.cells = kBusy;
    int i = 0, idle = 0;
    for (auto _ : state) {
        static constexpr int dirs[] = {0, 3, 1, 2};  // Left, Down, Right, Up
        if (b.move(dirs[i++ & 3])) {
            idle = 0;
        } else if (++idle == 4) {
            b.cells = kBusy;
            idle = 0;
        }
        benchmark::DoNotOptimize(b.cells);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MoveBusyBoardTableReference);

}  // namespace
