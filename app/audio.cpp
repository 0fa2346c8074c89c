// The desktop's sound device: SDL's own audio and the voice mixer of app/sdl_audio.h. The clips
// are made in code, so SDL_mixer's decoders, and the dozen codec and synthesizer libraries they
// load at start, are not needed.
#include "app/audio.h"

#include <SDL.h>

#include <cstring>

#include "app/sdl_audio.h"
#include "platform/core/log.h"

namespace gp::app {
namespace {

// The device stays open for the whole run once opened (closing it waits for its thread); the
// output last opened is the one it plays.
struct Device {
    SDL_AudioDeviceID id = 0;
    int rate = 44100, channels = 2;
    VoiceMixer* mixer = nullptr;
} g_device;

struct Locked {
    Locked() { SDL_LockAudioDevice(g_device.id); }
    ~Locked() { SDL_UnlockAudioDevice(g_device.id); }
};

// On SDL's audio thread, under the device's lock.
void fill(void*, Uint8* stream, int bytes) {
    if (!g_device.mixer) {
        std::memset(stream, 0, static_cast<size_t>(bytes));
        return;
    }
    g_device.mixer->mix(reinterpret_cast<int16_t*>(stream),
                        bytes / static_cast<int>(sizeof(int16_t)) / g_device.channels);
}

class DeviceOutput : public AudioOutput {
public:
    DeviceOutput() : mixer_(g_device.rate, g_device.channels) {
        Locked l;
        g_device.mixer = &mixer_;
    }
    ~DeviceOutput() override {
        Locked l;
        if (g_device.mixer == &mixer_) g_device.mixer = nullptr;
    }
    void play(const AudioVoice& v) override {
        Locked l;
        mixer_.play(v);
    }
    void stop(uint64_t id) override {
        Locked l;
        mixer_.stop(id);
    }
    void setVolume(uint64_t id, float volume) override {
        Locked l;
        mixer_.setVolume(id, volume);
    }
    void setPaused(bool paused) override {
        Locked l;
        mixer_.setPaused(paused);
    }

private:
    VoiceMixer mixer_;
};

}  // namespace

std::shared_ptr<AudioOutput> openMixerOutput() {
    if (!g_device.id) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            Log::error(std::string("no audio device: ") + SDL_GetError());
            return nullptr;
        }
        SDL_AudioSpec want{}, have{};
        want.freq = 44100;
        want.format = AUDIO_S16SYS;
        want.channels = 2;
        want.samples = 1024;
        want.callback = &fill;
        // SDL converts to whatever the device takes; the mixer always makes 16-bit samples.
        SDL_AudioDeviceID id =
            SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                                SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
        if (!id) {
            // The audio subsystem stays up: shutting it down waits out SDL's device-watch
            // thread (a tenth of a second with ALSA), and process exit ends it anyway.
            Log::error(std::string("cannot open the audio device: ") + SDL_GetError());
            return nullptr;
        }
        g_device = {id, have.freq, have.channels, nullptr};
        SDL_PauseAudioDevice(id, 0);
    }
    return std::make_shared<DeviceOutput>();
}

void silenceMixerForExit() {
    if (g_device.id) SDL_PauseAudioDevice(g_device.id, 1);
}

int mixerVoicesPlaying() {
    if (!g_device.id) return 0;
    Locked l;
    return g_device.mixer ? g_device.mixer->playing() : 0;
}

void closeMixer() {
    if (!g_device.id) return;
    SDL_CloseAudioDevice(g_device.id);  // the subsystem itself stays up (see openMixerOutput)
    g_device = {};
}

}  // namespace gp::app
