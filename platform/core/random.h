// The engine-wide random generator: seedable, with a scripted source of draws for tests.
#pragma once

#include <cstdint>
#include <deque>

#include "platform/core/maths.h"

namespace gp {

namespace random_detail {
// PCG32's words and the count of scripted draws (random.cpp), here so the common integer draw
// can be made where it is asked for.
struct Core {
    uint64_t state;
    uint64_t inc;
    size_t scripted;
};
extern Core g_core;
inline uint32_t pcg32() {
    uint64_t old = g_core.state;
    g_core.state = old * 6364136223846793005ULL + g_core.inc;
    uint32_t xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    uint32_t rot = static_cast<uint32_t>(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((32 - rot) & 31));
}
}  // namespace random_detail

/// Our own generator and distributions, so a seed gives the same draws on every machine.
class Random {
public:
    static void seed(uint64_t seed);
    /// Integer in [min, max): the upper bound is excluded; max <= min gives min.
    static int range(int min, int max) {
        // Most draws are a coin or a quarter turn: with nothing scripted and a span that is a
        // power of two (it divides 2^32, so every draw is taken) the remainder is a mask.
        const auto span = static_cast<uint32_t>(static_cast<int64_t>(max) - min);
        if (random_detail::g_core.scripted == 0 && max > min && (span & (span - 1)) == 0)
            return static_cast<int>(min +
                                    static_cast<int64_t>(random_detail::pcg32() & (span - 1)));
        return rangeDrawn(min, max);
    }
    /// Float between a and b, both included, bounds in either order.
    static float range(float a, float b);
    static float range(double a, double b) {
        return range(static_cast<float>(a), static_cast<float>(b));
    }
    /// Float in [0, 1], both included.
    static float value();
    static vec2 insideUnitCircle();
    static vec3 insideUnitSphere();
    static vec3 onUnitSphere();

    /// Queue draws that the next calls return instead of the generator: an integer draw returns
    /// the scripted value (rounded, held inside its range), a float draw the value itself.
    static void script(std::initializer_list<double> draws);
    static void scriptOne(double draw);
    static void clearScript();
    static size_t scriptedLeft();
    /// Raw 32 random bits from the generator (never scripted).
    static uint32_t nextBits();

private:
    static int rangeDrawn(int min, int max);
};

}  // namespace gp
