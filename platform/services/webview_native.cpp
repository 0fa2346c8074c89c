// The desktop web view: each view is a gamepack-webview helper process reached over a socket pair.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <thread>

#include "platform/core/log.h"
#include "platform/scene.h"
#include "platform/services/webview.h"
#include "platform/services/webview_protocol.h"

extern char** environ;

namespace gp {
namespace {

constexpr size_t kMaxLine = 1u << 20;  // a longer line from the helper is dropped

using webview_protocol::escapeField;
using webview_protocol::unescapeField;

// Empty fields are kept ("a", tab, tab, "b" gives three parts), and there is always at least one
// part, so handle can read parts[0] even for an empty line.
std::vector<std::string> splitTabs(const std::string& line) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t p; (p = line.find('\t', start)) != std::string::npos; start = p + 1)
        parts.push_back(line.substr(start, p - start));
    parts.push_back(line.substr(start));
    return parts;
}

// These are the names WebViewReceiver lists; a new call-back has to be added here too, or handle
// drops it.
bool isCallBack(const std::string& m) {
    static const char* names[] = {"CallFromJS",        "CallOnError",  "CallOnHttpError",
                                  "CallOnStarted",     "CallOnLoaded", "CallOnHooked",
                                  "SetKeyboardVisible"};
    for (const char* n : names)
        if (m == n) return true;
    return false;
}

// The environment's value is taken as it is. Otherwise, for /opt/game/bin/app, the candidates are
// /opt/game/bin/gamepack-webview and /opt/game/libexec/gamepack/gamepack-webview. With neither
// present the first is returned, and the X_OK test in IsWebViewAvailable then fails.
std::string helperPath() {
    if (const char* env = std::getenv("GAMEPACK_WEBVIEW_HELPER")) return env;
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return "";
    // Beside the executable (bin/ or the build folder), else in an installed libexec/.
    auto beside = exe.parent_path() / "gamepack-webview";
    if (std::filesystem::exists(beside, ec)) return beside.string();
    auto libexec = exe.parent_path() / ".." / "libexec" / "gamepack" / "gamepack-webview";
    if (std::filesystem::exists(libexec, ec)) return libexec.lexically_normal().string();
    return beside.string();
}

// Calls go out at once as lines of tab-separated fields, while the helper's messages are read only
// in poll, once a frame. No call can therefore wait for a reply: progress and the history flags
// are the helper's last report, and header values come from a copy kept here. fd_ is -1 before
// Init and after close, and a message sent then is dropped without a log entry.
class HelperView : public WebViewPlugin {
public:
    HelperView(Engine& e, std::string helper) : engine_(e), helper_(std::move(helper)) {}
    ~HelperView() override { close(); }

    void Init(const std::string& name, bool transparent, const std::string& ua) override {
        objectName_ = name;
        if (!spawn()) return;
        send({"Init", name, transparent ? "1" : "0", ua});
    }
    // The frame goes first, so the helper has the window's position before it gets the margins.
    void SetMargins(int l, int t, int r, int b) override {
        sendFrame();
        vec2 s = engine_.screenSize();
        send({"SetMargins", std::to_string(l), std::to_string(t), std::to_string(r),
              std::to_string(b), std::to_string(static_cast<int>(s.x)),
              std::to_string(static_cast<int>(s.y))});
    }
    void SetVisibility(bool v) override { send({"SetVisibility", v ? "1" : "0"}); }
    void SetAlertDialogEnabled(bool e) override { send({"SetAlertDialogEnabled", e ? "1" : "0"}); }
    bool SetURLPattern(const std::string& a, const std::string& d, const std::string& h) override {
        return send({"SetURLPattern", a, d, h});
    }
    void LoadURL(const std::string& url) override { send({"LoadURL", url}); }
    void LoadHTML(const std::string& html, const std::string& base) override {
        send({"LoadHTML", html, base});
    }
    void EvaluateJS(const std::string& js) override { send({"EvaluateJS", js}); }
    int progress() override { return progress_; }
    bool canGoBack() override { return canGoBack_; }
    bool canGoForward() override { return canGoForward_; }
    void GoBack() override { send({"GoBack"}); }
    void GoForward() override { send({"GoForward"}); }
    void AddCustomHeader(const std::string& k, const std::string& v) override {
        headers_[k] = v;
        send({"AddCustomHeader", k, v});
    }
    std::string GetCustomHeaderValue(const std::string& k) override {
        auto it = headers_.find(k);
        return it == headers_.end() ? "" : it->second;
    }
    void RemoveCustomHeader(const std::string& k) override {
        headers_.erase(k);
        send({"RemoveCustomHeader", k});
    }
    void ClearCustomHeader() override {
        headers_.clear();
        send({"ClearCustomHeader"});
    }
    void ClearCookies() override { send({"ClearCookies"}); }
    void SaveCookies() override {}  // the helper's cookie store writes as it goes
    std::string GetCookies(const std::string&) override { return ""; }
    void SetBasicAuthInfo(const std::string& u, const std::string& p) override {
        send({"SetBasicAuthInfo", u, p});
    }
    void OnApplicationPause(bool paused) override { send({"Pause", paused ? "1" : "0"}); }
    void Destroy() override {
        send({"Destroy"});
        close();
    }
    int rootViewHeight() override { return 0; }  // no on-screen keyboard on the desktop
    int visibleFrameHeight() override { return 0; }

