// The shooter level maps.
#include "content/shooter/levels.h"

#include <algorithm>

namespace content::shooter {

namespace {
// Holds the arena maps as text and turns a cell's column and row into world x and z. The grid is
// centred on x by its widest row, while z counts back from the last row, so adding rows lengthens
// the arena away from the guns.
constexpr float kCell = 1.5f;
constexpr float kNearZ = -3;  // the last row, where the guns stand
}  // namespace

int LevelData::jumpers() const {
    int n = 0;
    for (const auto& row : rows)
        n += static_cast<int>(
            std::count_if(row.begin(), row.end(), [](char c) { return c == 'T' || c == 'M'; }));
    return n;
}

int LevelData::columns() const {
    size_t n = 0;
    // A short row counts as padded on its right, since the widest row sets the centring.
    for (const auto& row : rows) n = std::max(n, row.size());
    return static_cast<int>(n);
}

float cellX(const LevelData& level, int column) {
    // With 7 columns, column 0 gives (0 - 3) * 1.5 = -4.5 and column 3 gives 0.
    return (static_cast<float>(column) - (level.columns() - 1) / 2.f) * kCell;
}

float cellZ(const LevelData& level, int row) {
    // With 10 rows, row 0 gives -3 + 9 * 1.5 = 10.5 and row 9 gives -3.
    return kNearZ + static_cast<float>(static_cast<int>(level.rows.size()) - 1 - row) * kCell;
}

const std::vector<LevelData>& levels() {
    // Built on the first call and kept, so references to a level stay valid.
    static const std::vector<LevelData> list = {
        {"Tomato Rows",
         "Tap a gun to fire down its row",
         {
             ".R.R.RW",  //
             ".......",  //
             ".T.M.T.",  //
             ".M.T.M.",  //
             ".T.M.T.",  //
             ".M.T.M.",  //
             ".T.M.T.",  //
             ".M.T.M.",  //
             ".......",  //
             ".F.F.F.",  //
         }},
        {"The Turret",
         "The turret turns: tap it when it faces a target",
         {
             "R.R.R.R",  //
             ".TMTMT.",  //
             "M.....M",  //
             "T.....T",  //
             "M..U..M",  //
             "T.....T",  //
             "M.....M",  //
             ".TMTMT.",  //
             "R.....R",  //
         },
         0.9f},
        {"Blade Garden",
         "Short-range guns, and a blade that bursts high jumpers",
         {
             "R.R.R.R",  //
             "TMT.TMT",  //
             "M.....M",  //
             "T.TBT.T",  //
             "M.....M",  //
             "T.TMT.T",  //
             "M.....M",  //
             ".......",  //
             "f..u...",  //
         },
         1.1f,
         3},
    };
    return list;
}

}  // namespace content::shooter
