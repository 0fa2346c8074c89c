// App services: quit, the system browser, network reachability, folders, files and web requests.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/ref.h"
#include "platform/scene.h"

namespace gp {

// ---- System browser ----

/// Opens an address outside the game. Calls come from the game thread and must not block it.
class BrowserOpener {
public:
    virtual ~BrowserOpener() = default;
    /// Returns false when the opener could not be started.
    virtual bool open(const std::string& url) = 0;
};

/// Tests and headless runs: remembers the addresses instead of opening them.
class RecordingBrowser : public BrowserOpener {
public:
    bool open(const std::string& url) override {
        opened.push_back(url);
        return true;
    }
    std::vector<std::string> opened;
};

/// The desktop: runs `xdg-open <url>` as a child process (argument vector, no shell) and
/// reaps it on a background thread, so the game never waits for the browser.
class SystemBrowser : public BrowserOpener {
public:
    explicit SystemBrowser(std::string program = "xdg-open") : program_(std::move(program)) {}
    bool open(const std::string& url) override;

private:
    std::string program_;
};

// ---- Web requests ----

struct WebResponse {
    std::string url;
    bool ok = false;    // the whole body arrived (and http status was 2xx)
    long status = 0;    // http status; 0 for files and failures before a reply
    std::string error;  // empty when ok
    std::vector<uint8_t> body;
    std::string text() const { return std::string(body.begin(), body.end()); }
};

/// Per-request limits; 0 keeps the backend's own value.
struct WebLimits {
    long connectTimeoutSeconds = 0;
    long totalTimeoutSeconds = 0;
    size_t maxBytes = 0;
    /// A transfer slower than this many bytes a second for lowSpeedSeconds fails.
    long lowSpeedBytesPerSecond = 0;
    long lowSpeedSeconds = 0;

    /// These limits, each one left at 0 taken from `fallback`.
    WebLimits orElse(const WebLimits& fallback) const {
        auto pick = [](auto own, auto other) { return own > 0 ? own : other; };
        return {pick(connectTimeoutSeconds, fallback.connectTimeoutSeconds),
                pick(totalTimeoutSeconds, fallback.totalTimeoutSeconds),
                pick(maxBytes, fallback.maxBytes),
                pick(lowSpeedBytesPerSecond, fallback.lowSpeedBytesPerSecond),
                pick(lowSpeedSeconds, fallback.lowSpeedSeconds)};
    }
};

/// A backend's own limits, for requests that leave one at 0. A server that drips (below 1 kB a
/// second for 10 s) fails instead of holding a request open.
inline constexpr WebLimits kBackendWebLimits{.connectTimeoutSeconds = 10,
                                             .totalTimeoutSeconds = 60,
                                             .maxBytes = 64u << 20,
                                             .lowSpeedBytesPerSecond = 1024,
                                             .lowSpeedSeconds = 10};

/// Bytes received so far and the declared total (0 when the server gave none).
using WebProgress = std::function<void(uint64_t received, uint64_t total)>;

/// Fetches addresses off the game thread. `done` may be called on any thread, once per start.
class WebBackend {
public:
    virtual ~WebBackend() = default;
    virtual void start(uint64_t id, const std::string& url,
                       std::function<void(WebResponse)> done) = 0;
    /// The same with limits and progress reports (any thread, before done). Backends without
    /// either ignore them.
    // By value, as the backends that keep the reports move it into their jobs.
    // NOLINTBEGIN(performance-unnecessary-value-param)
    virtual void startWith(uint64_t id, const std::string& url, const WebLimits& /*limits*/,
                           WebProgress /*progress*/, std::function<void(WebResponse)> done) {
        start(id, url, std::move(done));
    }
    // NOLINTEND(performance-unnecessary-value-param)
    /// Best effort: the result of a cancelled request is dropped by the caller anyway.
    virtual void cancel(uint64_t id) {}
    /// True when every request ends by itself on the backend's threads, so that a lockstep run
    /// may wait for it; a scripted backend answers only when its test says.
    virtual bool answersOnItsOwn() const { return false; }
};

/// libcurl on a few worker threads; http, https and file only, size and time limits.
class CurlWebBackend : public WebBackend {
public:
    explicit CurlWebBackend(int workers = 2);
    ~CurlWebBackend() override;
    void start(uint64_t id, const std::string& url, std::function<void(WebResponse)> done) override;
    void startWith(uint64_t id, const std::string& url, const WebLimits& limits,
                   WebProgress progress, std::function<void(WebResponse)> done) override;
    void cancel(uint64_t id) override;
    bool answersOnItsOwn() const override { return true; }

