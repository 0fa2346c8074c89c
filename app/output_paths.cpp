// Output files of a run checked against its inputs: a dump must never overwrite the store.
#include "app/output_paths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <utility>
#include <vector>

namespace gp::app {
namespace {

namespace fs = std::filesystem;

// The same file: one inode (links and other spellings), or the same resolved path.
bool sameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    if (fs::equivalent(a, b, ec)) return true;
    fs::path ra = fs::weakly_canonical(fs::absolute(a, ec), ec);
    if (ec) return false;
    fs::path rb = fs::weakly_canonical(fs::absolute(b, ec), ec);
    return !ec && ra == rb;
}

}  // namespace

std::string outputProblem(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        int err = errno;
        if (err == ENOENT) {
            // Nothing there, unless it is a link to nothing: writing would make a file elsewhere.
            struct stat link {};
            if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode))
                return "a link to nothing";
            return "";
        }
        return err == ELOOP ? "links in a loop" : std::strerror(err);
    }
    if (S_ISREG(st.st_mode)) return "";
    if (S_ISDIR(st.st_mode)) return "a folder";
    if (S_ISFIFO(st.st_mode)) {
        // Opening for writing waits for a reader unless asked not to; without one it fails.
        int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) return "a FIFO with no reader";
        ::close(fd);
        return "";
    }
    if (S_ISSOCK(st.st_mode)) return "a socket";
    return "a device";
}

std::string outputClash(const Options& o, const std::string& storeFile) {
    std::vector<std::pair<std::string, std::string>> inputs = {
        {storeFile, "the settings store"},
        {storeFile + "-wal", "the settings store's journal"},
        {storeFile + "-shm", "the settings store's journal"},
        {storeFile + "-journal", "the settings store's journal"},
        {storeFile + ".lock", "the settings store's lock"},
    };
    if (!o.replay.empty()) inputs.emplace_back(o.replay, "the replay");
    for (auto [option, path] :
         {std::pair{"--dump", &o.dump}, {"--screenshot", &o.screenshot}, {"--record", &o.record}}) {
        if (path->empty()) continue;
        for (const auto& [input, what] : inputs)
            if (sameFile(*path, input))
                return std::string("option ") + option + ": '" + *path + "' is " + what + " (" +
                       input + "); refusing to overwrite it";
    }
    return {};
}

}  // namespace gp::app
