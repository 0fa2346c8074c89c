// Sound on plain SDL audio: the voice mixer and the device that pulls from it.
#include "app/sdl_audio.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"

namespace gp::app {

// Plays the engine's voices by mixing them in software whenever SDL asks for a buffer. The
// engine's calls start, stop and adjust voices in a VoiceMixer while SDL's callback pulls frames
// from the same mixer, so the output class takes SDL's device lock around those calls. A clip is
// resampled when it is first played, then cached and shared by its voices. The free functions
// reach the last opened output through a weak pointer, which does not keep the device open.
VoiceMixer::VoiceMixer(int rate, int channels)
    : rate_(std::max(1, rate)), channels_(std::max(1, channels)) {}

std::shared_ptr<const std::vector<float>> VoiceMixer::converted(
    const std::shared_ptr<const AudioClip>& clip) {
    auto it = cache_.find(clip.get());
    if (it != cache_.end()) {
        // The key is a bare address, so a hit counts only if the clip it was stored for is still
        // alive and is this one.
        if (it->second.clip.lock() == clip) return it->second.pcm;
        cache_.erase(it);  // the clip's address was reused
    }
    const auto& in = clip->samples;
    // Source samples per output frame. A 22050 Hz clip on a 44100 Hz device gives 0.5, so 100
    // samples become 200 frames. A clip without a valid rate is taken to be at the device's.
    double ratio = clip->sampleRate > 0 ? static_cast<double>(clip->sampleRate) / rate_ : 1.0;
    auto frames = static_cast<size_t>(in.size() / ratio);
    auto pcm = std::make_shared<std::vector<float>>();
    pcm->reserve(frames);
    for (size_t i = 0; i < frames; ++i) {
        double pos = i * ratio;
        auto a = static_cast<size_t>(pos);
        // The last frames have no right-hand neighbour: with 100 samples and ratio 0.5, frame 199
        // sits at 99.5 and blends sample 99 with itself. The subtraction needs a non-empty clip,
        // which play() ensures.
        size_t b = std::min(a + 1, in.size() - 1);
        double t = pos - a;
        pcm->push_back(static_cast<float>(std::clamp(in[a] * (1 - t) + in[b] * t, -1.0, 1.0)));
    }
    // Clips made in code come and go: let go of those nobody holds any more.
    if (cache_.size() > 256)
        for (auto c = cache_.begin(); c != cache_.end();)
            c = c->second.clip.expired() ? cache_.erase(c) : std::next(c);
    // Voices share ownership of the samples, so dropping a cache entry does not cut off one that
    // is playing.
    cache_[clip.get()] = {clip, pcm};
    return pcm;
}

void VoiceMixer::play(const AudioVoice& v) {
    if (!v.clip || v.clip->samples.empty()) return;
    if (static_cast<int>(voices_.size()) >= kVoices) return;
    auto pcm = converted(v.clip);
    // One sample at twice the device's rate comes to 0.5 frames, cut to 0. A looping voice with no
    // samples would make mix() read past the end.
    if (pcm->empty()) return;
    voices_.push_back({v.id, pcm, 0, std::clamp(v.volume, 0.f, 1.f), v.loop});
}

void VoiceMixer::stop(uint64_t id) {
    std::erase_if(voices_, [id](const Voice& v) { return v.id == id; });
}

void VoiceMixer::setVolume(uint64_t id, float volume) {
    for (auto& v : voices_)
        if (v.id == id) v.volume = std::clamp(volume, 0.f, 1.f);
}

bool VoiceMixer::isPlaying(uint64_t id) const {
    return std::any_of(voices_.begin(), voices_.end(), [id](const Voice& v) { return v.id == id; });
}

void VoiceMixer::mix(int16_t* out, int frames) {
    if (frames <= 0) return;
    const size_t n = static_cast<size_t>(frames) * channels_;
    if (paused_) {
        std::fill(out, out + n, int16_t{0});
        return;
    }
    // assign reuses the vector's storage, so buffers of a steady size need no new allocation on
    // the audio thread.
    sum_.assign(static_cast<size_t>(frames), 0.f);
    for (auto& v : voices_) {
        const auto& pcm = *v.pcm;
        for (size_t i = 0; i < sum_.size(); ++i) {
            if (v.pos >= pcm.size()) {
                if (!v.loop) break;
                v.pos = 0;
            }
            sum_[i] += pcm[v.pos++] * v.volume;
        }
    }
    // A voice that ends exactly with the buffer goes now. A loop in that position stays and wraps
    // on the next call.
    std::erase_if(voices_, [](const Voice& v) { return !v.loop && v.pos >= v.pcm->size(); });
    for (size_t i = 0; i < sum_.size(); ++i) {
        // Clamped after summing, so two voices at 0.75 add up to 1.5 and come out as 32767 instead
        // of overflowing.
        auto s = static_cast<int16_t>(std::lround(std::clamp(sum_[i], -1.f, 1.f) * 32767));
        for (int c = 0; c < channels_; ++c) out[i * channels_ + c] = s;
    }
}

namespace {

class SdlAudioOutput : public AudioOutput {
public:
    SdlAudioOutput(SDL_AudioDeviceID device, int rate, int channels)
        : device_(device), mixer_(rate, channels) {}
    ~SdlAudioOutput() override {
        // Closing ends the callbacks before the mixer they use is destroyed. The id is still 0 if
        // the device never opened.
        if (device_) SDL_CloseAudioDevice(device_);
    }

