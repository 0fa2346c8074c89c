// Frame pacing of the window, on a fake clock.
#include "app/pacing.h"

#include <gtest/gtest.h>

namespace {

struct FakeClock {
    double t = 100;
    double slept = 0;
    gp::app::FramePacer pacer{1.0 / 60.0, [this] { return t; },
                              [this](double s) {
                                  slept += s;
                                  t += s;
                              }};
};

TEST(FramePacing, APresentThatDoesNotWaitIsHeldToTheFrameRate) {
    // Under Xvfb the software renderer reports vsync but its present returns at once.
    FakeClock c;
    double start = c.t;
    for (int frame = 0; frame < 3; ++frame) {
        double step = c.pacer.beginFrame();
        EXPECT_NEAR(step, 1.0 / 60.0, 1e-9) << "frame " << frame;
        c.t += 0.002;   // the frame's work
        c.t += 0.0004;  // the present
        c.pacer.endFrame(0.0004);
        EXPECT_NEAR(c.t - start, (frame + 1) / 60.0, 1e-9) << "frame " << frame;
    }
}

TEST(FramePacing, APresentThatWaitsForTheDisplayIsNotSleptOn) {
    FakeClock c;
    c.pacer.beginFrame();
    c.t += 0.002;
    c.t += 0.014;
    c.pacer.endFrame(0.014);
    EXPECT_EQ(c.slept, 0);
    // A present that blocks for a while but leaves most of the frame (a slow copy to the X
    // server) is no vsync: the rest of the frame is still slept.
    c.pacer.beginFrame();
    c.t += 0.002;
    c.t += 0.003;
    c.pacer.endFrame(0.003);
    EXPECT_NEAR(c.slept, 1.0 / 60.0 - 0.005, 1e-9);
}

TEST(FramePacing, TheGameGetsTheRealFrameTime) {
    FakeClock c;
    c.pacer.beginFrame();
    // A slow frame: 30 ms of work, no sleep, and the next frame is told it took that long.
    c.t += 0.030;
    c.pacer.endFrame(0);
    EXPECT_EQ(c.slept, 0);
    EXPECT_NEAR(c.pacer.beginFrame(), 0.030, 1e-9);
    c.pacer.endFrame(0);
    // A stall (a dragged window) counts as one normal step.
    c.t += 0.5;
    EXPECT_NEAR(c.pacer.beginFrame(), 1.0 / 60.0, 1e-9);
}

}  // namespace
