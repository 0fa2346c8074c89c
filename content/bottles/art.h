// The bottle shot art made in code: the celebration star and the pointing hand.
#pragma once

#include <memory>

#include "platform/media/render_data.h"

namespace content::bottles {

/// A flat diamond, the celebration star.
std::shared_ptr<gp::Mesh> gemMesh();

/// A five-pointed star icon.
std::shared_ptr<gp::Sprite> starSprite();

/// A pointing hand, finger up, for the tutorial.
std::shared_ptr<gp::Sprite> handSprite();

}  // namespace content::bottles
