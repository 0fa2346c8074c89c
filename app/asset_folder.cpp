// Asset folder lookup: environment, beside the executable, then the developer's checkout.
#include "app/asset_folder.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace gp::app {

namespace {

std::string existingFolder(const fs::path& p) {
    std::error_code ec;
    if (p.empty() || !fs::is_directory(p, ec)) return {};
    fs::path abs = fs::weakly_canonical(fs::absolute(p, ec), ec);
    return ec ? p.string() : abs.string();
}

}  // namespace

std::string findAssetFolder(const char* envValue, const std::string& exeDir,
                            const std::string& devFolder) {
    if (envValue && *envValue) {
        // An explicit setting that points nowhere is not silently replaced by another folder.
        return existingFolder(envValue);
    }
    if (!exeDir.empty()) {
        std::string beside =
            existingFolder(fs::path(exeDir) / ".." / "share" / "gamepack" / "assets");
        if (!beside.empty()) return beside;
    }
    return existingFolder(devFolder);
}

std::string executableFolder() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) return {};
    return exe.parent_path().string();
}

std::string developerAssetFolder() {
#if defined(GP_DEVELOPER_BUILD) && defined(GP_SOURCE_DIR)
    return std::string(GP_SOURCE_DIR) + "/assets";
#else
    return {};
#endif
}

}  // namespace gp::app
