// The walker's sounds, made in code: the swish of a swing, the knock of a piece on rock, the
// blip of the restart that follows it, and the chime of the goal. They play on the engine's
// audio device, so a sound started just before a scene loads again is still heard after it.
#pragma once

#include <memory>

#include "platform/media/sound.h"

namespace games::walker::sounds {

std::shared_ptr<gp::AudioClip> swing();
std::shared_ptr<gp::AudioClip> hit();
std::shared_ptr<gp::AudioClip> restart();
std::shared_ptr<gp::AudioClip> finish();

/// Starts a clip on the current engine's device; nothing without an audio system.
void play(const std::shared_ptr<gp::AudioClip>& clip, float volume = 1);

}  // namespace games::walker::sounds
