// A display for the window benchmarks: the one in DISPLAY, or an Xvfb of their own.
#pragma once

#include <string>

namespace benchapp {

/// Makes sure DISPLAY names a display. With none set, starts Xvfb (when installed) on a free
/// display number, large enough for a 1080 x 1920 window, and stops it at exit. Returns the
/// reason when there is still no display, or "" when there is one.
std::string ensureDisplay();

}  // namespace benchapp
