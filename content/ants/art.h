// The ant smasher's pictures, made in code and shared by every ant of the run.
#pragma once

#include <memory>

#include "platform/media/render_data.h"

namespace content::ants {

namespace art {
std::shared_ptr<gp::Sprite> head();
std::shared_ptr<gp::Sprite> segment();
std::shared_ptr<gp::Sprite> antenna();
std::shared_ptr<gp::Sprite> splat();
std::shared_ptr<gp::Sprite> droplet();
std::shared_ptr<gp::Sprite> ground();
std::shared_ptr<gp::Sprite> picnic();
std::shared_ptr<gp::Sprite> nest();
std::shared_ptr<gp::Sprite> queen(int frame);
std::shared_ptr<gp::Sprite> bomb();
std::shared_ptr<gp::Sprite> freeze();
std::shared_ptr<gp::Sprite> knife();
std::shared_ptr<gp::Sprite> blast();
std::shared_ptr<gp::Sprite> spark();
std::shared_ptr<gp::Sprite> killer();
std::shared_ptr<gp::Sprite> gem(int k);
std::shared_ptr<gp::Sprite> pebble(int k);
std::shared_ptr<gp::Sprite> dashes(gp::Color c);
}  // namespace art

}  // namespace content::ants
