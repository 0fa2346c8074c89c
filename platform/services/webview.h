// The native web view seam: one plugin object per view, string calls in, string call-backs out.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace gp {

class Engine;

/// Receives the plugin's call-backs. The plugin addresses it by the object name given to Init,
/// the way a native view reaches a game object; each call carries one string.
class WebViewReceiver {
public:
    virtual ~WebViewReceiver() = default;
    /// method is one of CallFromJS, CallOnError, CallOnHttpError, CallOnStarted, CallOnLoaded,
    /// CallOnHooked, SetKeyboardVisible. Returns false for an unknown method.
    virtual bool receiveWebViewCall(const std::string& method, const std::string& arg) = 0;
};

/// One native view. Calls are made on the game thread and must not block it.
class WebViewPlugin {
public:
    virtual ~WebViewPlugin() = default;
    virtual void Init(const std::string& objectName, bool transparent, const std::string& ua) = 0;
    virtual void SetMargins(int left, int top, int right, int bottom) = 0;
    virtual void SetVisibility(bool visible) = 0;
    virtual void SetAlertDialogEnabled(bool enabled) = 0;
    virtual bool SetURLPattern(const std::string& allow, const std::string& deny,
                               const std::string& hook) = 0;
    virtual void LoadURL(const std::string& url) = 0;
    virtual void LoadHTML(const std::string& html, const std::string& baseUrl) = 0;
    virtual void EvaluateJS(const std::string& js) = 0;
    virtual int progress() = 0;
    virtual bool canGoBack() = 0;
    virtual bool canGoForward() = 0;
    virtual void GoBack() = 0;
    virtual void GoForward() = 0;
    virtual void AddCustomHeader(const std::string& key, const std::string& value) = 0;
    virtual std::string GetCustomHeaderValue(const std::string& key) = 0;
    virtual void RemoveCustomHeader(const std::string& key) = 0;
    virtual void ClearCustomHeader() = 0;
    virtual void ClearCookies() = 0;
    virtual void SaveCookies() = 0;
    virtual std::string GetCookies(const std::string& url) = 0;
    virtual void SetBasicAuthInfo(const std::string& userName, const std::string& password) = 0;
    virtual void OnApplicationPause(bool paused) = 0;
    virtual void Destroy() = 0;
    /// Height of the game's root view and of the visible part of the window, in pixels; the
    /// difference is the on-screen keyboard.
    virtual int rootViewHeight() = 0;
    virtual int visibleFrameHeight() = 0;
};

/// The plugin class (engine.service<WebViewPlatform>()): availability and new views.
class WebViewPlatform {
public:
    virtual ~WebViewPlatform() = default;
    virtual bool IsWebViewAvailable() = 0;
    /// A new view; nullptr when no view can be made.
    virtual std::shared_ptr<WebViewPlugin> create() = 0;
};

/// Finds the receiver on the active object named objectName and hands it the call.
/// Returns false (and logs) when there is no such object or method.
bool deliverWebViewCall(Engine& engine, const std::string& objectName, const std::string& method,
                        const std::string& arg);

/// Headless default: a recording plugin class (see webview_scripted.h) when none is set.
void installWebViewServices(Engine& engine);

/// Where the game's screen sits on the desktop, in desktop pixels (set by the windowed host),
/// so a native view placed by margins lines up with the game and stays inside it.
struct HostWindowFrame {
    int x = 0, y = 0, width = 0, height = 0;
    uint64_t version = 0;  // bumped on every change
    bool known() const { return width > 0 && height > 0; }
    void set(int nx, int ny, int w, int h) {
        if (nx == x && ny == y && w == width && h == height) return;
        x = nx, y = ny, width = w, height = h;
        ++version;
    }
};
/// The desktop app: views shown by the gamepack-webview helper process next to the executable.
void useNativeWebView(Engine& engine);

}  // namespace gp
