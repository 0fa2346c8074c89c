// Command-line option parsing: strict, so a typo is reported instead of silently ignored.
#include "app/options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace gp::app {

namespace {
// Digits only, with a leading minus when allowed: no spaces, no plus sign, no base prefixes.
bool plainDigits(const std::string& s, bool minus) {
    // The sign only moves the start of the digits. Where no minus is allowed, a '-' reaches the
    // loop and is refused there.
    size_t start = minus && !s.empty() && s[0] == '-' ? 1 : 0;
    // Refuses the empty text and a lone "-", which hold no digit.
    if (start >= s.size()) return false;
    for (size_t i = start; i < s.size(); ++i)
        if (s[i] < '0' || s[i] > '9') return false;
    return true;
}
}  // namespace

// A minus is accepted only when lo is below 0, so with lo at 0 even "-0" fails. out is written
// only on success.
bool parseInteger(const std::string& s, long long lo, long long hi, long long& out) {
    if (!plainDigits(s, lo < 0)) return false;
    char* end = nullptr;
    errno = 0;
    long long v = std::strtoll(s.c_str(), &end, 10);
    // strtoll clamps a number too large for long long and reports it only through errno, which is
    // why errno is cleared first. With hi at the type's maximum, the clamped value would pass the
    // range test.
    if (errno || *end || v < lo || v > hi) return false;
    out = v;
    return true;
}

