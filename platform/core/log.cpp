// The diagnostic log's storage, echo, file and sink.
#include "platform/core/log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace gp {
namespace {

const char* prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Warning:
            return "warning: ";
        case LogLevel::Error:
            return "error: ";
        case LogLevel::Info:
        default:
            return "";
    }
}

// Opens path for writing ("a" or "w") only when it is a regular file, a link to one, or
// nothing yet. Anything else (a FIFO, which would hold the start until someone reads it, a
// device, a folder, a link to nothing or links in a loop) is refused.
std::FILE* openRegular(const std::string& path, bool append) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) return nullptr;
    } else if (errno != ENOENT || (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode))) {
        return nullptr;
    }
    int flags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK | (append ? O_APPEND : O_TRUNC);
    int fd = ::open(path.c_str(), flags, 0644);
    if (fd < 0) return nullptr;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::FILE* f = ::fdopen(fd, append ? "a" : "w");
    if (!f) ::close(fd);
    return f;
}

// The log file: appended line by line and flushed after each, so a crash loses nothing; past
// its size it moves aside to ".1" and starts over.
struct LogFile {
    std::FILE* file = nullptr;
    std::string path;
    size_t size = 0, maxBytes = Log::kFileBytes;

    bool open(const std::string& p, size_t max) {
        close();
        path = p;
        maxBytes = max;
        std::error_code ec;
        // A first run's data folder may not be there yet.
        const auto folder = std::filesystem::path(path).parent_path();
        if (!folder.empty()) std::filesystem::create_directories(folder, ec);
        auto existing = std::filesystem::file_size(path, ec);
        size = ec ? 0 : static_cast<size_t>(existing);
        if (size >= maxBytes) return rotate();
        file = openRegular(path, true);
        return file != nullptr;
    }
    bool rotate() {
        if (file) std::fclose(file);
        file = nullptr;
        std::error_code ec;
        std::filesystem::rename(path, path + ".1", ec);
        // Renamed or not, the file starts over: it never grows past its bound.
        file = openRegular(path, false);
        size = 0;
        return file != nullptr;
    }
    void write(LogLevel level, std::string_view text) {
        if (!file) return;
        const size_t head = std::char_traits<char>::length(prefix(level)) + 1;
        // A line longer than the whole file is cut to fit, so the bound always holds.
        if (head + text.size() > maxBytes)
            text = text.substr(0, maxBytes > head ? maxBytes - head : 0);
        const size_t n = head + text.size();
        if (size > 0 && size + n > maxBytes && !rotate()) return;
        std::fprintf(file, "%s%.*s\n", prefix(level), static_cast<int>(text.size()), text.data());
        std::fflush(file);
        size += n;
    }
    void close() {
        if (file) std::fclose(file);
        file = nullptr;
        path.clear();
        size = 0;
    }
};

struct LogState {
    std::vector<LogLine> lines;
    bool echo = false;
    LogLevel echoLevel = LogLevel::Warning;
    size_t capacity = 100000;
    LogFile file;
    std::function<void(const LogLine&)> sink;
};
LogState& state() {
    static LogState s;
    return s;
}
void dropOlderHalf(LogState& s) {
    s.lines.erase(s.lines.begin(), s.lines.begin() + static_cast<long>(s.lines.size() / 2));
}
void write(LogLevel level, std::string_view text) {
    auto& s = state();
    if (s.capacity && s.lines.size() >= s.capacity) [[unlikely]]
        dropOlderHalf(s);
    LogLine& line = s.lines.emplace_back();  // made in place: a busy game logs every move
    line.level = level;
    line.text.assign(text);
    if (s.echo && level >= s.echoLevel) [[unlikely]]
        std::fprintf(stderr, "%s%.*s\n", prefix(level), static_cast<int>(text.size()), text.data());
    if (s.file.file) [[unlikely]]
        s.file.write(level, text);
    if (s.sink) [[unlikely]]
        s.sink(line);
}
}  // namespace

void Log::info(std::string_view text) {
    write(LogLevel::Info, text);
}
void Log::warn(std::string_view text) {
    write(LogLevel::Warning, text);
}
void Log::error(std::string_view text) {
    write(LogLevel::Error, text);
}
const std::vector<LogLine>& Log::lines() {
    return state().lines;
}
void Log::clear() {
    state().lines.clear();
}
bool Log::contains(std::string_view text) {
    return count(text) > 0;
}
int Log::count(std::string_view text) {
    int n = 0;
    for (auto& l : state().lines)
        if (l.text == text) ++n;
    return n;
}
void Log::setCapacity(size_t lines) {
    state().capacity = lines;
}
void Log::setEcho(bool echo) {
    state().echo = echo;
}
void Log::setEchoLevel(LogLevel lowest) {
    state().echoLevel = lowest;
}
bool Log::openFile(const std::string& path, size_t maxBytes) {
    if (state().file.open(path, maxBytes > 0 ? maxBytes : kFileBytes)) return true;
    state().file.close();
    warn("log: cannot write " + path + "; the log stays in memory");
    return false;
}
void Log::closeFile() {
    state().file.close();
}
std::string Log::filePath() {
    return state().file.file ? state().file.path : std::string();
}
void Log::setSink(std::function<void(const LogLine&)> sink) {
    state().sink = std::move(sink);
}
std::string Log::format(const LogLine& line) {
    return prefix(line.level) + line.text;
}

}  // namespace gp
