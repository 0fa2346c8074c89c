// Sound sources: what the headless device is told to play and stop, and when a sound ends.
#include "platform/media/sound.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "platform/host/headless.h"

using namespace gp;

namespace {

using Kind = AudioEvent::Kind;

struct SoundFixture : ::testing::Test {
    HeadlessHost host;
    Ref<AudioSource> src;
    RecordingAudioOutput* rec = nullptr;
    std::shared_ptr<AudioClip> half = AudioClip::tone(440, 0.5f, 0.8f, "half");

    void SetUp() override {
        host.frameTime = 0.1f;
        host.run([&] {
            auto* o = createObject("Box");
            src = o->addComponent<AudioSource>();
            src->clip = half;
        });
        rec = RecordingAudioOutput::of(host.engine());
        ASSERT_NE(rec, nullptr);
        rec->clear();
    }
};

}  // namespace

TEST_F(SoundFixture, PlayRunsForTheClipLengthInRealTime) {
    src->volume = 0.5f;
    // Sound is not slowed by the time scale: a paused game still hears its sounds end.
    host.engine().setTimeScale(0);
    src->play();
    ASSERT_EQ(rec->events().size(), 1u);
    const AudioEvent& e = rec->events()[0];
    EXPECT_EQ(e.kind, Kind::Play);
    EXPECT_EQ(e.clip, "half");
    EXPECT_EQ(e.source, "Box");
    EXPECT_FLOAT_EQ(e.volume, 0.5f);
    EXPECT_FALSE(e.loop);

    host.step(4);  // 0.4 s of 0.5
    EXPECT_TRUE(src->isPlaying());
    EXPECT_NEAR(src->time(), 0.4f, 1e-4);
    host.step(1);
    EXPECT_FALSE(src->isPlaying());
    EXPECT_EQ(src->time(), 0.f);
    // Ending on its own needs no stop on the device, and a late stop() sends none either.
    src->stop();
    EXPECT_EQ(rec->events().size(), 1u);
}

TEST_F(SoundFixture, RestartLoopAndStop) {
    src->play();
    host.step(2);
    src->play();  // restarts from the beginning
    ASSERT_EQ(rec->events().size(), 3u);
    EXPECT_EQ(rec->events()[1].kind, Kind::Stop);
    EXPECT_EQ(rec->events()[1].voice, rec->events()[0].voice);
    EXPECT_EQ(rec->events()[1].clip, "half");
    EXPECT_NE(rec->events()[2].voice, rec->events()[0].voice);
    host.step(4);
    EXPECT_TRUE(src->isPlaying());  // 0.4 s into the new start

    src->loop = true;
    src->play();
    EXPECT_TRUE(rec->events().back().loop);
    host.step(20);
    EXPECT_TRUE(src->isPlaying());
    src->stop();
    EXPECT_FALSE(src->isPlaying());
    EXPECT_EQ(rec->events().back().kind, Kind::Stop);
    EXPECT_EQ(rec->playCount("half"), 3);
}

TEST_F(SoundFixture, OneShotsPlayOverTheMainSoundAndEndWithTheSource) {
    auto coin = AudioClip::chirp(800, 1600, 2.f, 0.5f, "coin");
    src->volume = 0.5f;
    src->play();
    src->playOneShot(coin, 0.5f);
    src->playOneShot(coin);
    ASSERT_EQ(rec->events().size(), 3u);
    EXPECT_EQ(rec->events()[1].kind, Kind::OneShot);
    EXPECT_EQ(rec->events()[1].clip, "coin");
    EXPECT_FLOAT_EQ(rec->events()[1].volume, 0.25f);
    EXPECT_FLOAT_EQ(rec->events()[2].volume, 0.5f);

    src->stop();  // the main sound only
    EXPECT_EQ(rec->events().size(), 4u);
    EXPECT_FALSE(src->isPlaying());

    // Hiding the object silences the one-shots still sounding.
    src->gameObject()->setActive(false);
    std::vector<uint64_t> stopped;
    for (auto& e : rec->events())
        if (e.kind == Kind::Stop) stopped.push_back(e.voice);
    for (int i : {1, 2})
        EXPECT_NE(std::find(stopped.begin(), stopped.end(), rec->events()[i].voice), stopped.end());
}

