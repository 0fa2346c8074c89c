// The ant smasher's pictures and sounds, made in code and shared by every ant of the run.
#pragma once

#include <memory>

#include "platform/media/render_data.h"
#include "platform/media/sound.h"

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

// The sounds, made in code once per run.
/// A short wet splat with a low thud: a smashed ant.
std::shared_ptr<gp::AudioClip> squashSound();
/// A rising swish: a power-up thrown up from below.
std::shared_ptr<gp::AudioClip> tossSound();
/// A deep rumbling boom: the bomb's blast.
std::shared_ptr<gp::AudioClip> blastSound();
/// A glassy rising chime: the freeze.
std::shared_ptr<gp::AudioClip> freezeSound();
/// A thin metal swish: the knife set spinning.
std::shared_ptr<gp::AudioClip> knifeSound();
}  // namespace art

}  // namespace content::ants
