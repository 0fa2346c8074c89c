// Frame pacing for the window: holds the loop to 60 frames a second when the present does not
// wait for the display.
#pragma once

#include <functional>

namespace gp::app {

/// Decides how long the window's loop sleeps after each frame. A present that waits for the
/// display's refresh already paces the loop; one that returns at once (a software renderer
/// that reports vsync under Xvfb, a driver with vsync off) does not, so the pacer sleeps until
/// the frame's slot ends. Slots follow one another at the target rate, so the average rate
/// holds even when one sleep overshoots.
class FramePacer {
public:
    using Clock = std::function<double()>;      // seconds on a steady clock
    using Sleep = std::function<void(double)>;  // sleeps about that many seconds

    /// A present that took at least this long waited for the display.
    static constexpr double kPresentWaited = 0.001;
    /// ... and ended within this much of the frame's slot.
    static constexpr double kSlotSlack = 0.002;

    explicit FramePacer(double target = 1.0 / 60.0, Clock now = {}, Sleep sleep = {});

    /// Starts a frame; gives the real time since the previous frame began (the target for the
    /// first frame and after a stall of over 0.1 s, such as a dragged window).
    double beginFrame();
    /// Ends the frame whose present took `presentSeconds` (0 when nothing was presented) and
    /// sleeps the rest of its slot unless the present waited for the display.
    void endFrame(double presentSeconds);

    double target() const { return target_; }

private:
    double target_;
    Clock now_;
    Sleep sleep_;
    double last_ = 0;     // when the current frame began
    double slotEnd_ = 0;  // when the current frame's slot ends
    bool started_ = false;
};

}  // namespace gp::app
