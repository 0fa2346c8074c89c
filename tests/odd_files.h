// Files that are not regular files, for the tests of what refuses them: a named pipe and a
// Unix socket at a path. Both end the test with a failure when the system will not make them.
#pragma once

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

namespace gp::test {

inline void makeFifo(const std::filesystem::path& p) {
    ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0) << p;
}

/// A bound Unix socket left at `p` (its descriptor closed; the file stays).
inline void makeSocket(const std::filesystem::path& p) {
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    ASSERT_LT(p.string().size(), sizeof addr.sun_path) << p;
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", p.c_str());
    const int bound = ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::close(fd);
    ASSERT_EQ(bound, 0) << p;
}

}  // namespace gp::test