TEST_F(SoundFixture, PlayOnAwakeMuteAndMissingClips) {
    // Plays each time the source is shown; a template copy plays for itself.
    src->playOnAwake = true;
    GameObject* o = src->gameObject();
    o->setActive(false);
    o->setActive(true);
    EXPECT_EQ(rec->playCount("half"), 1);
    EXPECT_TRUE(src->isPlaying());
    GameObject* copy = instantiate(o, vec3(0), quat(1, 0, 0, 0));
    EXPECT_EQ(rec->playCount("half"), 2);
    EXPECT_EQ(rec->events().back().source, copy->path());

    rec->clear();
    src->mute = true;
    src->play();
    ASSERT_EQ(rec->events().size(), 2u);  // stop of the running sound, then a silent play
    EXPECT_EQ(rec->events()[1].volume, 0.f);

    rec->clear();
    src->playOneShot(nullptr);
    src->clip = nullptr;
    src->play();
    src->clip = AudioClip::tone(440, -1.f);  // empty clip
    src->play();
    EXPECT_TRUE(std::none_of(rec->events().begin(), rec->events().end(),
                             [](auto& e) { return e.kind != Kind::Stop; }));
    EXPECT_FALSE(src->isPlaying());
}

TEST(AudioClip, BuildersMakeBoundedSoundOfTheRightLength) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        std::shared_ptr<AudioClip> clip;
        float seconds, peakMax;
        bool silent;
    } cases[] = {
        {"tone", AudioClip::tone(440, 0.25f, 0.6f), 0.25f, 0.6f, false},
        {"noise", AudioClip::noiseBurst(0.1f, 0.9f, 7), 0.1f, 0.9f, false},
        {"chirp", AudioClip::chirp(300, 1200, 0.2f, 0.5f), 0.2f, 0.5f, false},
        {"loud", AudioClip::tone(440, 0.1f, 5.f), 0.1f, 1.f, false},
        {"nan volume", AudioClip::tone(440, 0.1f, nan), 0.1f, 0.f, true},
        {"negative length", AudioClip::chirp(100, 200, -3.f), 0.f, 0.f, true},
        {"huge length", AudioClip::tone(440, 1e9f, 0.1f), 60.f, 0.1f, false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(c.clip->length(), c.seconds, 1e-3);
        float peak = 0;
        for (float s : c.clip->samples) peak = std::max(peak, std::fabs(s));
        EXPECT_LE(peak, c.peakMax + 1e-6f);
        if (c.silent) {
            EXPECT_EQ(peak, 0.f);
        } else {
            EXPECT_GT(peak, c.peakMax * 0.3f);
        }
        // Faded in: no click at the start.
        if (!c.clip->samples.empty()) {
            EXPECT_LT(std::fabs(c.clip->samples[0]), 1e-3f);
        }
    }
    // Same seed, same noise; another seed, other noise.
    EXPECT_EQ(AudioClip::noiseBurst(0.05f, 1, 3)->samples,
              AudioClip::noiseBurst(0.05f, 1, 3)->samples);
    EXPECT_NE(AudioClip::noiseBurst(0.05f, 1, 3)->samples,
              AudioClip::noiseBurst(0.05f, 1, 4)->samples);
}

// A burst of one-shots in one frame: every one still sounding is stopped with its source, and
// each names the source by its path at the time it started, moved or not.
TEST_F(SoundFixture, BurstsOfOneShotsStopWithTheSourceAndNameItsCurrentPath) {
    auto tick = AudioClip::tone(900, 1.f, 0.5f, "tick");
    auto blip = AudioClip::tone(900, 0.05f, 0.5f, "blip");
    src->playOneShot(blip);
    host.step(1);  // the blip has ended: it needs no stop
    for (int i = 0; i < 200; ++i) src->playOneShot(tick);
    GameObject* box = src->gameObject();
    GameObject* shelf = createObject("Shelf");
    createObject("Box", &shelf->transform());
    box->transform().setParent(&shelf->transform());
    src->playOneShot(tick);
    EXPECT_EQ(rec->events().back().source, "Shelf/Box[1]");
    box->transform().setSiblingIndex(0);
    src->playOneShot(tick);
    EXPECT_EQ(rec->events().back().source, "Shelf/Box[0]");
    EXPECT_EQ(rec->events().back().source, box->path());

    std::vector<uint64_t> started;
    for (auto& e : rec->events())
        if (e.kind == Kind::OneShot && e.clip == "tick") started.push_back(e.voice);
    ASSERT_EQ(started.size(), 202u);
    uint64_t blipVoice = rec->events().front().voice;
    box->setActive(false);
    std::vector<uint64_t> stopped;
    for (auto& e : rec->events())
        if (e.kind == Kind::Stop) stopped.push_back(e.voice);
    std::sort(stopped.begin(), stopped.end());
    EXPECT_EQ(stopped, started);
    EXPECT_FALSE(std::binary_search(stopped.begin(), stopped.end(), blipVoice));
}

