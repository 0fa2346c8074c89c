// The SDL_mixer audio device behind the engine's sound sources.
#pragma once

#include <memory>

#include "platform/sound.h"

namespace gp::app {

/// Opens the mixer; nullptr (and an error line) when there is no audio device.
std::shared_ptr<AudioOutput> openMixerOutput();
/// Closes the mixer after the last output is gone.
void closeMixer();

}  // namespace gp::app
