// Page parameters to options.
#include "app/page_options.h"

namespace gp::app {
namespace {

// Turns the query of a page address into command-line words and has the desktop's parser judge
// them. pageArguments cuts the query at each '&', splits a piece at its first '=' and only then
// decodes both halves, so an escaped '&' or '=' inside a value splits nothing. pageOptions puts
// the page's data folder in front and passes the list to parseOptions.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// application/x-www-form-urlencoded, as the browser's URLSearchParams reads it: a "%" that
// starts no valid escape stays as it is.
std::string decode(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '+') {
            out += ' ';
        } else if (s[i] == '%' && i + 2 < s.size() && hexValue(s[i + 1]) >= 0 &&
                   hexValue(s[i + 2]) >= 0) {
            // "%2B" gives 2 * 16 + 11 = 43, a plus sign; it goes straight to the output, so it
            // does not become a space.
            out += static_cast<char>(hexValue(s[i + 1]) * 16 + hexValue(s[i + 2]));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

}  // namespace

bool pageArguments(const std::string& query, std::vector<std::string>& args, std::string& error,
                   std::vector<std::string>* ignored) {
    std::string q = !query.empty() && query[0] == '?' ? query.substr(1) : query;
    size_t start = 0;
    // start may equal the size: an empty query runs once, finds an empty part and leaves with
    // start at 1.
    while (start <= q.size()) {
        size_t end = q.find('&', start);
        if (end == std::string::npos) end = q.size();
        std::string part = q.substr(start, end - start);
        start = end + 1;
        if (part.empty()) continue;
        size_t eq = part.find('=');
        std::string name = decode(part.substr(0, eq));
        bool hasValue = eq != std::string::npos;
        std::string value = hasValue ? decode(part.substr(eq + 1)) : "";
        if (name == "offline" || name == "mute") {
            // "mute" and "mute=" both arrive with an empty value and switch the flag on.
            if (value.empty() || value == "1" || value == "true" || value == "yes") {
                args.push_back("--" + name);
            } else if (value != "0" && value != "false" && value != "no") {
                error = "page parameter " + name + "=" + value + ": use " + name + "=1 or " + name +
                        "=0";
                return false;
            }
        } else if (name == "seed" || name == "scene" || name == "pack") {
            args.push_back("--" + name);
            // A word of its own even when empty, which leaves the verdict to parseOptions.
            args.push_back(value);
        } else if (name == "replay") {
            args.push_back("--replay");
            args.push_back(kPageReplayFile);
        } else if (ignored) {
            ignored->push_back(name);
        }
    }
    return true;
}

bool pageOptions(const std::string& query, Options& out, std::string& error) {
    std::vector<std::string> args{"--data-dir", kPageDataDir};
    if (!pageArguments(query, args, error)) return false;
    return parseOptions(args, out, error);
}

}  // namespace gp::app
