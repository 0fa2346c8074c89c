// The diagnostic log's storage and echo.
#include "platform/core/log.h"

#include <cstdio>

namespace gp {
namespace {
struct LogState {
    std::vector<LogLine> lines;
    bool echo = false;
    size_t capacity = 100000;
};
LogState& state() {
    static LogState s;
    return s;
}
void dropOlderHalf(LogState& s) {
    s.lines.erase(s.lines.begin(), s.lines.begin() + static_cast<long>(s.lines.size() / 2));
}
void echo(LogLevel level, std::string_view text) {
    std::fprintf(stderr, "%s%.*s\n", level == LogLevel::Error ? "error: " : "",
                 static_cast<int>(text.size()), text.data());
}
void write(LogLevel level, std::string_view text) {
    auto& s = state();
    if (s.capacity && s.lines.size() >= s.capacity) [[unlikely]]
        dropOlderHalf(s);
    LogLine& line = s.lines.emplace_back();  // made in place: a busy game logs every move
    line.level = level;
    line.text.assign(text);
    if (s.echo) [[unlikely]]
        echo(level, text);
}
}  // namespace

void Log::info(std::string_view text) {
    write(LogLevel::Info, text);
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
void Log::setEcho(bool echo) {
    state().echo = echo;
}
void Log::setCapacity(size_t lines) {
    state().capacity = lines;
}

}  // namespace gp
