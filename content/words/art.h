// The words art made in code: the word tiles, their slots, the loading wheel and the win burst.
#pragma once

#include <memory>

#include "platform/media/render_data.h"

namespace content::words {

/// A word tile's side in world units, and in the pixels of its sprite.
inline constexpr float kTileSize = 1.2f;
inline constexpr int kTilePixels = 120;

// A white rounded tile with a darker lower lip, tinted by the sprite's colour.
std::shared_ptr<gp::Sprite> tileSprite();

std::shared_ptr<gp::Sprite> slotSprite();

// The picture's placeholder while it loads: a soft card with three dots.
std::shared_ptr<gp::Texture> loadingTexture();

// A firework: rays and sparks around a bright core.
std::shared_ptr<gp::Sprite> burstSprite(gp::Color c);

}  // namespace content::words
