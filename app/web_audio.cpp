// The browser build's sound device: the voice mixer on plain SDL audio in place of SDL_mixer.
#include <memory>

#include "app/audio.h"
#include "app/sdl_audio.h"

namespace gp::app {

std::shared_ptr<AudioOutput> openMixerOutput() {
    return openSdlAudioOutput();
}

// The page's device is closed with its output; nothing outlives it.
void silenceMixerForExit() {}
int mixerVoicesPlaying() {
    return 0;
}
void closeMixer() {}

}  // namespace gp::app
