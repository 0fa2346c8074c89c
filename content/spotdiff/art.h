// The spot-the-difference art made in code: the glyph pictures, patches, rings, hearts and the
// loading wheel.
#pragma once

#include <memory>
#include <string>

#include "platform/media/render_data.h"

namespace content::spotdiff {

/// A glyph of assets/pictures (loaded once per run); nullptr when the file cannot be read.
std::shared_ptr<gp::Sprite> glyphSprite(const std::string& file);

/// A soft-edged disc, for covering a glyph with the colour under it.
std::shared_ptr<gp::Sprite> patchSprite();

std::shared_ptr<gp::Sprite> ringSprite(gp::Color c);

std::shared_ptr<gp::Sprite> heartSprite();

std::shared_ptr<gp::Texture> loadingTexture();

}  // namespace content::spotdiff
