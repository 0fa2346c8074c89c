// Addresses of this build: the terms page and the policy page (CMake cache variables override
// them).
#pragma once

#include <string>

#ifndef GP_TERMS_URL
#define GP_TERMS_URL "https://gamepack.example.com/terms.html"
#endif
// An http(s) address, or the name of a page file among the read-only assets: the bundled page
// is the default so the policy view works with no network.
#ifndef GP_POLICY_URL
#define GP_POLICY_URL "policy.html"
#endif

namespace gp {
class Engine;
}

namespace shell {
inline constexpr const char* termsPageAddress = GP_TERMS_URL;
inline constexpr const char* policyPageSetting = GP_POLICY_URL;
/// The one address the policy web view may show: the setting when it is an http(s) address,
/// else the file address of the bundled page once copied to the data folder.
std::string policyPageAddress(gp::Engine& engine);
/// The one form a local file's address is built and compared in: the absolute path with "."
/// and ".." resolved, each byte other than letters, digits, "-._~" and "/" percent-encoded.
std::string fileAddress(const std::string& path);
/// The file address that a page copied to the data folder is loaded from.
std::string dataFileAddress(gp::Engine& engine, const std::string& fileName);
/// Opens an address in the system browser (http and https only; others are logged and dropped).
bool openInBrowser(gp::Engine& engine, const std::string& url);
}  // namespace shell
