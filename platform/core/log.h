// The diagnostic log: plain text lines at two levels, kept so tests and dumps can read them back.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace gp {

enum class LogLevel { Info, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
public:
    static void info(std::string_view text);
    static void error(std::string_view text);

    /// Every line written since the last clear, oldest first.
    static const std::vector<LogLine>& lines();
    static void clear();
    /// True when some line (of any level) equals text exactly.
    static bool contains(std::string_view text);
    static int count(std::string_view text);
    /// Echo lines to stderr as they are written (the app does; tests do not).
    static void setEcho(bool echo);
    /// Keep at most this many lines (oldest dropped); 0 means no limit.
    static void setCapacity(size_t lines);
};

}  // namespace gp
