// The sound device behind the engine's sound sources (SDL audio and our own voice mixer).
#pragma once

#include <memory>

#include "platform/media/sound.h"

namespace gp::app {

/// Opens the mixer (SDL_mixer on the desktop, the voice mixer of app/sdl_audio.h in the browser
/// build); nullptr (and an error line) when there is no audio device.
std::shared_ptr<AudioOutput> openMixerOutput();
/// Voices the mixer is playing right now (0 when it is closed).
int mixerVoicesPlaying();
/// Closes the mixer after the last output is gone (waits for the device to drain).
void closeMixer();
/// Stops every voice and leaves the device to process exit, which is quicker than closing it
/// (the app's last step; the outputs must be gone).
void silenceMixerForExit();

}  // namespace gp::app
