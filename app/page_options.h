// The browser build's page parameters (?seed=N&scene=NAME&pack=NAME&replay=FILE&offline) as the
// desktop's command-line options, through the same parser and its checks.
#pragma once

#include <string>
#include <vector>

#include "app/options.h"

namespace gp::app {

/// Where the page keeps what the desktop takes from its command line: the saved settings (a
/// lasting browser file system) and a replay fetched from beside the page before main.
inline constexpr const char* kPageDataDir = "/data";
inline constexpr const char* kPageReplayFile = "/replay/replay.txt";

/// The command line the query of a page address stands for. Values are percent-decoded ("+" is
/// a space). `offline` and `mute` switch on when present without a value or with 1, true or
/// yes, and stay off with 0, false or no; `seed`, `scene` and `pack` pass their value on;
/// `replay` names a file the page has fetched to kPageReplayFile. Other parameters are not
/// options of the page and are left out (listed in `ignored`). False with a one-line message
/// for a flag with any other value.
bool pageArguments(const std::string& query, std::vector<std::string>& args, std::string& error,
                   std::vector<std::string>* ignored = nullptr);

/// pageArguments, then parseOptions, with the page's data folder.
bool pageOptions(const std::string& query, Options& out, std::string& error);

}  // namespace gp::app
