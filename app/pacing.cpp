// Frame pacing for the window.
#include "app/pacing.h"

#include <chrono>
#include <thread>

namespace gp::app {

namespace {
double steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
void sleepSeconds(double s) {
    std::this_thread::sleep_for(std::chrono::duration<double>(s));
}
}  // namespace

FramePacer::FramePacer(double target, Clock now, Sleep sleep)
    : target_(target > 0 ? target : 1.0 / 60.0),
      now_(now ? std::move(now) : Clock(steadySeconds)),
      sleep_(sleep ? std::move(sleep) : Sleep(sleepSeconds)) {}

double FramePacer::beginFrame() {
    double now = now_();
    double step = now - last_;
    if (!started_ || step > 0.1 || step < 0) step = target_;
    if (!started_ || now > slotEnd_ + target_)
        slotEnd_ = now;  // late by a whole frame: no catching up
    started_ = true;
    last_ = now;
    slotEnd_ += target_;
    return step;
}

void FramePacer::endFrame(double presentSeconds) {
    double now = now_();
    // A present that blocked and brought the frame to the end of its slot waited for the
    // display, which paces the loop: the next slot starts from here. One that blocked for a
    // while but left most of the slot (a slow copy to the X server) did not.
    if (presentSeconds >= kPresentWaited && now >= slotEnd_ - kSlotSlack) {
        slotEnd_ = now;
        return;
    }
    if (slotEnd_ > now) sleep_(slotEnd_ - now);
}

}  // namespace gp::app
