// The barrel hit level maps, growing in pieces, height and rolling barrels.
#include "content/barrel/levels.h"

#include <algorithm>

namespace content::barrel {

// Holds the level maps as text and measures them. A level is a number followed by layers, a layer
// is a list of rows, and each character of a row is one place, empty when it is a dot or a space.
int LevelData::pieces() const {
    // Every other letter counts as one piece, whatever its kind: level 3 has 1 + 2 + 3 = 6.
    int n = 0;
    for (auto& layer : layers)
        for (auto& row : layer)
            n += static_cast<int>(
                std::count_if(row.begin(), row.end(), [](char c) { return c != '.' && c != ' '; }));
    return n;
}

// Layers may differ in height, so the tallest counts: level 8 has layers of 3 and 1 rows and gives
// 3. No layers give 0.
int LevelData::rows() const {
    size_t n = 0;
    for (auto& layer : layers) n = std::max(n, layer.size());
    return static_cast<int>(n);
}

// Built on the first call and kept, so references stay valid. Level 1 is at index 0.
const std::vector<LevelData>& levels() {
    static const std::vector<LevelData> all = {
        // 1
        {3, {{"....j....", "...b.b..."}}},
        // 2
        {5, {{"...b.b...", "..b.j.b.."}}},
        // 3
        {6, {{"....r....", "...b.b...", "..b.j.b.."}}},
        // 4
        {6, {{"....b....", "....j....", "...b.b...", "..b.b.b.."}}},
        // 5
        {6, {{"...l.l...", "...b.b...", "...b.j...", "...b.b..."}}},
        // 6
        {8, {{"...b.b...", "..b.j.b..", ".b.b.b.b."}}},
        // 7
        {10, {{"...r.r...", "...b.b...", "..b.j.b..", ".b.b.b.b."}}},
        // 8
        {8, {{"..l...l..", "..b.j.b..", "..b.b.b.."}, {"..b.b.b.."}}},
        // 9
        {10, {{"....l....", "....b....", "...r.r...", "..b.j.b..", ".b.b.b.b."}, {"..b.b.b.."}}},
        // 10
        {11, {{"...l.l...", "...b.b...", "..b.j.b..", ".b.b.b.b."}, {"...b.b...", ".b.b.b.b."}}},
        // 11
        {14,
         {{"...l.l...", "...b.b...", "..b.b.b..", ".b.b.j.b.", "b.b.b.b.b"},
          {"..r.r.r..", "b.b.b.b.b"}}},
        // 12
        {20,
         {{"..l...l..", "..b...b..", "..b.l.b..", "..b.b.b..", ".b.b.j.b.", ".b.b.b.b.",
           "b.b.b.b.b"},
          {"...l.l...", "...b.b...", ".r.b.b.r.", "b.b.b.b.b"}}},
    };
    return all;
}

}  // namespace content::barrel
