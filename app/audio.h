// The sound device behind the engine's sound sources (SDL audio and our own voice mixer).
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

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

/// A sound device opened once the app is ready for it (the window opens it after its first
/// frame is shown, so the device's start is not part of the wait for that frame). Voices
/// started before then are held, with their volume changes and stops, and handed to the device
/// when it opens: a sound of the first frame is heard from the next one. When the device cannot
/// open, nothing more is held.
class DeferredOutput : public AudioOutput {
public:
    using Opener = std::function<std::shared_ptr<AudioOutput>()>;
    explicit DeferredOutput(Opener opener) : opener_(std::move(opener)) {}

    /// Opens the device (once) and gives it the voices held so far.
    void open() {
        if (opened_) return;
        opened_ = true;
        device_ = opener_ ? opener_() : nullptr;
        std::vector<AudioVoice> held = std::move(held_);
        held_.clear();
        if (!device_) return;
        if (paused_) device_->setPaused(true);
        for (const AudioVoice& v : held) device_->play(v);
    }
    bool opened() const { return opened_; }
    /// Voices waiting for the device.
    size_t held() const { return held_.size(); }

    void play(const AudioVoice& voice) override {
        if (device_) {
            device_->play(voice);
        } else if (!opened_) {
            stop(voice.id);
            held_.push_back(voice);
        }
    }
    void stop(uint64_t voiceId) override {
        if (device_) {
            device_->stop(voiceId);
            return;
        }
        held_.erase(std::remove_if(held_.begin(), held_.end(),
                                   [&](const AudioVoice& v) { return v.id == voiceId; }),
                    held_.end());
    }
    void setVolume(uint64_t voiceId, float volume) override {
        if (device_) {
            device_->setVolume(voiceId, volume);
            return;
        }
        for (AudioVoice& v : held_)
            if (v.id == voiceId) v.volume = volume;
    }
    void setPaused(bool paused) override {
        paused_ = paused;
        if (device_) device_->setPaused(paused);
    }

private:
    Opener opener_;
    std::shared_ptr<AudioOutput> device_;
    std::vector<AudioVoice> held_;
    bool opened_ = false;
    bool paused_ = false;
};

}  // namespace gp::app
