// The diagnostic log: plain text lines at three levels, kept so tests and dumps can read them
// back, and copied as they are written to the terminal, a file and a sink when those are set.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace gp {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
public:
    static void info(std::string_view text);
    static void warn(std::string_view text);
    static void error(std::string_view text);

    /// Every line written since the last clear, oldest first.
    static const std::vector<LogLine>& lines();
    static void clear();
    /// True when some line (of any level) equals text exactly.
    static bool contains(std::string_view text);
    static int count(std::string_view text);
    /// Keep at most this many lines (oldest dropped); 0 means no limit.
    static void setCapacity(size_t lines);

    /// Echo lines to stderr as they are written (the app does; tests do not).
    static void setEcho(bool echo);
    /// The lowest level that the echo shows: warnings and errors unless asked for every line.
    static void setEchoLevel(LogLevel lowest);

    /// Appends every line from now on to the file at `path`, each line as the terminal shows it.
    /// A file that would grow past `maxBytes` is renamed to `path` + ".1" (replacing the older
    /// one) and a new one started, so the newest lines are always kept. False (with a warning
    /// line) when the file cannot be opened; the log goes on without it.
    static bool openFile(const std::string& path, size_t maxBytes = kFileBytes);
    /// Stops writing to the file (nothing happens when none is open).
    static void closeFile();
    /// The open file's path, empty when none is open.
    static std::string filePath();
    static constexpr size_t kFileBytes = 1 << 20;

    /// Called with every line as it is written (the browser's console); empty for none.
    static void setSink(std::function<void(const LogLine&)> sink);

    /// A line as the terminal and the file show it: "warning: " or "error: " before the text.
    static std::string format(const LogLine& line);
};

}  // namespace gp
