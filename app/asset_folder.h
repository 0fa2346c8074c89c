// Where the game finds its assets at run time, so an installed or moved build still has them.
#pragma once

#include <string>

namespace gp::app {

/// The asset folder, first that exists: `envValue` ($GAMEPACK_ASSETS), then
/// `exeDir/../share/gamepack/assets`, then `devFolder` (the source checkout; empty in builds made
/// for installing). Empty when none of them is a folder.
std::string findAssetFolder(const char* envValue, const std::string& exeDir,
                            const std::string& devFolder);

/// The folder of the running executable (empty when it cannot be told).
std::string executableFolder();

/// The checkout's assets in a developer build, empty otherwise.
std::string developerAssetFolder();

}  // namespace gp::app
