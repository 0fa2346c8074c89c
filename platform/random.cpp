// PCG32 with our own range mapping and the scripted draw queue.
#include "platform/random.h"

#include <algorithm>
#include <cmath>

namespace gp {
namespace {
// One process-wide PCG32 state serves the draws, next to a queue of scripted values. The integer
// and float draws take the front of that queue when it holds something and leave the generator
// untouched; otherwise they step pcg32(). The circle and sphere helpers are built on those draws,
// so one call uses up two or three of them.
struct RandomState {
    uint64_t state = 0x853c49e6748fea9bULL;
    uint64_t inc = 0xda3e39cb94b95bdbULL;
    std::deque<double> scripted;
};
RandomState& rs() {
    static RandomState s;
    return s;
}
uint32_t pcg32() {
    auto& s = rs();
    uint64_t old = s.state;
    s.state = old * 6364136223846793005ULL + s.inc;
    uint32_t xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    uint32_t rot = static_cast<uint32_t>(old >> 59u);
    // The & 31 matters when rot is 0: the left shift becomes 0 instead of 32, which C++ leaves
    // undefined for a 32-bit value.
    return (xorshifted >> rot) | (xorshifted << ((32 - rot) & 31));
}
bool takeScripted(double& out) {
    auto& q = rs().scripted;
    if (q.empty()) return false;
    out = q.front();
    q.pop_front();
    return true;
}
}  // namespace

void Random::seed(uint64_t seed) {
    auto& s = rs();
    s.state = 0;
    // PCG needs an odd increment to reach its full period, hence the low bit.
    s.inc = (seed << 1u) | 1u;
    pcg32();
    s.state += 0x853c49e6748fea9bULL ^ seed;
    pcg32();
}

uint32_t Random::nextBits() {
    return pcg32();
}

int Random::range(int min, int max) {
    double scripted;
    if (takeScripted(scripted)) {
        // An empty range still uses up the scripted draw, while the unscripted path takes no
        // generator step. In range(0, 3) a scripted 7 comes out as 2.
        if (max <= min) return min;
        long v = std::lround(scripted);
        return static_cast<int>(std::clamp<long>(v, min, static_cast<long>(max) - 1));
    }
    if (max <= min) return min;
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    // Rejection sampling keeps every value equally likely.
    uint64_t limit = (uint64_t(1) << 32) - ((uint64_t(1) << 32) % span);
    // Held in 64 bits because limit can be 2^32 itself. For span 6, 2^32 % 6 is 4, so the top four
    // values are drawn again.
    uint64_t r;
    do r = pcg32();
    while (r >= limit);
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
    // The square root spreads points evenly over the area; a plain radius would crowd the centre.
    float r = std::sqrt(value());
    return {std::cos(ang) * r, std::sin(ang) * r};
}
vec3 Random::onUnitSphere() {
    float z = range(-1.f, 1.f);
    float ang = range(0.f, 2.f * maths::pi);
    // A scripted z may lie outside [-1, 1]; the max keeps the square root real.
    float r = std::sqrt(std::max(0.f, 1.f - z * z));
    return {r * std::cos(ang), r * std::sin(ang), z};
}
vec3 Random::insideUnitSphere() {
    return onUnitSphere() * std::cbrt(value());
}

void Random::script(std::initializer_list<double> draws) {
    for (double d : draws) rs().scripted.push_back(d);
}
void Random::scriptOne(double draw) {
    rs().scripted.push_back(draw);
}
void Random::clearScript() {
    rs().scripted.clear();
}
size_t Random::scriptedLeft() {
    return rs().scripted.size();
}

}  // namespace gp
