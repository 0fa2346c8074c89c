// A display for the window benchmarks: the one in DISPLAY, or an Xvfb of their own.
#include "bench/app/own_display.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace benchapp {
namespace {

struct OwnXvfb {
    pid_t pid = -1;
    ~OwnXvfb() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
};
OwnXvfb own;

}  // namespace

std::string ensureDisplay() {
    const char* d = std::getenv("DISPLAY");
    if (d && *d) return "";
    if (own.pid > 0) return "Xvfb did not come up";
    const char* xvfb = "/usr/bin/Xvfb";
    if (access(xvfb, X_OK) != 0) return "no DISPLAY and no " + std::string(xvfb);
    int fds[2];
    if (pipe(fds) != 0) return "cannot start Xvfb";
    pid_t pid = fork();
    if (pid < 0) return "cannot start Xvfb";
    if (pid == 0) {
        close(fds[0]);
        std::string fd = std::to_string(fds[1]);
        int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, 1);
            dup2(null, 2);
        }
        execl(xvfb, xvfb, "-displayfd", fd.c_str(), "-screen", "0", "1200x2000x24", "-nolisten",
              "tcp", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    own.pid = pid;
    // Xvfb writes the display number it took once it accepts clients.
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) return "Xvfb did not come up";
    setenv("DISPLAY", (":" + number).c_str(), 1);
    return "";
}

}  // namespace benchapp
