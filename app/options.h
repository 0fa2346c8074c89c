// Command-line options of the gamepack executable.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace gp::app {

struct Options {
    std::string pack;   // empty: the default pack (the first)
    std::string scene;  // empty: build index 0 of the pack
    bool listScenes = false;
    std::string dataDir;           // empty: the default data folder
    std::optional<uint64_t> seed;  // none: seeded from the clock
    bool mute = false;
    int frames = -1;         // < 0: no limit (windowed) or the replay's length (headless)
    std::string screenshot;  // PNG drawn offscreen after the last frame
    bool offline = false;
    std::string pictureBase;  // empty: the level pictures shipped in assets/pictures
    bool help = false;
    bool version = false;
    bool headless = false;
    bool verbose = false;    // every log line on stderr, not only warnings and errors
    double dt = 1.0 / 60.0;  // fixed frame time without a window
    std::string replay, record, dump;
    int width = 540, height = 960;  // first window size

    /// True when the run needs no window (headless, or a screenshot-only run).
    bool windowless() const { return headless || !screenshot.empty(); }
};

/// Parses argv (argv[0] is skipped). On failure returns false with a one-line message.
bool parseOptions(const std::vector<std::string>& args, Options& out, std::string& error);

/// The text printed by --help.
std::string usage();

/// A whole decimal number within [lo, hi], nothing else on the text; false otherwise.
bool parseInteger(const std::string& s, long long lo, long long hi, long long& out);

}  // namespace gp::app