    WebLimits limits = kBackendWebLimits;

private:
    struct Impl;
    std::shared_ptr<Impl> impl_;
};

/// Tests: answers from a script. A scripted address answers as soon as it is asked for;
/// any other address waits until complete() is called for it.
class ScriptedWebBackend : public WebBackend {
public:
    void start(uint64_t id, const std::string& url, std::function<void(WebResponse)> done) override;
    /// Scripts a body (ok) for an address.
    void respond(const std::string& url, std::string body, long status = 200);
    /// Scripts a failure for an address.
    void fail(const std::string& url, std::string error);
    /// Answers every waiting request for url; returns how many were answered.
    int complete(const std::string& url, const WebResponse& response);
    /// Every address asked for, in order.
    std::vector<std::string> requested;
    size_t waiting() const { return waiting_.size(); }

private:
    struct Waiting {
        uint64_t id;
        std::string url;
        std::function<void(WebResponse)> done;
    };
    std::vector<std::pair<std::string, WebResponse>> script_;
    std::vector<Waiting> waiting_;
};

/// A request in flight; the game thread reads it (a routine can wait on done()).
class WebRequest {
public:
    uint64_t id() const { return id_; }
    const std::string& url() const { return url_; }
    bool done() const { return done_; }
    const WebResponse& response() const { return response_; }

private:
    friend class AppServices;
    uint64_t id_ = 0;
    std::string url_;
    bool done_ = false;
    uint64_t frame_ = 0;  // the engine's frame count when asked
    WebResponse response_;
    std::function<void(const WebResponse&)> onDone_;
    WebProgress onProgress_;
    Ref<Object> owner_;
    bool hasOwner_ = false;
};

// ---- The service ----

enum class Reachability { NotReachable, ViaCarrier, ViaLocalArea };

/// The file:// address of an absolute path: every byte but letters, digits, "-._~" and "/"
/// percent-encoded in upper-case hex (a browser engine keeps such an address as it is).
std::string fileUrl(const std::string& absPath);
/// A path with every byte but letters, digits, "/-_.~" written as %XX, as a URL's path part.
std::string percentEncodedPath(const std::string& path);

/// Reads a whole regular file of at most maxBytes. Anything else at the path (a folder, a FIFO,
/// a device, links in a loop) is refused without being waited on; false with the reason in
/// error. Never blocks on the kind of node and never throws.
bool readRegularFile(const std::string& path, size_t maxBytes, std::vector<uint8_t>& out,
                     std::string& error);

/// The app's view of the outside world, one per engine (engine.service<AppServices>()).
/// Finished web requests are handed to their callbacks between frames, on the game thread.
class AppServices : public FrameService {
public:
    explicit AppServices(Engine& engine);
    ~AppServices() override;

    static AppServices& of(Engine& engine);
    static AppServices& current() { return of(Engine::current()); }

    /// Ends the app: the host runs every app-quit entry point and ends its loop.
    void quit();

    /// Opens an http(s) address, or a file:// address of a page inside the asset or data folder,
    /// in the system browser; anything else is refused and logged.
    bool openUrl(const std::string& url);
    void setBrowser(std::shared_ptr<BrowserOpener> browser);
    BrowserOpener* browser() const { return browser_.get(); }

    /// Full screen on or off. The desktop host installs the handler that resizes its window;
    /// without one (headless) only the flag changes.
    bool fullScreen() const { return fullScreen_; }
    void setFullScreen(bool on) {
        fullScreen_ = on;
        if (fullScreenHandler_) fullScreenHandler_(on);
    }
    void setFullScreenHandler(std::function<void(bool)> handler) {
        fullScreenHandler_ = std::move(handler);
    }

    /// The system clipboard. The desktop host installs the handler that hands the text to the
    /// desktop; without one (headless) the text is only kept here. False when the handler
    /// could not place it.
    bool setClipboardText(const std::string& text) {
        clipboard_ = text;
        return clipboardHandler_ ? clipboardHandler_(text) : true;
    }
    /// The text last placed through setClipboardText.
    const std::string& clipboardText() const { return clipboard_; }
    void setClipboardHandler(std::function<bool(const std::string&)> handler) {
        clipboardHandler_ = std::move(handler);
    }

