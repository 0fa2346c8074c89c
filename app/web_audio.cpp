// The browser build's sound device: the voice mixer on plain SDL audio in place of SDL_mixer.
#include <memory>

#include "app/audio.h"
#include "app/sdl_audio.h"

namespace gp::app {

std::shared_ptr<AudioOutput> openMixerOutput() {
    return openSdlAudioOutput();
}

void silenceMixerForExit() {
    silenceSdlAudio();
}

int mixerVoicesPlaying() {
    return sdlAudioVoicesPlaying();
}

// The page's device closes with its output, when the engine lets go of it.
void closeMixer() {}

}  // namespace gp::app
