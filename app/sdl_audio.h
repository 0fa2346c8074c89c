// Sound on plain SDL audio (the browser build, which has no SDL_mixer): a mixer of voices that
// fills the device's buffer, and the output that feeds it from the engine's sound sources.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/media/sound.h"

namespace gp::app {

/// Mixes voices into interleaved 16-bit frames. Clips are converted once to the device's rate
/// (linear resampling, mono to every channel) and summed with their volumes, clipped at full
/// scale. At most kVoices play at once: a voice started beyond that is dropped, as a mixer with
/// every channel busy drops it. Not locked: the caller keeps mix() and the rest apart.
class VoiceMixer {
public:
    static constexpr int kVoices = 32;

    VoiceMixer(int rate, int channels);

    void play(const AudioVoice& voice);
    void stop(uint64_t id);
    void setVolume(uint64_t id, float volume);
    /// Paused: mix() writes silence and every voice holds its place.
    void setPaused(bool paused) { paused_ = paused; }
    /// Fills `frames` frames (frames × channels samples); ended voices are let go.
    void mix(int16_t* out, int frames);
    /// Voices still sounding.
    int playing() const { return static_cast<int>(voices_.size()); }
    bool isPlaying(uint64_t id) const;

    int rate() const { return rate_; }
    int channels() const { return channels_; }

private:
    struct Converted {
        std::weak_ptr<const AudioClip> clip;
        std::shared_ptr<const std::vector<float>> pcm;  // at the device's rate, mono
    };
    struct Voice {
        uint64_t id;
        std::shared_ptr<const std::vector<float>> pcm;
        size_t pos = 0;
        float volume = 1;
        bool loop = false;
    };
    std::shared_ptr<const std::vector<float>> converted(const std::shared_ptr<const AudioClip>& c);

    int rate_, channels_;
    bool paused_ = false;
    std::vector<Voice> voices_;
    std::unordered_map<const AudioClip*, Converted> cache_;
    std::vector<float> sum_;
};

/// Opens SDL's default audio device (44.1 kHz, 16-bit stereo) and plays the engine's voices on
/// it; nullptr (and an error line) when there is no device.
std::shared_ptr<AudioOutput> openSdlAudioOutput();
/// Voices sounding on the output openSdlAudioOutput made last, while it lives (else 0).
int sdlAudioVoicesPlaying();
/// Stops every voice of that output.
void silenceSdlAudio();

}  // namespace gp::app
