// Where the browser build finds the game's files beside its page (see web_services.h).
#include <filesystem>

#include "platform/services/app_services.h"
#include "platform/services/web_services.h"

namespace gp {

namespace fs = std::filesystem;

// Turns the path of a file in the asset or data folder into a percent-encoded address below the
// page's asset prefix.
std::string besidePageAddress(const std::string& path, const std::string& assetFolder,
                              const std::string& dataFolder) {
    fs::path p = fs::path(path).lexically_normal();
    std::string rel;
    for (const std::string* dir : {&assetFolder, &dataFolder}) {
        if (dir->empty() || !AppServices::isInside(path, *dir)) continue;
        rel = p.lexically_relative(fs::path(*dir).lexically_normal()).generic_string();
        break;
    }
    // Gives an empty string for a path in neither folder, for the folder itself and for one that
    // climbs out.
    if (rel.empty() || rel == "." || rel.rfind("..", 0) == 0) return "";
    return kAssetsBesidePage + percentEncodedPath(rel);
}

}  // namespace gp
