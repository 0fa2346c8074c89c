// Sound sources through the desktop's audio device (SDL's dummy audio driver: nothing is heard).
#include "app/audio.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/host/headless.h"
#include "platform/media/sound.h"

namespace {

// Routes the engine's audio system into a real mixer and follows the number of playing voices
// through each call. The expected count goes 0, 2, 2, 1, 0, so every step depends on the voices
// left by the one before it.
TEST(MixerOutput, SourcesStartAndStopVoicesOnTheDevice) {
    // The last argument 0 keeps a driver already set in the environment; "dummy" is only the
    // fallback. It must be set before the mixer opens.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    gp::HeadlessHost host;
    auto mixer = gp::app::openMixerOutput();
    // The newest log line explains a failed open. The empty check matters because back() on an
    // empty list is undefined.
    ASSERT_TRUE(mixer) << (gp::Log::lines().empty() ? "" : gp::Log::lines().back().text);
    host.engine().service<gp::AudioSystem>()->setOutput(mixer);

    gp::AudioSource* music = nullptr;
    gp::AudioSource* blip = nullptr;
    host.run([&] {
        music = gp::createObject("music")->addComponent<gp::AudioSource>();
        music->clip = gp::AudioClip::tone(440, 0.5f, 0.3f, "hum");
        music->loop = true;
        blip = gp::createObject("blip")->addComponent<gp::AudioSource>();
    });
    host.step();
    EXPECT_EQ(gp::app::mixerVoicesPlaying(), 0);
    music->play();
    // A one-shot gets a voice of its own beside the looping main sound, hence 2.
    blip->playOneShot(gp::AudioClip::noiseBurst(0.4f, 0.5f, 3, "pop"));
    EXPECT_EQ(gp::app::mixerVoicesPlaying(), 2);
    music->play();  // restarts: still one voice for the main sound
    EXPECT_EQ(gp::app::mixerVoicesPlaying(), 2);
    // Ends the main voice only; the one-shot from the other source plays on, so 2 becomes 1.
    music->stop();
    EXPECT_EQ(gp::app::mixerVoicesPlaying(), 1);
    blip->setEnabled(false);  // disabling a source stops what it started
    EXPECT_EQ(gp::app::mixerVoicesPlaying(), 0);
    mixer->stop(987654);  // unknown voices are ignored

    // A clip with no samples plays nothing and breaks nothing.
    music->clip = gp::AudioClip::fromSamples({}, 22050, "empty");
    music->play();
    EXPECT_EQ(gp::app::mixerVoicesPlaying(), 0);

    // The engine is detached first, since the host lives until the end of the test and would
    // otherwise keep an output whose mixer is closed.
    host.engine().service<gp::AudioSystem>()->setOutput(nullptr);
    mixer.reset();
    gp::app::closeMixer();
}

// A device that writes down what it is told.
class NotedDevice : public gp::AudioOutput {
public:
    // Keeps a reference, not a copy, so the caller's vector must outlive the device.
    explicit NotedDevice(std::vector<std::string>& notes) : notes_(notes) {}
    void play(const gp::AudioVoice& v) override {
        // Volume is noted as a whole percentage, cut off rather than rounded: 0.5 gives 50. The
        // clip must not be null here.
        notes_.push_back("play " + std::to_string(v.id) + " " + v.clip->name + " " +
                         std::to_string(static_cast<int>(v.volume * 100)));
    }
    void stop(uint64_t id) override { notes_.push_back("stop " + std::to_string(id)); }
    void setVolume(uint64_t id, float volume) override {
        notes_.push_back("volume " + std::to_string(id) + " " +
                         std::to_string(static_cast<int>(volume * 100)));
    }
    void setPaused(bool paused) override { notes_.push_back(paused ? "pause" : "resume"); }

private:
    std::vector<std::string>& notes_;
};

TEST(DeferredOutput, VoicesStartedBeforeTheDeviceOpensReachItWhenItDoes) {
    auto clip = gp::AudioClip::tone(440, 0.2f, 0.3f, "hum");
    auto voice = [&](uint64_t id, float volume = 1) {
        gp::AudioVoice v;
        v.id = id;
        v.clip = clip;
        v.volume = volume;
        return v;
    };
    using Step = std::function<void(gp::app::DeferredOutput&)>;
    // The before steps run while the device is closed, the after steps once open() was called, and
    // heard is the complete expected record. In the first case voice 2 is stopped while held and
    // voice 1 is turned down to 0.5, so opening sends just "play 1 hum 50".
    struct Case {
        const char* what;
        bool deviceOpens;
        std::vector<Step> before, after;
        std::vector<std::string> heard;
    } cases[] = {
        {"held voices, their volume changes and stops",
         true,
         {[&](auto& d) { d.play(voice(1)); }, [&](auto& d) { d.play(voice(2)); },
          [&](auto& d) { d.setVolume(1, 0.5f); }, [&](auto& d) { d.stop(2); },
          [&](auto& d) { d.stop(99); }},
         {[&](auto& d) { d.stop(1); }},
         {"play 1 hum 50", "stop 1"}},
        {"a voice started again replaces its held start",
         true,
         {[&](auto& d) { d.play(voice(3, 0.2f)); }, [&](auto& d) { d.play(voice(3, 0.9f)); }},
         {},
         {"play 3 hum 90"}},
        {"a pause before the device opens holds it paused",
         true,
         {[&](auto& d) { d.setPaused(true); }, [&](auto& d) { d.play(voice(4)); }},
         {[&](auto& d) { d.setPaused(false); }},
         {"pause", "play 4 hum 100", "resume"}},
        {"after the open every call goes straight through",
         true,
         {},
         {[&](auto& d) { d.play(voice(5)); }, [&](auto& d) { d.setVolume(5, 0.25f); },
          [&](auto& d) { d.stop(5); }},
         {"play 5 hum 100", "volume 5 25", "stop 5"}},
        {"no device: nothing is held or played",
         false,
         {[&](auto& d) { d.play(voice(6)); }},
         {[&](auto& d) { d.play(voice(7)); }, [&](auto& d) { d.stop(7); }},
         {}},
    };
    for (auto& c : cases) {
        // Declared ahead of out, so it is destroyed after the device that writes into it.
        std::vector<std::string> heard;
        int opened = 0;
        // The opener counts its calls and returns null to stand for a machine with no device.
        gp::app::DeferredOutput out([&]() -> std::shared_ptr<gp::AudioOutput> {
            ++opened;
            if (!c.deviceOpens) return nullptr;
            return std::make_shared<NotedDevice>(heard);
        });
        for (auto& step : c.before) step(out);
        EXPECT_TRUE(heard.empty()) << c.what;
        EXPECT_FALSE(out.opened()) << c.what;
        out.open();
        out.open();  // the device opens once
        // Holds for the failing case too: an open that returned null is not tried again.
        EXPECT_EQ(opened, 1) << c.what;
        // Held voices are gone either way, passed on to the device or dropped without one.
        EXPECT_EQ(out.held(), 0u) << c.what;
        for (auto& step : c.after) step(out);
        // Compares the whole sequence, so an extra, missing or reordered call fails.
        EXPECT_EQ(heard, c.heard) << c.what;
    }
}

}  // namespace
