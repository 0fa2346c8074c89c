// SDL_mixer output: clips are converted once to the device format and played on free channels.
#include "app/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "platform/log.h"

namespace gp::app {
namespace {

constexpr int kChannels = 32;

class MixerOutput : public AudioOutput {
public:
    MixerOutput(int rate, int channels) : rate_(rate), outChannels_(channels) {
        voiceOnChannel_.assign(kChannels, 0);
    }
    ~MixerOutput() override {
        Mix_HaltChannel(-1);
        for (auto& [k, c] : chunks_) Mix_FreeChunk(c.chunk);
    }

    void play(const AudioVoice& v) override {
        if (!v.clip || v.clip->samples.empty()) return;
        Mix_Chunk* chunk = chunkFor(v.clip);
        if (!chunk) return;
        int ch = Mix_PlayChannel(-1, chunk, v.loop ? -1 : 0);
        if (ch < 0 || ch >= kChannels) return;  // every channel busy: the sound is dropped
        Mix_Volume(ch, volume(v.volume));
        voiceOnChannel_[ch] = v.id;
        channelOf_[v.id] = ch;
    }

    void stop(uint64_t id) override {
        int ch = channel(id);
        if (ch >= 0) Mix_HaltChannel(ch);
        channelOf_.erase(id);
    }

    void setVolume(uint64_t id, float vol) override {
        int ch = channel(id);
        if (ch >= 0) Mix_Volume(ch, volume(vol));
    }

    void setPaused(bool paused) override {
        if (paused)
            Mix_Pause(-1);
        else
            Mix_Resume(-1);
    }

private:
    struct Converted {
        std::weak_ptr<const AudioClip> clip;
        std::vector<Sint16> pcm;
        Mix_Chunk* chunk = nullptr;
    };

    static int volume(float v) {
        return static_cast<int>(std::lround(std::clamp(v, 0.f, 1.f) * MIX_MAX_VOLUME));
    }

    // The channel still playing this voice, or -1 (a channel is reused once its sound ends).
    int channel(uint64_t id) const {
        auto it = channelOf_.find(id);
        if (it == channelOf_.end()) return -1;
        int ch = it->second;
        return voiceOnChannel_[ch] == id && Mix_Playing(ch) ? ch : -1;
    }

    Mix_Chunk* chunkFor(const std::shared_ptr<const AudioClip>& clip) {
        auto it = chunks_.find(clip.get());
        if (it != chunks_.end()) {
            if (it->second.clip.lock() == clip) return it->second.chunk;
            Mix_FreeChunk(it->second.chunk);  // the clip's address was reused
            chunks_.erase(it);
        }
        // Linear resampling from the clip's rate to the device's, mono to every channel.
        Converted c;
        c.clip = clip;
        double ratio = clip->sampleRate > 0 ? static_cast<double>(clip->sampleRate) / rate_ : 1.0;
        size_t frames = static_cast<size_t>(clip->samples.size() / ratio);
        c.pcm.reserve(frames * outChannels_);
        for (size_t i = 0; i < frames; ++i) {
            double pos = i * ratio;
            size_t a = static_cast<size_t>(pos);
            size_t b = std::min(a + 1, clip->samples.size() - 1);
            double t = pos - a;
            double s = clip->samples[a] * (1 - t) + clip->samples[b] * t;
            Sint16 v = static_cast<Sint16>(std::lround(std::clamp(s, -1.0, 1.0) * 32767));
            for (int k = 0; k < outChannels_; ++k) c.pcm.push_back(v);
        }
        if (c.pcm.empty()) return nullptr;
        c.chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(c.pcm.data()),
                                    static_cast<Uint32>(c.pcm.size() * sizeof(Sint16)));
        if (!c.chunk) return nullptr;
        // Old clips made in code come and go; keep the cache from growing without end.
        if (chunks_.size() > 256) sweep();
        Mix_Chunk* out = c.chunk;
        chunks_.emplace(clip.get(), std::move(c));
        return out;
    }

    void sweep() {
        for (auto it = chunks_.begin(); it != chunks_.end();) {
            bool busy = false;
            for (int ch = 0; ch < kChannels; ++ch)
                if (Mix_Playing(ch) && Mix_GetChunk(ch) == it->second.chunk) busy = true;
            if (!busy && it->second.clip.expired()) {
                Mix_FreeChunk(it->second.chunk);
                it = chunks_.erase(it);
            } else {
                ++it;
            }
        }
    }

    int rate_, outChannels_;
    std::unordered_map<const AudioClip*, Converted> chunks_;
    std::vector<uint64_t> voiceOnChannel_;
    std::unordered_map<uint64_t, int> channelOf_;
};

bool g_open = false;

}  // namespace

std::shared_ptr<AudioOutput> openMixerOutput() {
    if (!g_open) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            Log::error(std::string("no audio device: ") + SDL_GetError());
            return nullptr;
        }
        if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
            // The audio subsystem stays up: shutting it down waits out SDL's device-watch
            // thread (a tenth of a second with ALSA), and process exit ends it anyway.
            Log::error(std::string("cannot open the mixer: ") + Mix_GetError());
            return nullptr;
        }
        Mix_AllocateChannels(kChannels);
        g_open = true;
    }
    int rate = 44100, channels = 2;
    Uint16 format = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    if (format != AUDIO_S16SYS) {
        Log::error("the mixer opened with an unexpected sample format; sound is off");
        return nullptr;
    }
    return std::make_shared<MixerOutput>(rate, channels);
}

void silenceMixerForExit() {
    if (g_open) Mix_HaltChannel(-1);
}

int mixerVoicesPlaying() {
    return g_open ? Mix_Playing(-1) : 0;
}

void closeMixer() {
    if (!g_open) return;
    Mix_CloseAudio();  // the subsystem itself stays up (see openMixerOutput)
    g_open = false;
}

}  // namespace gp::app
