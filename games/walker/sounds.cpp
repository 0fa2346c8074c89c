// The walker's sounds.
#include "games/walker/sounds.h"

#include <cmath>
#include <vector>

#include "platform/scene.h"

namespace games::walker::sounds {

namespace {

// Synthesizes the walker's clips in code and starts them on the current engine's audio service.
// Each accessor builds its clip on the first call, keeps it in a function-local static and hands
// out that same shared pointer afterwards, so repeated plays cost no new synthesis.
constexpr int kRate = 22050;

/// A low thud under a burst of noise: the piece knocks on stone.
std::shared_ptr<gp::AudioClip> knock() {
    const int n = static_cast<int>(0.28f * kRate);
    std::vector<float> s(static_cast<size_t>(n));
    uint32_t state = 34;
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / kRate;
        // Unsigned overflow wraps by definition, and the fixed seed repeats the same noise on
        // every run. The upper 24 bits are then scaled to run from -1 to just below 1.
        state = state * 1664525u + 1013904223u;
        const float noise = static_cast<float>(state >> 8) / static_cast<float>(1 << 24) * 2 - 1;
        // The phase is 140t - 160t², so the pitch is its slope, 140 - 320t: it falls from 140 Hz
        // to about 50 Hz at 0.28 s.
        const float thud = std::sin(2 * 3.14159265f * (140 - 160 * t) * t);
        s[static_cast<size_t>(i)] =
            0.55f * thud * std::exp(-9 * t) + 0.35f * noise * std::exp(-28 * t);
    }
    return gp::AudioClip::fromSamples(std::move(s), kRate, "walker hit");
}

}  // namespace

std::shared_ptr<gp::AudioClip> swing() {
    static auto c = gp::AudioClip::chirp(260, 520, 0.14f, 0.22f, "walker swing");
    return c;
}
std::shared_ptr<gp::AudioClip> hit() {
    static auto c = knock();
    return c;
}
std::shared_ptr<gp::AudioClip> restart() {
    static auto c = gp::AudioClip::chirp(330, 660, 0.12f, 0.3f, "walker restart");
    return c;
}
std::shared_ptr<gp::AudioClip> finish() {
    static auto c = gp::AudioClip::chirp(880, 1760, 0.25f, 0.35f, "walker finish");
    return c;
}

void play(const std::shared_ptr<gp::AudioClip>& clip, float volume) {
    if (!clip) return;
    if (auto* audio = gp::Engine::current().service<gp::AudioSystem>())
        audio->start(clip, volume, false, true, clip->name);
}

}  // namespace games::walker::sounds
