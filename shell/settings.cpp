// The build's page addresses and the one way the shell opens the system browser.
#include "shell/settings.h"

#include <filesystem>

#include "platform/core/log.h"
#include "platform/scene.h"
#include "platform/services/app_services.h"

namespace shell {
namespace {
// Page addresses are built here and checked before one goes to the system browser. A policy
// setting that begins with "http" is used with its spaces escaped; any other is taken as a file
// name and passes through dataFileAddress and fileAddress to become a file URL. openInBrowser
// returns false for anything without an http or https prefix.
bool isWebAddress(const std::string& s) {
    return s.rfind("http://", 0) == 0 || s.rfind("https://", 0) == 0;
}
std::string spacesEscaped(std::string s) {
    // The search resumes after the three characters just inserted: "a b c" becomes "a%20b%20c".
    for (size_t p = s.find(' '); p != std::string::npos; p = s.find(' ', p + 3))
        s.replace(p, 1, "%20");
    return s;
}
}  // namespace

std::string fileAddress(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // The error_code overload reports failure without throwing, and the path is then used as
    // given.
    fs::path abs = fs::absolute(fs::path(path), ec);
    if (ec) abs = fs::path(path);
    return gp::fileUrl(abs.lexically_normal().string());
}

std::string dataFileAddress(gp::Engine& engine, const std::string& fileName) {
    const std::string& dir = gp::AppServices::of(engine).dataFolder();
    return fileAddress(dir + "/" + fileName);
}

std::string policyPageAddress(gp::Engine& engine) {
    std::string s = policyPageSetting;
    if (s.rfind("http", 0) == 0) return spacesEscaped(s);
    return dataFileAddress(engine, s);
}

bool openInBrowser(gp::Engine& engine, const std::string& url) {
    if (!isWebAddress(url)) {
        gp::Log::info("Not opening \"" + url +
                      "\": only http and https addresses go to the browser");
        return false;
    }
    return gp::AppServices::of(engine).openUrl(url);
}

}  // namespace shell
