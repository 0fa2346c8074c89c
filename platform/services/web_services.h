// The browser build's outside world: fetch for web requests, a new tab for the system browser and
// an in-page frame for the web view. Compiled only by emscripten (the files are empty elsewhere).
//
// Files beside the page: the page's folder holds assets/, a copy of the files of the asset folder
// that are not packed into the page's file system (the level pictures, the policy page). A
// file:// request for an asset file missing from the file system is fetched from there, and the
// web view shows a file:// page of the asset or data folder from there too.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/services/app_services.h"
#include "platform/services/webview.h"

namespace gp {

/// The folder beside the page that mirrors the asset folder, relative to the page.
inline constexpr const char* kAssetsBesidePage = "assets/";

/// Maps a path inside `assetFolder` or `dataFolder` to its address beside the page
/// ("assets/pictures/spot_01.png", percent-encoded); empty for any other path.
std::string besidePageAddress(const std::string& path, const std::string& assetFolder,
                              const std::string& dataFolder);

#ifdef __EMSCRIPTEN__

/// Web requests through the browser's fetch: http(s), and file:// (read from the page's file
/// system, or for a missing asset file fetched from beside the page). Limits: a connect
/// timeout (until the headers are in), an overall timeout, a low-speed limit and a size cap
/// (by the declared length, and by the bytes as they stream in). TLS, redirects (http(s) only)
/// and their count are the browser's. Results come back on the game thread between frames.
class FetchWebBackend : public WebBackend {
public:
    explicit FetchWebBackend(const AppServices& app) : app_(app) {}
    ~FetchWebBackend() override;
    void start(uint64_t id, const std::string& url, std::function<void(WebResponse)> done) override;
    void startWith(uint64_t id, const std::string& url, const WebLimits& limits,
                   WebProgress progress, std::function<void(WebResponse)> done) override;
    void cancel(uint64_t id) override;

    WebLimits limits = kBackendWebLimits;

    /// Drops a finished request from the running list (the page's side calls it).
    void forget(uint64_t id);

private:
    const AppServices& app_;
    std::unordered_map<uint64_t, int> running_;  // request id -> fetch key
};

/// The system browser of a page: a new tab, cut off from the game's page. A file:// address of
/// the game's own folders opens its copy beside the page.
class BrowserTabOpener : public BrowserOpener {
public:
    explicit BrowserTabOpener(const AppServices& app) : app_(app) {}
    bool open(const std::string& url) override;

private:
    const AppServices& app_;
};

/// The browser's web view: an iframe over the game's canvas (see webview_web.cpp).
void useFrameWebView(Engine& engine);

/// Installs all of the above on an engine (after installServices), and runs the picture
/// downloads without a worker thread, fetching missing shipped pictures from beside the page.
void useBrowserServices(Engine& engine);

#endif

}  // namespace gp
