// The walker art made in code: the pieces, rocks, goal and hazard stripes.
#pragma once

#include <memory>

#include "platform/media/render_data.h"

namespace content::walker {

/// A round piece: body colour, eyes looking to one side (-1, 1) or squeezed shut while moving (0).
std::shared_ptr<gp::Sprite> pieceLook(gp::Color body, int look);

std::shared_ptr<gp::Sprite> rockSprite();

std::shared_ptr<gp::Sprite> goalSprite();

std::shared_ptr<gp::Sprite> hazardSprite();

}  // namespace content::walker
