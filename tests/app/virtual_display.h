// An X display of a test's own (Xvfb), on which a test can tap windows through XTest.
#pragma once

#include <sys/types.h>

#include <string>

namespace apptest {

class VirtualDisplay {
public:
    VirtualDisplay() = default;
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;
    ~VirtualDisplay();

    /// Starts the server and connects to it; false when either fails.
    bool start();
    /// The display's name for DISPLAY, such as ":3".
    const std::string& name() const { return name_; }
    /// A press and release of the first button in the middle of the largest window shown.
    /// False while no window is shown.
    bool tapTheLargestWindow();

private:
    pid_t pid_ = -1;
    std::string name_;
    void* dpy_ = nullptr;  // the X connection
};

}  // namespace apptest
