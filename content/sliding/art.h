// The sliding puzzle art made in code: the tile and the board frame.
#pragma once

#include <memory>

#include "platform/media/render_data.h"

namespace content::sliding {

// Tiles are one world unit at scale 1 and grow to 1.55 in their flight; cells are 1.65 apart,
// so neighbours are less than 2 units apart and diagonal cells more.
inline constexpr float kTileScale = 1.55f;

// A white rounded tile with a darker lower lip, tinted by the sprite's colour.
std::shared_ptr<gp::Sprite> tileSprite();

// The frame under a board: a rounded plate with a sunken slot in every cell.
std::shared_ptr<gp::Sprite> frameSprite(int side);

}  // namespace content::sliding
