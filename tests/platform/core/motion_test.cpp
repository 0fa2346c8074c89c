// Smooth following and the spherical interpolation of positions.
#include "platform/core/motion.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

namespace {

using gp::vec3;

// Checks two position helpers by their numbers: smoothDamp is stepped at 60 frames a second with
// its velocity carried between calls, and slerpVector is asked for single blends.
TEST(SmoothDamp, ReachesTheTargetWithoutOvershootAndFasterWithLessTime) {
    auto framesToArrive = [](float smoothTime) {
        vec3 at{0}, velocity{0};
        for (int frame = 1; frame <= 2000; ++frame) {
            at = gp::maths::smoothDamp(at, {0, 0, 10}, velocity, smoothTime, 1 / 60.f);
            EXPECT_LE(at.z, 10.f);
            if (10 - at.z < 0.01f) return frame;
        }
        // Not arriving in 2000 frames gives -1, which the checks for a positive count reject.
        return -1;
    };
    int slow = framesToArrive(1), fast = framesToArrive(0.3f);
    EXPECT_GT(slow, 0);
    EXPECT_GT(fast, 0);
    EXPECT_LT(fast * 2, slow);
}

TEST(SlerpVector, TurnsAndBlendsLength) {
    vec3 half = gp::maths::slerpVector({2, 0, 0}, {0, 4, 0}, 0.5f);
    // Lengths 2 and 4 average to 3; a straight blend, (1, 2, 0), would be only about 2.24 long.
    EXPECT_NEAR(glm::length(half), 3, 1e-4f);
    EXPECT_NEAR(half.x, half.y, 1e-4f);
    EXPECT_EQ(gp::maths::slerpVector({1, 0, 0}, {0, 0, 5}, 1), vec3(0, 0, 5));
    // Opposite and zero vectors still give finite answers.
    vec3 flip = gp::maths::slerpVector({1, 0, 0}, {-1, 0, 0}, 0.5f);
    EXPECT_NEAR(glm::length(flip), 1, 1e-4f);
    EXPECT_EQ(gp::maths::slerpVector({0, 0, 0}, {0, 2, 0}, 0.5f), vec3(0, 1, 0));
}

}  // namespace
