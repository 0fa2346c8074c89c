// The browser build's portable parts: page parameters to options, the store that flushes after
// each write, and the voice mixer it plays sound with.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/flushing_store.h"
#include "app/host.h"
#include "app/page_options.h"
#include "app/sdl_audio.h"
#include "platform/scene.h"

namespace {

using Args = std::vector<std::string>;

TEST(PageParameters, BecomeTheCommandLineOptions) {
    struct Case {
        std::string query;
        Args args;
    };
    const Case cases[] = {
        {"", {}},
        {"?", {}},
        {"?seed=42&scene=pmenu", {"--seed", "42", "--scene", "pmenu"}},
        {"?pack=second&offline", {"--pack", "second", "--offline"}},
        {"?offline=1&mute=true", {"--offline", "--mute"}},
        {"?offline=0&mute=no", {}},
        {"?replay=tests/pipe.txt", {"--replay", gp::app::kPageReplayFile}},
        // Percent escapes and "+" decode; a stray "%" stays as it is.
        {"?scene=a%20b+c%2", {"--scene", "a b c%2"}},
        {"?utm_source=x&&seed=7", {"--seed", "7"}},
    };
    for (const auto& c : cases) {
        Args args;
        std::string error;
        std::vector<std::string> ignored;
        EXPECT_TRUE(gp::app::pageArguments(c.query, args, error, &ignored)) << c.query << error;
        EXPECT_EQ(args, c.args) << c.query;
    }
    Args args;
    std::string error;
    std::vector<std::string> ignored;
    gp::app::pageArguments("?utm_source=x&seed=1", args, error, &ignored);
    EXPECT_EQ(ignored, Args{"utm_source"});
}

TEST(PageParameters, BadValuesAreRefusedWithOneLine) {
    gp::app::Options o;
    std::string error;
    EXPECT_FALSE(gp::app::pageOptions("?offline=maybe", o, error));
    EXPECT_NE(error.find("offline=maybe"), std::string::npos) << error;
    // The desktop parser's own checks hold for the page too.
    error.clear();
    EXPECT_FALSE(gp::app::pageOptions("?seed=12abc", o, error));
    EXPECT_FALSE(error.empty());

    ASSERT_TRUE(gp::app::pageOptions("?seed=9&scene=pmenu&offline", o, error)) << error;
    EXPECT_EQ(o.dataDir, gp::app::kPageDataDir);
    ASSERT_TRUE(o.seed.has_value());
    EXPECT_EQ(*o.seed, 9u);
    EXPECT_EQ(o.scene, "pmenu");
    EXPECT_TRUE(o.offline);
    EXPECT_FALSE(o.windowless());  // the page is a window
}

TEST(FlushingStore, FlushesAfterEveryWriteAndNeverOnReads) {
    int flushes = 0;
    auto inner = gp::makeMemoryStore();
    gp::Store* raw = inner.get();
    auto store = gp::app::makeFlushingStore(std::move(inner), [&] {
        // The write is in the store by the time the flush runs.
        EXPECT_TRUE(raw->hasKey("wins") || raw->entries().empty());
        ++flushes;
    });
    store->setInt("wins", 3);
    EXPECT_EQ(flushes, 1);
    store->setString("name", "ann");
    EXPECT_EQ(flushes, 2);
    EXPECT_EQ(store->getInt("wins"), 3);
    EXPECT_EQ(store->getString("name"), "ann");
    EXPECT_TRUE(store->hasKey("name"));
    EXPECT_EQ(store->entries().size(), 2u);
    EXPECT_EQ(flushes, 2);
    store->deleteKey("name");
    EXPECT_EQ(flushes, 3);
    store->deleteAll();
    EXPECT_EQ(flushes, 4);
    EXPECT_FALSE(store->hasKey("wins"));
}

std::shared_ptr<gp::AudioClip> constantClip(float level, size_t frames, int rate) {
    return gp::AudioClip::fromSamples(std::vector<float>(frames, level), rate, "dc");
}

gp::AudioVoice voice(uint64_t id, std::shared_ptr<gp::AudioClip> clip, float volume,
                     bool loop = false) {
    gp::AudioVoice v;
    v.id = id;
    v.clip = std::move(clip);
    v.volume = volume;
    v.loop = loop;
    return v;
}

TEST(VoiceMixer, SumsVoicesIntoEveryChannelAndLetsEndedOnesGo) {
    gp::app::VoiceMixer mixer(1000, 2);
    mixer.play(voice(1, constantClip(0.5f, 4, 1000), 0.5f));   // 0.25 for 4 frames
    mixer.play(voice(2, constantClip(0.25f, 2, 1000), 1.0f));  // 0.25 for 2 frames
    std::vector<int16_t> out(6 * 2, 99);
    mixer.mix(out.data(), 6);
    const int16_t half = static_cast<int16_t>(std::lround(0.5f * 32767));
    const int16_t quarter = static_cast<int16_t>(std::lround(0.25f * 32767));
    const std::vector<int16_t> expected{half,    half,    half, half, quarter, quarter,
                                        quarter, quarter, 0,    0,    0,       0};
    EXPECT_EQ(out, expected);
    EXPECT_EQ(mixer.playing(), 0);
}

TEST(VoiceMixer, ResamplesLoopsClipsStopsAndPauses) {
    gp::app::VoiceMixer mixer(2000, 1);
    // A 1000 Hz clip on a 2000 Hz device lasts twice as many frames.
    mixer.play(voice(1, constantClip(1.0f, 3, 1000), 1.0f));
    std::vector<int16_t> out(8);
    mixer.mix(out.data(), 8);
    EXPECT_EQ(out[5], 32767);
    EXPECT_EQ(out[6], 0);

    // Two loud voices clip at full scale instead of wrapping round.
    mixer.play(voice(2, constantClip(0.8f, 2, 2000), 1.0f, true));
    mixer.play(voice(3, constantClip(0.8f, 2, 2000), 1.0f, true));
    mixer.mix(out.data(), 8);
    EXPECT_EQ(out[7], 32767);  // looped past its 2 frames
    EXPECT_TRUE(mixer.isPlaying(2));

    mixer.setPaused(true);
    mixer.mix(out.data(), 8);
    EXPECT_EQ(out, std::vector<int16_t>(8, 0));
    mixer.setPaused(false);
    mixer.stop(2);
    mixer.setVolume(3, 0.5f);
    mixer.mix(out.data(), 1);
    EXPECT_EQ(out[0], static_cast<int16_t>(std::lround(0.4f * 32767)));
    mixer.stop(999);  // unknown voices are ignored
    EXPECT_EQ(mixer.playing(), 1);
}

TEST(VoiceMixer, DropsVoicesBeyondItsLimitAndEmptyClips) {
    gp::app::VoiceMixer mixer(1000, 1);
    mixer.play(voice(1, gp::AudioClip::fromSamples({}, 1000), 1.0f));
    mixer.play(voice(2, nullptr, 1.0f));
    EXPECT_EQ(mixer.playing(), 0);
    auto clip = constantClip(0.1f, 10, 1000);
    for (uint64_t id = 1; id <= gp::app::VoiceMixer::kVoices + 5; ++id)
        mixer.play(voice(id, clip, 1.0f, true));
    EXPECT_EQ(mixer.playing(), gp::app::VoiceMixer::kVoices);
    EXPECT_FALSE(mixer.isPlaying(gp::app::VoiceMixer::kVoices + 1));
}

// The device on SDL's dummy driver: the engine's sources reach the mixer behind it.
TEST(SdlAudioOutput, PlaysTheEnginesVoicesOnTheDevice) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto out = gp::app::openSdlAudioOutput();
    ASSERT_TRUE(out);
    out->play(voice(1, constantClip(0.2f, 44100, 44100), 1.0f, true));
    out->play(voice(2, constantClip(0.2f, 44100, 44100), 1.0f));
    EXPECT_EQ(gp::app::sdlAudioVoicesPlaying(), 2);
    out->stop(2);
    EXPECT_EQ(gp::app::sdlAudioVoicesPlaying(), 1);
    gp::app::silenceSdlAudio();
    EXPECT_EQ(gp::app::sdlAudioVoicesPlaying(), 0);
    out.reset();  // the device closes with its output
    EXPECT_EQ(gp::app::sdlAudioVoicesPlaying(), 0);
}

