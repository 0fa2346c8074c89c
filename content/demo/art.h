// The demo scene's art made in code.
#pragma once

#include <memory>

#include "platform/media/render_data.h"

namespace content::demo {

/// The smiling face the demo's sprite renderers show.
std::shared_ptr<gp::Sprite> smiley();

}  // namespace content::demo