    /// Reads what the helper sent and hands each call-back to the wrapper.
    void poll() {
        if (fd_ < 0) return;
        sendFrame();
        char buf[4096];
        // Drains everything waiting; with MSG_DONTWAIT, recv returns -1 once nothing is left,
        // which ends the loop without holding up the frame.
        for (;;) {
            ssize_t n = ::recv(fd_, buf, sizeof buf, MSG_DONTWAIT);
            if (n > 0) {
                in_.append(buf, static_cast<size_t>(n));
                continue;
            }
            if (n == 0) {
                Log::info("Web view helper closed");
                // close leaves in_ alone, so complete lines the helper sent before it ended are
                // still handled below.
                close();
            }
            break;
        }
        size_t nl;
        while ((nl = in_.find('\n')) != std::string::npos) {
            std::string line = in_.substr(0, nl);
            // The line leaves the buffer before it is handled, because its call-back runs game
            // code that may call into this view again.
            in_.erase(0, nl + 1);
            handle(line);
        }
        if (in_.size() > kMaxLine) {
            Log::error("Web view helper: line too long, dropped");
            in_.clear();
        }
    }

private:
    bool spawn() {
        int sv[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv) != 0) {
            Log::error("Web view: cannot make the helper's pipe");
            return false;
        }
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        // SOCK_CLOEXEC closes the original descriptors in the helper; the copy made here as
        // descriptor 3 lacks that flag and survives. The number must match the --fd argument.
        posix_spawn_file_actions_adddup2(&fa, sv[1], 3);
        std::string fdArg = "3";
        char* argv[] = {const_cast<char*>(helper_.c_str()), const_cast<char*>("--fd"), fdArg.data(),
                        nullptr};
        pid_t pid = -1;
        int rc = posix_spawn(&pid, helper_.c_str(), &fa, nullptr, argv, environ);
        // The parent then gives up its copy of the helper's end. If that stayed open, recv would
        // not return 0 after the helper ends, and poll would miss it.
        posix_spawn_file_actions_destroy(&fa);
        ::close(sv[1]);
        if (rc != 0) {
            ::close(sv[0]);
            Log::error("Web view: cannot start " + helper_);
            return false;
        }
        fd_ = sv[0];
        pid_ = pid;
        return true;
    }
    bool send(const std::vector<std::string>& fields) {
        if (fd_ < 0) return false;
        std::string line;
        for (size_t i = 0; i < fields.size(); ++i) {
            if (i) line += '\t';
            // Tabs and newlines frame the message, so an escaped field must not contain either of
            // them raw.
            line += escapeField(fields[i]);
        }
        line += '\n';
        size_t off = 0;
        while (off < line.size()) {
            // A stream socket may take only part of the line, hence the loop. MSG_NOSIGNAL turns
            // the SIGPIPE from a closed peer, which by default ends the process, into an error
            // return.
            ssize_t n = ::send(fd_, line.data() + off, line.size() - off, MSG_NOSIGNAL);
            if (n <= 0) {
                Log::error("Web view helper is gone");
                close();
                return false;
            }
            off += static_cast<size_t>(n);
        }
        return true;
    }
    void handle(const std::string& line) {
        auto parts = splitTabs(line);
        // The fields "State", "80", "1", "0" set progress to 80, back possible and forward not.
        // With any other number of fields the line falls through and is dropped as unknown.
        if (parts[0] == "State" && parts.size() == 4) {
            progress_ = std::atoi(parts[1].c_str());
            canGoBack_ = parts[2] == "1";
            canGoForward_ = parts[3] == "1";
            return;
        }
        std::string arg;
        // A call-back carries exactly one argument; a line without one, or with an extra tab, is
        // dropped before game code sees it.
        if (parts.size() != 2 || !isCallBack(parts[0]) || !unescapeField(parts[1], arg)) {
            Log::error("Web view helper: unknown message dropped");
            return;
        }
        deliverWebViewCall(engine_, objectName_, parts[0], arg);
    }
    // Destroy, the destructor, a failed send and the end of input all come here. Resetting fd_ and
    // pid_ keeps a second call from closing a reused descriptor or waiting twice.
    void close() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
        if (pid_ > 0) {
            pid_t pid = pid_;
            // Reap off the game thread; the helper ends when its pipe closes.
            std::thread([pid] {
                int status = 0;
                ::waitpid(pid, &status, 0);
            }).detach();
        }
        pid_ = -1;
    }

    Engine& engine_;
    std::string helper_, objectName_, in_;
    int fd_ = -1;
    uint64_t frameVersion_ = 0;
    // Tells the helper where the game window is whenever that changes.
    void sendFrame() {
        auto* f = engine_.service<HostWindowFrame>();
        // version and frameVersion_ both start at 0, and the first real frame makes version 1, so
        // it is sent. Without the fd_ test, a frame seen before Init would be noted as sent and
        // the helper would not get it until the next change.
        if (!f || !f->known() || f->version == frameVersion_ || fd_ < 0) return;
        frameVersion_ = f->version;
        send({"Frame", std::to_string(f->x), std::to_string(f->y), std::to_string(f->width),
              std::to_string(f->height)});
    }
    pid_t pid_ = -1;
    int progress_ = 0;
    bool canGoBack_ = false, canGoForward_ = false;
    std::map<std::string, std::string> headers_;
};

