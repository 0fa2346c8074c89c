// Sound sources through the desktop's audio device (SDL's dummy audio driver: nothing is heard).
#include "app/audio.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/core/log.h"
#include "platform/host/headless.h"
#include "platform/media/sound.h"

namespace {

TEST(MixerOutput, SourcesStartAndStopVoicesOnTheDevice) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    gp::HeadlessHost host;
    auto mixer = gp::app::openMixerOutput();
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
    blip->playOneShot(gp::AudioClip::noiseBurst(0.4f, 0.5f, 3, "pop"));
    EXPECT_EQ(gp::app::mixerVoicesPlaying(), 2);
    music->play();  // restarts: still one voice for the main sound
    EXPECT_EQ(gp::app::mixerVoicesPlaying(), 2);
    music->stop();
    EXPECT_EQ(gp::app::mixerVoicesPlaying(), 1);
    blip->setEnabled(false);  // disabling a source stops what it started
    EXPECT_EQ(gp::app::mixerVoicesPlaying(), 0);
    mixer->stop(987654);  // unknown voices are ignored

    // A clip with no samples plays nothing and breaks nothing.
    music->clip = gp::AudioClip::fromSamples({}, 22050, "empty");
    music->play();
    EXPECT_EQ(gp::app::mixerVoicesPlaying(), 0);

    host.engine().service<gp::AudioSystem>()->setOutput(nullptr);
    mixer.reset();
    gp::app::closeMixer();
}

}  // namespace
