// The web view wrapper: keeps the view's state and margins, talks to the native plugin.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/core/maths.h"
#include "platform/scene.h"
#include "platform/services/webview.h"

namespace shell {

/// A call-back taking one string; may be empty.
struct StringCallback {
    // An empty fn is a valid state: the call operator tests it first, so a call-back that was left
    // unset can be invoked without a check at the call site.
    std::function<void(const std::string&)> fn;
    explicit operator bool() const { return static_cast<bool>(fn); }
    void operator()(const std::string& s) const {
        if (fn) fn(s);
    }
};
std::string toJson(const StringCallback& cb);

}  // namespace shell

namespace gp {
// Declared in gp, not shell, because argument-dependent lookup on a
// std::shared_ptr<gp::WebViewPlugin> searches the namespace of the template argument as well as
// std.
std::string toJson(const std::shared_ptr<WebViewPlugin>& plugin);
}

namespace shell {

class WebViewObject : public gp::Component, public gp::WebViewReceiver {
public:
    StringCallback onJS, onError, onHttpError, onStarted, onLoaded, onHooked;
    bool visibility = false;
    bool alertDialogEnabled = true;
    bool scrollBounceEnabled = true;
    int mMarginLeft = 0, mMarginTop = 0, mMarginRight = 0, mMarginBottom = 0;
    std::shared_ptr<gp::WebViewPlugin> webView;
    bool mVisibility = false;
    bool mIsKeyboardVisible0 = false;
    bool mIsKeyboardVisible = false;
    float mResumedTimestamp = 0;
    /// The one address this view may stay on; empty means the policy page. The terms view
    /// sets the terms page here.
    std::string allowedAddress;

    WebViewObject() = default;
    // A copy never shares the native view of its source.
    WebViewObject(const WebViewObject& o);

    // The order differs from that of the fields: ld comes before started here, while onStarted
    // comes before onLoaded there. All call-backs share one type, so the compiler accepts swapped
    // arguments.
    void Init(StringCallback cb = {}, bool transparent = false, const std::string& ua = "",
              StringCallback err = {}, StringCallback httpErr = {}, StringCallback ld = {},
              bool enableWKWebView = false, StringCallback started = {},
              StringCallback hooked = {});
    bool IsWebViewAvailable();
    void SetMargins(int left, int top, int right, int bottom, bool relative = false);
    void SetCenterPositionWithScale(gp::vec2 center, gp::vec2 scale);
    void SetVisibility(bool v);
    // Answers from the stored field and does not ask the plugin.
    bool GetVisibility() const { return visibility; }
    void SetAlertDialogEnabled(bool e);
    bool GetAlertDialogEnabled() const { return alertDialogEnabled; }
    /// Stored only: bounce scrolling has no effect on this platform.
    void SetScrollBounceEnabled(bool e);
    bool GetScrollBounceEnabled() const { return scrollBounceEnabled; }
    bool SetURLPattern(const std::string& allowPattern, const std::string& denyPattern,
                       const std::string& hookPattern);
    void LoadURL(const std::string& url);
    void LoadHTML(const std::string& html, const std::string& baseUrl);
    void EvaluateJS(const std::string& js);
    int Progress();
    bool CanGoBack();
    bool CanGoForward();
    void GoBack();
    void GoForward();
    void AddCustomHeader(const std::string& key, const std::string& value);
    std::string GetCustomHeaderValue(const std::string& key);
    void RemoveCustomHeader(const std::string& key);
    void ClearCustomHeader();
    void ClearCookies();
    void SaveCookies();
    std::string GetCookies(const std::string& url);
    void SetBasicAuthInfo(const std::string& userName, const std::string& password);

    // Call-backs from the plugin, one string each.
    void CallFromJS(const std::string& message);
    void CallOnError(const std::string& error);
    void CallOnHttpError(const std::string& error);
    void CallOnStarted(const std::string& url);
    void CallOnLoaded(const std::string& url);
    void CallOnHooked(const std::string& message);
    // Takes its flag as text, in line with the single string argument that receiveWebViewCall gets
    // for every method.
    void SetKeyboardVisible(const std::string& pIsVisible);
    bool receiveWebViewCall(const std::string& method, const std::string& arg) override;

    int AdjustBottomMargin(int bottom);

    void update() override;
    void onApplicationPause(bool paused) override;
    void onDestroy() override;

    GP_COMPONENT(WebViewObject, onJS, onError, onHttpError, onStarted, onLoaded, onHooked,
                 visibility, alertDialogEnabled, scrollBounceEnabled, mMarginLeft, mMarginTop,
                 mMarginRight, mMarginBottom, webView, mVisibility, mIsKeyboardVisible0,
                 mIsKeyboardVisible, mResumedTimestamp, allowedAddress)
};

}  // namespace shell