    Reachability reachability() const { return reachability_; }
    bool networkReachable() const { return reachability_ != Reachability::NotReachable; }
    void setReachability(Reachability r) { reachability_ = r; }
    void setNetworkReachable(bool r) {
        reachability_ = r ? Reachability::ViaLocalArea : Reachability::NotReachable;
    }

    /// Read-only files that ship with the app.
    const std::string& assetFolder() const { return assetFolder_; }
    void setAssetFolder(std::string dir) { assetFolder_ = std::move(dir); }
    /// Writable per-user folder (created when first written).
    const std::string& dataFolder() const { return dataFolder_; }
    /// A relative folder is taken from the current directory and kept absolute.
    void setDataFolder(std::string dir);

    /// Whole file, binary safe; nullopt (and an error line) when it cannot be read or lies
    /// outside the asset and data folders.
    std::optional<std::vector<uint8_t>> readFile(const std::string& path) const;
    std::optional<std::string> readText(const std::string& path) const;
    /// Writes a whole file under the data folder (parent folders made, replaced atomically);
    /// false (and an error line) on any failure.
    bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes) const;
    bool writeText(const std::string& path, const std::string& text) const;
    /// True when path (made absolute, "." and ".." resolved) lies inside dir.
    static bool isInside(const std::string& path, const std::string& dir);
    /// The local path a file:// address names, percent-decoded; nullopt for any other address.
    static std::optional<std::string> filePath(const std::string& url);

    /// True for http(s) addresses and for local files (a path or file://) under the asset or
    /// data folder.
    bool requestAllowed(const std::string& url) const;
    /// Starts a request. `onDone` runs on the game thread between frames; when `owner` is given
    /// and has been destroyed by then, it is skipped. A refused address completes with an error.
    std::shared_ptr<WebRequest> request(const std::string& url,
                                        std::function<void(const WebResponse&)> onDone = {},
                                        Object* owner = nullptr);
    /// The same with limits for this request and progress reports, which also run on the game
    /// thread between frames, always before onDone.
    std::shared_ptr<WebRequest> request(const std::string& url, const WebLimits& limits,
                                        WebProgress onProgress,
                                        std::function<void(const WebResponse&)> onDone,
                                        Object* owner = nullptr);
    void cancel(const std::shared_ptr<WebRequest>& r);
    void setWebBackend(std::shared_ptr<WebBackend> backend);
    WebBackend* webBackend() const { return web_.get(); }

    /// Hands finished requests to their callbacks (the frame loop calls this every frame).
    void frameUpdate(Engine& engine) override;
    /// With a backend that answers on its own threads, waits for the answer to every request
    /// made before this frame.
    void settle(Engine& engine) override;
    /// Delivers what has finished right now (also what frameUpdate does).
    void deliver();

private:
    bool fullScreen_ = false;
    std::function<void(bool)> fullScreenHandler_;
    std::string clipboard_;
    std::function<bool(const std::string&)> clipboardHandler_;
    struct Inbox {
        struct Entry {
            uint64_t id;
            bool progress;  // a progress report; else the finished response
            uint64_t received, total;
            WebResponse response;
        };
        std::mutex mutex;
        std::condition_variable arrived;
        std::vector<Entry> entries;
    };
    std::vector<Inbox::Entry> held_;  // lockstep: answers to requests of the current frame
    Engine& engine_;
    std::shared_ptr<BrowserOpener> browser_;
    std::shared_ptr<WebBackend> web_;
    std::shared_ptr<Inbox> inbox_;
    std::vector<std::shared_ptr<WebRequest>> pending_;
    uint64_t nextId_ = 1;
    Reachability reachability_ = Reachability::ViaLocalArea;
    std::string assetFolder_, dataFolder_;
};

/// installServices gives every engine the headless defaults: a RecordingBrowser, a
/// ScriptedWebBackend (nothing leaves the machine in tests), the source tree's assets/ folder and
/// a data folder under the system temp folder. The desktop app calls this after installServices
/// to open real browsers and fetch with libcurl; it then sets its folders and reachability.
/// Runs without a window (`--headless`, `--screenshot`) pass windowed = false: they fetch and
/// show house ads for real, but keep the recording browser and the scripted web view, so no
/// browser or web view window is ever started by a run that has no window to show it.
void useSystemServices(Engine& engine, bool windowed = true);

}  // namespace gp
