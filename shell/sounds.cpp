// The pack's interface sounds.
#include "shell/sounds.h"

#include <cmath>
#include <vector>

#include "platform/core/prefs.h"

namespace shell::sounds {

namespace {

// Clips are generated in code and started on the engine's AudioSystem. Each getter builds its clip
// on the first call, keeps it in a local static and returns that same clip afterwards. The on/off
// setting acts through the master volume, so play does not check it.
constexpr int kRate = 22050;

// Notes one after another, each a sine with a quick attack and a decaying tail.
std::shared_ptr<gp::AudioClip> notes(std::initializer_list<float> hz, float each, float volume,
                                     const char* name) {
    std::vector<float> s;
    // Samples per note, rounded down: 0.13 s x 22050 = 2866.5 gives 2866.
    const int n = static_cast<int>(each * kRate);
    for (float f : hz)
        for (int i = 0; i < n; ++i) {
            float t = static_cast<float>(i) / kRate;
            // The level rises from 0 over 5 ms (about 110 samples), so a note does not start with
            // a jump. The decay is relative to the note's length, so any note ends near exp(-4),
            // about 0.018 of full level.
            float env = std::min(1.f, i / (0.005f * kRate)) * std::exp(-4.f * t / each);
            s.push_back(volume * env * std::sin(2 * 3.14159265f * f * t));
        }
    return gp::AudioClip::fromSamples(std::move(s), kRate, name);
}

}  // namespace

std::shared_ptr<gp::AudioClip> click() {
    static auto c = gp::AudioClip::chirp(1800, 900, 0.04f, 0.35f, "click");
    return c;
}
std::shared_ptr<gp::AudioClip> turn() {
    static auto c = gp::AudioClip::noiseBurst(0.05f, 0.4f, 7, "turn");
    return c;
}
std::shared_ptr<gp::AudioClip> slide() {
    static auto c = gp::AudioClip::chirp(300, 520, 0.08f, 0.3f, "slide");
    return c;
}
std::shared_ptr<gp::AudioClip> merge() {
    static auto c = gp::AudioClip::chirp(520, 1040, 0.12f, 0.4f, "merge");
    return c;
}
std::shared_ptr<gp::AudioClip> winJingle() {
    static auto c = notes({523.3f, 659.3f, 784.f, 1046.5f}, 0.13f, 0.45f, "win");
    return c;
}
std::shared_ptr<gp::AudioClip> lossJingle() {
    static auto c = notes({392.f, 329.6f, 261.6f}, 0.2f, 0.25f, "loss");
    return c;
}

void play(const std::shared_ptr<gp::AudioClip>& clip, float volume) {
    // A null clip, or an engine without an audio service, plays nothing.
    if (!clip) return;
    if (auto* audio = gp::Engine::current().service<gp::AudioSystem>())
        audio->start(clip, volume, false, true, clip->name);
}

bool soundOn() {
    // Any stored value other than 1 counts as on.
    return gp::Prefs::getInt(kSoundOffKey) != 1;
}

void applySetting() {
    if (auto* audio = gp::Engine::current().service<gp::AudioSystem>())
        audio->masterVolume = soundOn() ? 1.f : 0.f;
}

void setSoundOn(bool on) {
    // The flag is inverted, 0 for on and 1 for off, and must be saved first because applySetting
    // reads it back through soundOn.
    gp::Prefs::setInt(kSoundOffKey, on ? 0 : 1);
    applySetting();
}

void jingle::onEnable() {
    play(loss ? lossJingle() : winJingle());
}

}  // namespace shell::sounds