// A device may skip reading a source's text when it saw the same key before: two sources taking
// turns, a renamed one, and starts with no key (or a key of another text) must still be named
// right in the record.
TEST_F(SoundFixture, EventsNameTheirSourceWhetherOrNotItCameWithAKey) {
    auto tick = AudioClip::tone(900, 1.f, 0.5f, "tick");
    Ref<AudioSource> other = createObject("Other")->addComponent<AudioSource>();
    auto* sys = host.engine().service<AudioSystem>();
    ASSERT_NE(sys, nullptr);
    struct Case {
        const char* source;
        const char* clip;
        std::function<void()> play;
    };
    const Case cases[] = {
        {"Box", "tick", [&] { src->playOneShot(tick); }},
        {"Other", "tick", [&] { other->playOneShot(tick); }},
        {"Box", "tick", [&] { src->playOneShot(tick); }},
        {"Unkeyed", "tick", [&] { sys->start(tick, 1, false, true, "Unkeyed"); }},
        {"Unkeyed too", "tick", [&] { sys->start(tick, 1, false, true, "Unkeyed too"); }},
        {"Box", "tick", [&] { src->playOneShot(tick); }},
        {"Box", "half", [&] { src->play(); }},
        {"Shelf/Box", "tick",
         [&] {
             GameObject* shelf = createObject("Shelf");
             src->gameObject()->transform().setParent(&shelf->transform());
             src->playOneShot(tick);
         }},
        {"Keyed", "tick", [&] { sys->start(tick, 1, false, true, "Keyed", 0xfeedull << 40); }},
        {"Other", "half", [&] { other->play(); }},
        {"Shelf/Box", "tick", [&] { src->playOneShot(tick); }},
    };
    other->clip = half;
    for (const Case& c : cases) {
        c.play();
        ASSERT_FALSE(rec->events().empty());
        EXPECT_EQ(rec->events().back().source, c.source);
        EXPECT_EQ(rec->events().back().clip, c.clip);
    }
}

// The headless device keeps its newest events in order once it is full.
TEST(RecordingAudioOutput, KeepsTheNewestEventsInOrderPastItsCapacity) {
    RecordingAudioOutput rec(8);
    auto clip = AudioClip::tone(440, 0.1f, 0.5f, "beep");
    for (uint64_t id = 1; id <= 20; ++id) {
        AudioVoice v;
        v.id = id;
        v.clip = id % 2 ? clip : nullptr;
        v.source = "Source " + std::to_string(id);
        v.oneShot = id % 3 == 0;
        rec.play(v);
    }
    rec.stop(20);
    rec.stop(999);
    ASSERT_EQ(rec.events().size(), 8u);
    for (size_t i = 0; i < 6; ++i) {
        const AudioEvent& e = rec.events()[i];
        uint64_t id = 15 + i;
        EXPECT_EQ(e.voice, id);
        EXPECT_EQ(e.clip, id % 2 ? "beep" : "");
        EXPECT_EQ(e.source, "Source " + std::to_string(id));
        EXPECT_EQ(e.kind, id % 3 == 0 ? Kind::OneShot : Kind::Play);
    }
    EXPECT_EQ(rec.events()[6].kind, Kind::Stop);
    EXPECT_EQ(rec.events()[6].voice, 20u);
    EXPECT_EQ(rec.events()[7].clip, "");  // an unknown voice has no clip name
}