namespace {

// The sign has to be refused before strtoull sees it: strtoull takes "-1" and wraps it to
// 18446744073709551615.
bool parseU64(const std::string& s, uint64_t& out) {
    if (!plainDigits(s, false)) return false;
    char* end = nullptr;
    errno = 0;
    unsigned long long v = std::strtoull(s.c_str(), &end, 10);
    if (errno || *end) return false;
    out = v;
    return true;
}

// A plain decimal: digits with at most one point among them. No sign, no spaces, no exponent,
// no hexadecimal form and no names such as inf, all of which strtod would take.
bool plainDecimal(const std::string& s) {
    // The digit flag refuses a lone "." and the empty text, while ".5" and "5." pass. A second
    // point fails, as in "1.2.3".
    bool digit = false, point = false;
    for (char c : s) {
        if (c >= '0' && c <= '9') {
            digit = true;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    return digit;
}

bool parseSeconds(const std::string& s, double& out) {
    if (!plainDecimal(s)) return false;
    char* end = nullptr;
    errno = 0;
    double v = std::strtod(s.c_str(), &end);
    // Zero is a plain decimal, so it is refused here by value; exactly 1 still passes.
    if (errno || *end || !std::isfinite(v) || v <= 0 || v > 1) return false;
    // The frame time is used as a float: it must still be above 0 as one.
    if (static_cast<float>(v) <= 0) return false;
    out = v;
    return true;
}

}  // namespace

std::string usage() {
    // The defaults in this text are written by hand and repeat the initial values in Options
    // (1/60, 540x960), so change both together.
    return "usage: gamepack [options]\n"
           "  --pack NAME         start in pack NAME (its build index 0) instead of the first\n"
           "  --scene NAME        start in scene NAME instead of build index 0\n"
           "  --list-scenes       print every pack's scene list (index and name) and exit\n"
           "  --data-dir DIR      folder of the saved settings (default: ~/.local/share/gamepack)\n"
           "  --seed N            seed the random generator\n"
           "  --mute              no sound\n"
           "  --frames N          quit after N frames\n"
           "  --screenshot FILE   draw the last frame offscreen into a PNG (no window)\n"
           "  --offline           behave as if the network were unreachable\n"
           "  --picture-base URL  fetch the level pictures from an http(s) folder that serves\n"
           "                      the files of assets/pictures\n"
           "  --headless          no window and no display; fixed frame time\n"
           "  --dt SECONDS        frame time without a window (default 1/60)\n"
           "  --replay FILE       feed frame-stamped input from FILE\n"
           "  --record FILE       write the session's input to FILE in replay format\n"
           "  --dump FILE         write the scene, the store and the log as JSON at exit\n"
           "  --window WxH        first window size (default 540x960)\n"
           "  --verbose           print every log line on stderr, not only warnings and errors\n"
           "                      (the whole log is kept in gamepack.log in the data folder)\n"
           "  --version           print the version and exit\n"
           "  --help              this text\n";
}

// Reads from args[0], so the program name must already be left out. Options are stored as they are
// met: a repeated one takes its last value, and a failure leaves the earlier ones set in o.
// Parsing goes on after --help, so a bad option behind it still fails.
bool parseOptions(const std::vector<std::string>& args, Options& o, std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i], value;
        bool inlineValue = false;
        if (name.rfind("--", 0) == 0) {
            // Splits at the first '=' only: "--scene=a=b" gives the name "--scene" and the value
            // "a=b".
            auto eq = name.find('=');
            if (eq != std::string::npos) {
                value = name.substr(eq + 1);
                name = name.substr(0, eq);
                inlineValue = true;
            }
        }
        // Switches refuse an inline value, even the empty one of "--mute=", because inlineValue
        // records the '=' and not the text after it.
        auto flag = [&](bool& target) {
            if (inlineValue) {
                error = "option " + name + " takes no value";
                return false;
            }
            target = true;
            return true;
        };
        // Without an inline value the next argument is taken whatever it looks like, so "--scene
        // --mute" names a scene "--mute". Advancing i keeps the loop from reading that argument
        // again as an option.
        auto takeValue = [&]() {
            if (inlineValue) return true;
            if (i + 1 >= args.size()) {
                error = "option " + name + " needs a value";
                return false;
            }
            value = args[++i];
            return true;
        };
        // Returns false so that a caller can set the message and fail in one statement. It quotes
        // value, so takeValue must have run first.
        auto bad = [&](const char* what) {
            error = "option " + name + ": " + what + ", got '" + value + "'";
            return false;
        };
        auto text = [&](std::string& target) {
            if (!takeValue()) return false;
            // An empty string in Options stands for an option that was not given, so "--scene=" is
            // an error and not a silent default.
            if (value.empty()) return bad("needs a non-empty value");
            target = value;
            return true;
        };

        if (name == "--help" || name == "-h") {
            if (!flag(o.help)) return false;
        } else if (name == "--version") {
            if (!flag(o.version)) return false;
        } else if (name == "--list-scenes") {
            if (!flag(o.listScenes)) return false;
        } else if (name == "--mute") {
            if (!flag(o.mute)) return false;
        } else if (name == "--offline") {
            if (!flag(o.offline)) return false;
        } else if (name == "--headless") {
            if (!flag(o.headless)) return false;
        } else if (name == "--verbose") {
            if (!flag(o.verbose)) return false;
        } else if (name == "--scene") {
            if (!text(o.scene)) return false;
        } else if (name == "--pack") {
            if (!text(o.pack)) return false;
        } else if (name == "--picture-base") {
            if (!text(o.pictureBase)) return false;
            // The prefix test is case-sensitive and runs on the value already stored.
            if (o.pictureBase.rfind("http://", 0) != 0 && o.pictureBase.rfind("https://", 0) != 0)
                return bad("expects an http:// or https:// address");
        } else if (name == "--data-dir") {
            if (!text(o.dataDir)) return false;
        } else if (name == "--screenshot") {
            if (!text(o.screenshot)) return false;
        } else if (name == "--replay") {
            if (!text(o.replay)) return false;
        } else if (name == "--record") {
            if (!text(o.record)) return false;
        } else if (name == "--dump") {
            if (!text(o.dump)) return false;
        } else if (name == "--seed") {
            if (!takeValue()) return false;
            uint64_t s;
            if (!parseU64(value, s)) return bad("expects a non-negative integer");
            // The seed is optional, so an explicit 0 stays distinct from no seed at all.
            o.seed = s;
        } else if (name == "--frames") {
            if (!takeValue()) return false;
            long long n;
            // The upper bound fits an int, which keeps the cast below exact. 0 is a real limit,
            // unlike the default of -1, which means none.
            if (!parseInteger(value, 0, 100000000, n)) return bad("expects a frame count >= 0");
            o.frames = static_cast<int>(n);
        } else if (name == "--dt") {
            if (!takeValue()) return false;
            if (!parseSeconds(value, o.dt)) return bad("expects seconds, above 0 and at most 1");
        } else if (name == "--window") {
            if (!takeValue()) return false;
            auto x = value.find('x');
            long long w, h;
            // The missing 'x' is tested first, since npos + 1 wraps to 0 and would pass the whole
            // text as the height. "540x960x2" fails because the height text is then "960x2".
            if (x == std::string::npos || !parseInteger(value.substr(0, x), 100, 16384, w) ||
                !parseInteger(value.substr(x + 1), 100, 16384, h))
                return bad("expects WIDTHxHEIGHT");
            o.width = static_cast<int>(w);
            o.height = static_cast<int>(h);
        } else {
            // Quotes the whole argument, with any "=value" part. Words without dashes end up here
            // too.
            error = "unknown option '" + args[i] + "' (see --help)";
            return false;
        }
    }
    // Checked after the loop so that the order of the options does not matter; --screenshot rules
    // out --record just as --headless does.
    if (!o.record.empty() && o.windowless()) {
        error = "option --record needs a window (it records live input)";
        return false;
    }
    return true;
}

}  // namespace gp::app
