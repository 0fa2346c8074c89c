// PCG32 with our own range mapping and the scripted draw queue.
#include "platform/core/random.h"

#include <algorithm>
#include <cmath>

namespace gp {
namespace random_detail {
// Draws are taken all the time (a board deal takes hundreds): the generator's words and the
// count of scripted draws are plain data, set before any code runs, so a draw needs no guard
// of a function-local static; the queue itself is only reached while draws are scripted.
constinit Core g_core{0x853c49e6748fea9bULL, 0xda3e39cb94b95bdbULL, 0};
}  // namespace random_detail

namespace {
using random_detail::g_core;
using random_detail::pcg32;
std::deque<double>& scriptQueue() {
    static std::deque<double> q;
    return q;
}
inline bool takeScripted(double& out) {
    if (g_core.scripted == 0) [[likely]]
        return false;
    auto& q = scriptQueue();
    out = q.front();
    q.pop_front();
    g_core.scripted = q.size();
    return true;
}
}  // namespace

void Random::seed(uint64_t seed) {
    g_core.state = 0;
    g_core.inc = (seed << 1u) | 1u;
    pcg32();
    g_core.state += 0x853c49e6748fea9bULL ^ seed;
    pcg32();
}

uint32_t Random::nextBits() {
    return pcg32();
}

int Random::rangeDrawn(int min, int max) {
    double scripted;
    if (takeScripted(scripted)) {
        if (max <= min) return min;
        long v = std::lround(scripted);
        return static_cast<int>(std::clamp<long>(v, min, static_cast<long>(max) - 1));
    }
    if (max <= min) return min;
    // 1 to 2^32 - 1: it fits 32 bits, and so do the divisions.
    const auto span = static_cast<uint32_t>(static_cast<int64_t>(max) - min);
    uint32_t r = pcg32();
    // A power of two divides 2^32: every draw is taken, and the remainder is a mask.
    if ((span & (span - 1)) == 0)
        return static_cast<int>(min + static_cast<int64_t>(r & (span - 1)));
    // Rejection keeps every value equally likely: the top 2^32 mod span draws are drawn again.
    const uint32_t rest = (0u - span) % span;
    while (r > UINT32_MAX - rest) r = pcg32();
    return static_cast<int>(min + static_cast<int64_t>(r % span));
}

float Random::value() {
    double scripted;
    if (takeScripted(scripted)) return static_cast<float>(scripted);
    // 24 bits over 2^24 - 1 so that both 0 and 1 can come out.
    return static_cast<float>(pcg32() >> 8) / 16777215.0f;
}

float Random::range(float a, float b) {
    double scripted;
    if (takeScripted(scripted)) return static_cast<float>(scripted);
    float u = static_cast<float>(pcg32() >> 8) / 16777215.0f;
    return a + (b - a) * u;
}

vec2 Random::insideUnitCircle() {
    float ang = range(0.f, 2.f * maths::pi);
    float r = std::sqrt(value());
    return {std::cos(ang) * r, std::sin(ang) * r};
}
vec3 Random::onUnitSphere() {
    float z = range(-1.f, 1.f);
    float ang = range(0.f, 2.f * maths::pi);
    float r = std::sqrt(std::max(0.f, 1.f - z * z));
    return {r * std::cos(ang), r * std::sin(ang), z};
}
vec3 Random::insideUnitSphere() {
    return onUnitSphere() * std::cbrt(value());
}

void Random::script(std::initializer_list<double> draws) {
    auto& q = scriptQueue();
    for (double d : draws) q.push_back(d);
    g_core.scripted = q.size();
}
void Random::scriptOne(double draw) {
    auto& q = scriptQueue();
    q.push_back(draw);
    g_core.scripted = q.size();
}
void Random::clearScript() {
    scriptQueue().clear();
    g_core.scripted = 0;
}
size_t Random::scriptedLeft() {
    return g_core.scripted;
}

}  // namespace gp