class HelperWebViewPlatform : public WebViewPlatform, public FrameService {
public:
    explicit HelperWebViewPlatform(Engine& e) : engine_(e), helper_(helperPath()) {}
    bool IsWebViewAvailable() override {
        // The helper's path is fixed at construction, but the display variables and the execute
        // permission are tested on each call.
        bool display = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
        return display && !helper_.empty() && ::access(helper_.c_str(), X_OK) == 0;
    }
    std::shared_ptr<WebViewPlugin> create() override {
        if (!IsWebViewAvailable()) return nullptr;
        auto v = std::make_shared<HelperView>(engine_, helper_);
        // Only a weak pointer is kept, so the view ends, and its pipe with it, when the caller
        // drops the last shared one.
        views_.push_back(v);
        return v;
    }
    void frameUpdate(Engine&) override {
        for (auto it = views_.begin(); it != views_.end();) {
            // The locked pointer keeps the view alive through poll, even if a call-back makes the
            // game drop its own.
            if (auto v = it->lock()) {
                v->poll();
                ++it;
            } else {
                it = views_.erase(it);
            }
        }
    }

private:
    Engine& engine_;
    std::string helper_;
    std::vector<std::weak_ptr<HelperView>> views_;
};

}  // namespace

void useNativeWebView(Engine& engine) {
    auto p = std::make_shared<HelperWebViewPlatform>(engine);
    // This passes a bare pointer; the shared one given to setService keeps the object alive after
    // this function returns, so the service must stay set while frames run.
    engine.addFrameService(p.get());
    engine.setService<WebViewPlatform>(p);
}

}  // namespace gp
