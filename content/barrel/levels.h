// The barrel hit level maps: which pieces stand where, and each level's hit budget.
#pragma once

#include <string>
#include <vector>

namespace content::barrel {

/// One level. Each layer is a wall of pieces, front layer first; its rows run from the top down,
/// one character per half crate: 'b' crate, 'r' standing barrel, 'l' lying barrel (it rolls),
/// 'j' jelly crate, '.' empty.
struct LevelData {
    int hits = 0;
    std::vector<std::vector<std::string>> layers;
    int pieces() const;
    /// Height of the stack in crates.
    int rows() const;
};

/// The twelve levels, easiest first.
const std::vector<LevelData>& levels();

}  // namespace content::barrel