// The page runs the desktop window's frames one at a time. With a replay they advance by the
// fixed frame time, so its frame stamps meet the same moments of play as a run without a window.
TEST(PageFrames, AReplayInAWindowStepsByTheFixedFrameTime) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);  // a window nobody sees, on SDL's dummy driver
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("gp_page_frames_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "replay.txt") << "40 down 540 960\n41 up 540 960\n";

    for (bool fixed : {true, false}) {
        gp::app::Options o;
        std::string error;
        ASSERT_TRUE(gp::app::parseOptions(
            {"--frames", "6", "--dt", "0.25", "--mute", "--replay", (dir / "replay.txt").string(),
             "--data-dir", (dir / "data").string()},
            o, error))
            << error;
        gp::SceneList scenes;
        scenes.add("empty", [] { gp::createObject("thing"); });
        std::vector<gp::ScenePack> packs{{"default", scenes}};
        gp::app::HostHooks hooks;
        hooks.paceFrames = false;
        hooks.replayAtFixedStep = fixed;
        std::ostringstream out, err;
        gp::app::AppRun run(o, packs, out, err, hooks);
        ASSERT_TRUE(run.start()) << err.str();
        ASSERT_TRUE(run.windowed());
        int frames = 0;
        while (run.windowFrame()) ++frames;
        EXPECT_EQ(frames, 6);
        double time = run.engine()->time();
        if (fixed)
            EXPECT_DOUBLE_EQ(time, 6 * 0.25);
        else
            EXPECT_LT(time, 6 * 0.25);  // real time: the frames took far less than 1.5 s
        EXPECT_EQ(run.finish(), 0);
        EXPECT_EQ(run.engine(), nullptr);
    }
    fs::remove_all(dir);
}

}  // namespace
