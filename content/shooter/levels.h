// The shooter level maps: where guns, jumpers, robots and blades stand in each arena.
#pragma once

#include <string>
#include <vector>

namespace content::shooter {

/// One arena, drawn as rows from the far end (top) to the near end, one character per
/// 1.5-unit cell, columns centred on x = 0:
///   'T' tomato (ray jumper), 'M' melon (trigger jumper on its ground pad), each from a spawner
///   'F' gun facing the far end, 'f' the short-range gun
///   'U' turret (a gun on a turner), 'u' the short-range turret
///   'R' robot (takes bullets), 'B' spinning blade (bursts what it touches), 'W' windmill
///   '.' empty
struct LevelData {
    std::string title;
    std::string hint;
    std::vector<std::string> rows;
    float turretSpeed = 1;  // degrees a frame
    float bladeSpeed = 4;
    int jumpers() const;
    int columns() const;
};

/// The levels, easiest first.
const std::vector<LevelData>& levels();

/// World x and z of a map cell.
float cellX(const LevelData& level, int column);
float cellZ(const LevelData& level, int row);

}  // namespace content::shooter
