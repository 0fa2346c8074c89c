// An X display of a test's own: Xvfb started with -displayfd, tapped through XTest.
#include "tests/app/virtual_display.h"

#ifdef GP_HAVE_XTEST
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#endif
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

// Spawns an X server that picks its own display number, reads that number back through a pipe and
// connects to it. Taps travel over that connection, so a tap returns false until start() has
// succeeded. The destructor closes the connection first and then ends and reaps the server. When
// the XTest library is not built in, start() and the tap just return false, so callers compile
// either way.
extern char** environ;

namespace apptest {

#ifdef GP_HAVE_XTEST

namespace {
constexpr const char* kXvfb = "/usr/bin/Xvfb";
Display* x(void* dpy) {
    return static_cast<Display*>(dpy);
}
}  // namespace

bool VirtualDisplay::start() {
    int fds[2];
    if (::pipe(fds) != 0) return false;
    std::vector<std::string> args = {kXvfb,       "-displayfd", std::to_string(fds[1]),
                                     "-screen",   "0",          "1280x1024x24",
                                     "-nolisten", "tcp"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    // The child drops the read end but inherits the write end, whose number it was given after
    // -displayfd.
    posix_spawn_file_actions_addclose(&fa, fds[0]);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    int rc = posix_spawn(&pid_, kXvfb, &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    ::close(fds[1]);
    if (rc != 0) {
        ::close(fds[0]);
        // The destructor signals any pid above 0, so a failed spawn must leave -1 here.
        pid_ = -1;
        return false;
    }
    // The server writes its display number once it takes connections.
    std::string number;
    // Our own write end is closed by now, so a server that dies early ends this loop with an empty
    // number instead of blocking it.
    char c;
    while (::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(fds[0]);
    if (number.empty()) return false;
    name_ = ":" + number;
    dpy_ = XOpenDisplay(name_.c_str());
    return dpy_ != nullptr;
}

VirtualDisplay::~VirtualDisplay() {
    if (dpy_) XCloseDisplay(x(dpy_));
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
}

bool VirtualDisplay::tapTheLargestWindow() {
    Display* d = x(dpy_);
    if (!d) return false;
    Window root = DefaultRootWindow(d), parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(d, root, &root, &parent, &children, &count)) return false;
    long best = 0;
    int px = 0, py = 0;
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes a;
        if (!XGetWindowAttributes(d, children[i], &a) || a.map_state != IsViewable) continue;
        long area = static_cast<long>(a.width) * a.height;
        // On equal areas the first window found stays chosen.
        if (area <= best) continue;
        best = area;
        px = a.x + a.width / 2;
        py = a.y + a.height / 2;
    }
    if (children) XFree(children);
    if (best == 0) return false;
    XTestFakeMotionEvent(d, -1, px, py, 0);
    XTestFakeButtonEvent(d, 1, True, 0);
    XTestFakeButtonEvent(d, 1, False, 0);
    // Flushes the queued events and waits until the server has handled them.
    XSync(d, False);
    return true;
}

#else

bool VirtualDisplay::start() {
    return false;
}
VirtualDisplay::~VirtualDisplay() = default;
bool VirtualDisplay::tapTheLargestWindow() {
    return false;
}

#endif

}  // namespace apptest
