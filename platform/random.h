// The engine-wide random generator: seedable, with a scripted source of draws for tests.
#pragma once

#include <cstdint>
#include <deque>
#include "platform/maths.h"

namespace gp {

/// Our own generator and distributions, so a seed gives the same draws on every machine.
class Random {
public:
    static void seed(uint64_t seed);
    /// Integer in [min, max): the upper bound is excluded; max <= min gives min.
    static int range(int min, int max);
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
};

}  // namespace gp
