// The pipe puzzle's art drawn in code, shared between its scenes; sprites are white where they
// get tinted.
#pragma once

#include <memory>

#include "platform/media/render_data.h"

namespace content::pipe {

std::shared_ptr<gp::Sprite> pieceSprite(int shape);
std::shared_ptr<gp::Sprite> boardSprite(int cols, int rows);
std::shared_ptr<gp::Sprite> tubeSprite();
std::shared_ptr<gp::Sprite> lampBaseSprite();
std::shared_ptr<gp::Sprite> valveSprite();
std::shared_ptr<gp::Sprite> logoSprite();
std::shared_ptr<gp::Texture> waveTexture();
/// A strip of waves `units` world units wide, one wave per unit.
std::shared_ptr<gp::Sprite> waveStripSprite(int units);

}  // namespace content::pipe