    // SDL calls this on its audio thread (in the browser: from the page's audio callback).
    static void fill(void* self, Uint8* stream, int bytes) {
        auto* out = static_cast<SdlAudioOutput*>(self);
        // Bytes become frames: 4096 bytes are 2048 samples, or 1024 stereo frames.
        out->mixer_.mix(reinterpret_cast<int16_t*>(stream),
                        bytes / static_cast<int>(sizeof(int16_t)) / out->mixer_.channels());
    }

    void play(const AudioVoice& v) override {
        Locked l(device_);
        mixer_.play(v);
    }
    void stop(uint64_t id) override {
        Locked l(device_);
        mixer_.stop(id);
    }
    void setVolume(uint64_t id, float volume) override {
        Locked l(device_);
        mixer_.setVolume(id, volume);
    }
    void setPaused(bool paused) override {
        Locked l(device_);
        mixer_.setPaused(paused);
    }

    SDL_AudioDeviceID device_;
    VoiceMixer mixer_;

private:
    // While this lives, SDL does not run the device's callback.
    struct Locked {
        explicit Locked(SDL_AudioDeviceID d) : d(d) { SDL_LockAudioDevice(d); }
        ~Locked() { SDL_UnlockAudioDevice(d); }
        SDL_AudioDeviceID d;
    };
};

std::weak_ptr<SdlAudioOutput> g_last;

}  // namespace

int sdlAudioVoicesPlaying() {
    auto out = g_last.lock();
    if (!out) return 0;
    SDL_LockAudioDevice(out->device_);
    int n = out->mixer_.playing();
    SDL_UnlockAudioDevice(out->device_);
    return n;
}

void silenceSdlAudio() {
    auto out = g_last.lock();
    if (!out) return;
    SDL_LockAudioDevice(out->device_);
    // A new mixer drops the voices and also the clip cache and the paused state.
    out->mixer_ = VoiceMixer(out->mixer_.rate(), out->mixer_.channels());
    SDL_UnlockAudioDevice(out->device_);
}

std::shared_ptr<AudioOutput> openSdlAudioOutput() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::error(std::string("no audio device: ") + SDL_GetError());
        return nullptr;
    }
    // The output exists before the device opens, so the callback has its mixer from the start;
    // the device is unpaused only once it is in place.
    auto out = std::make_shared<SdlAudioOutput>(0, 44100, 2);
    SDL_AudioSpec want{}, have{};
    want.freq = 44100;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &SdlAudioOutput::fill;
    want.userdata = out.get();
    // The final 0 allows no changes to the format, so SDL converts for other hardware and fill can
    // count on 16-bit samples.
    SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!device) {
        Log::error(std::string("cannot open the audio device: ") + SDL_GetError());
        return nullptr;
    }
    out->device_ = device;
    out->mixer_ = VoiceMixer(have.freq, have.channels);
    SDL_PauseAudioDevice(device, 0);
    g_last = out;
    return out;
}

}  // namespace gp::app
