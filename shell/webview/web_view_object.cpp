// The web view wrapper: margins, visibility, keyboard and the policy rule on every page start.
#include "shell/webview/web_view_object.h"

#include <algorithm>

#include "platform/core/inspect.h"
#include "platform/core/log.h"
#include "shell/settings.h"

namespace shell {

// Puts a platform's native web view behind a scene component. Init stores the callbacks and asks
// the platform for a view; until one exists, the calls that need it do nothing or return an empty
// default. Native events come back as a method name and one string through receiveWebViewCall,
// which passes them to the stored callbacks, to the address check or to the keyboard handling. The
// component keeps its own copy of the margins and visibility, so that it can send them again after
// a keyboard change or a resume.
std::string toJson(const StringCallback& cb) {
    return cb ? "\"set\"" : "null";
}

}  // namespace shell

namespace gp {
// Reports only whether a view is present; the inner quotes make the result a valid JSON string. It
// sits in gp because lookup by argument type searches the namespace of the pointer's template
// argument.
std::string toJson(const std::shared_ptr<WebViewPlugin>& plugin) {
    return plugin ? "\"native view\"" : "null";
}
}  // namespace gp

namespace shell {

// The copy starts with a null webView, no keyboard and no pending resume, so it needs its own Init
// before it shows anything. Callbacks are copied with whatever they captured. A new field that
// copies should carry must be added to this list by hand.
WebViewObject::WebViewObject(const WebViewObject& o)
    : gp::Component(o),
      gp::WebViewReceiver(),
      onJS(o.onJS),
      onError(o.onError),
      onHttpError(o.onHttpError),
      onStarted(o.onStarted),
      onLoaded(o.onLoaded),
      onHooked(o.onHooked),
      visibility(o.visibility),
      alertDialogEnabled(o.alertDialogEnabled),
      scrollBounceEnabled(o.scrollBounceEnabled),
      mMarginLeft(o.mMarginLeft),
      mMarginTop(o.mMarginTop),
      mMarginRight(o.mMarginRight),
      mMarginBottom(o.mMarginBottom),
      mVisibility(o.mVisibility),
      allowedAddress(o.allowedAddress) {}

// The callbacks are stored before the view is created, so an event raised during the native Init
// already finds them. An argument left out clears the callback of an earlier Init.
void WebViewObject::Init(StringCallback cb, bool transparent, const std::string& ua,
                         StringCallback err, StringCallback httpErr, StringCallback ld,
                         bool /*enableWKWebView*/, StringCallback started, StringCallback hooked) {
    onJS = std::move(cb);
    onError = std::move(err);
    onHttpError = std::move(httpErr);
    onLoaded = std::move(ld);
    onStarted = std::move(started);
    onHooked = std::move(hooked);
    auto* platform = engine().service<gp::WebViewPlatform>();
    // A missing platform service and a create() that yields nothing end in the same state: webView
    // is null and later calls fall through their guards.
    webView = platform ? platform->create() : nullptr;
    if (!webView) {
        gp::Log::info("WebViewObject: no native web view on this platform");
        return;
    }
    webView->Init(gameObject()->name, transparent, ua);
}

// Asks the platform and not webView, so callers can use it before Init to choose between this view
// and the system browser.
bool WebViewObject::IsWebViewAvailable() {
    auto* platform = engine().service<gp::WebViewPlatform>();
    return platform && platform->IsWebViewAvailable();
}

void WebViewObject::SetMargins(int left, int top, int right, int bottom, bool relative) {
    // Like every call but Init, nothing happens (not even storing) before the view exists.
    if (!webView) return;
    // The margins are stored as requested, before scaling and keyboard adjustment. With a bottom
    // of 100 and a 300 high keyboard, 300 goes to the view but 100 stays here, so hiding the
    // keyboard brings 100 back.
    mMarginLeft = left;
    mMarginTop = top;
    mMarginRight = right;
    mMarginBottom = bottom;
    if (relative) {
        // The desktop draws at the logical resolution, so both ratios are 1 here; kept so a
        // host with a different current resolution scales the same way.
        gp::vec2 screen = engine().screenSize();
        gp::vec2 current = screen;
        float sx = screen.x > 0 ? current.x / screen.x : 1;
        float sy = screen.y > 0 ? current.y / screen.y : 1;
        left = static_cast<int>(left * sx);
        right = static_cast<int>(right * sx);
        top = static_cast<int>(top * sy);
        bottom = static_cast<int>(bottom * sy);
    }
    webView->SetMargins(left, top, right, AdjustBottomMargin(bottom));
}

// The center is an offset from the middle of the screen, with positive y moving the view up, and
// scale is the view's size in pixels. On a 1000 x 2000 screen, center (50, 100) and scale (400,
// 600) give left 350, right 250, bottom 800 and top 600.
void WebViewObject::SetCenterPositionWithScale(gp::vec2 center, gp::vec2 scale) {
    gp::vec2 screen = engine().screenSize();
    float left = center.x + (screen.x - scale.x) / 2;
    float right = screen.x - (scale.x + left);
    float bottom = center.y + (screen.y - scale.y) / 2;
    float top = screen.y - (scale.y + bottom);
    SetMargins(static_cast<int>(left), static_cast<int>(top), static_cast<int>(right),
               static_cast<int>(bottom), false);
}

int WebViewObject::AdjustBottomMargin(int bottom) {
    if (!mIsKeyboardVisible || !webView) return bottom;
    // The part of the root view that is no longer visible counts as the keyboard. Root 2000 and
    // visible 1200 give 800, so a bottom of 300 becomes 800 while one of 900 stays.
    int keyboard = webView->rootViewHeight() - webView->visibleFrameHeight();
    return std::max(bottom, keyboard);
}

// mVisibility is the value update() restores after a resume, and visibility is what GetVisibility
// reports, so both must change together.
void WebViewObject::SetVisibility(bool v) {
    if (!webView) return;
    webView->SetVisibility(v);
    mVisibility = v;
    visibility = v;
}

void WebViewObject::SetScrollBounceEnabled(bool e) {
    if (webView) scrollBounceEnabled = e;
}

void WebViewObject::SetAlertDialogEnabled(bool e) {
    if (!webView) return;
    webView->SetAlertDialogEnabled(e);
    alertDialogEnabled = e;
}

// False can mean either that there is no view or that the plugin returned false.
bool WebViewObject::SetURLPattern(const std::string& a, const std::string& d,
                                  const std::string& h) {
    return webView ? webView->SetURLPattern(a, d, h) : false;
}

void WebViewObject::LoadURL(const std::string& url) {
    if (!webView || url.empty()) return;
    webView->LoadURL(url);
}

void WebViewObject::LoadHTML(const std::string& html, const std::string& baseUrl) {
    if (!webView || html.empty()) return;
    webView->LoadHTML(html, baseUrl);
}

// Without a view the script is dropped, not queued for later.
void WebViewObject::EvaluateJS(const std::string& js) {
    if (webView) webView->EvaluateJS(js);
}
int WebViewObject::Progress() {
    return webView ? webView->progress() : 0;
}
bool WebViewObject::CanGoBack() {
    return webView && webView->canGoBack();
}
bool WebViewObject::CanGoForward() {
    return webView && webView->canGoForward();
}
void WebViewObject::GoBack() {
    if (webView) webView->GoBack();
}
void WebViewObject::GoForward() {
    if (webView) webView->GoForward();
}
void WebViewObject::AddCustomHeader(const std::string& k, const std::string& v) {
    if (webView) webView->AddCustomHeader(k, v);
}
std::string WebViewObject::GetCustomHeaderValue(const std::string& k) {
    return webView ? webView->GetCustomHeaderValue(k) : std::string();
}
void WebViewObject::RemoveCustomHeader(const std::string& k) {
    if (webView) webView->RemoveCustomHeader(k);
}
void WebViewObject::ClearCustomHeader() {
    if (webView) webView->ClearCustomHeader();
}
void WebViewObject::ClearCookies() {
    if (webView) webView->ClearCookies();
}
void WebViewObject::SaveCookies() {
    if (webView) webView->SaveCookies();
}
std::string WebViewObject::GetCookies(const std::string& url) {
    return webView ? webView->GetCookies(url) : std::string();
}
void WebViewObject::SetBasicAuthInfo(const std::string& u, const std::string& p) {
    if (webView) webView->SetBasicAuthInfo(u, p);
}

// This and the callbacks below need no check for an unset callback, because StringCallback's call
// operator skips an empty function.
void WebViewObject::CallFromJS(const std::string& message) {
    onJS(message);
}
void WebViewObject::CallOnError(const std::string& error) {
    onError(error);
}
void WebViewObject::CallOnHttpError(const std::string& error) {
    onHttpError(error);
}
void WebViewObject::CallOnLoaded(const std::string& url) {
    onLoaded(url);
}
void WebViewObject::CallOnHooked(const std::string& message) {
    onHooked(message);
}

// The comparison is an exact string match, so even an added fragment counts as another page. A
// view meant for a different page needs allowedAddress set before that page starts.
void WebViewObject::CallOnStarted(const std::string& url) {
    // The in-game view may only show its one page (the policy page unless told otherwise):
    // anything else leaves for the browser and
    // the scene starts over with a fresh view. Only web addresses are handed on; a file,
    // script or other scheme is dropped so the page cannot make the desktop open it.
    if (url != (allowedAddress.empty() ? policyPageAddress(engine()) : allowedAddress)) {
        // Searching backwards from position 0 makes this a prefix test; it is case-sensitive.
        if (url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0)
            openInBrowser(engine(), url);
        else
            gp::Log::info("WebViewObject: dropped \"" + url + "\": not an http or https address");
        // The scene is reloaded for dropped addresses too, because the view has already started to
        // leave its page.
        engine().loadScene(engine().activeSceneIndex());
    }
    onStarted(url);
}

void WebViewObject::SetKeyboardVisible(const std::string& pIsVisible) {
    bool visible = pIsVisible == "true";
    // The flag must change before SetMargins runs, since AdjustBottomMargin reads it.
    if (visible != mIsKeyboardVisible) {
        mIsKeyboardVisible0 = mIsKeyboardVisible;
        mIsKeyboardVisible = visible;
        SetMargins(mMarginLeft, mMarginTop, mMarginRight, mMarginBottom, false);
    } else if (visible) {
        // A repeated "true" sends the margins again, as the keyboard's height may have changed
        // while it stayed open.
        SetMargins(mMarginLeft, mMarginTop, mMarginRight, mMarginBottom, false);
    }
}

// The strings are the contract with the native side, so renaming a method here must not change
// them.
bool WebViewObject::receiveWebViewCall(const std::string& method, const std::string& arg) {
    if (method == "CallFromJS")
        CallFromJS(arg);
    else if (method == "CallOnError")
        CallOnError(arg);
    else if (method == "CallOnHttpError")
        CallOnHttpError(arg);
    else if (method == "CallOnStarted")
        CallOnStarted(arg);
    else if (method == "CallOnLoaded")
        CallOnLoaded(arg);
    else if (method == "CallOnHooked")
        CallOnHooked(arg);
    else if (method == "SetKeyboardVisible")
        SetKeyboardVisible(arg);
    else
        return false;
    // True means the name was known, even if no callback was set for it.
    return true;
}

void WebViewObject::onApplicationPause(bool paused) {
    if (!webView) return;
    if (!paused) {
        // Hides the view through the plugin directly, so mVisibility keeps the state that update()
        // brings back.
        webView->SetVisibility(false);
        // 0 means "no refresh pending", so a resume at the very start still counts.
        mResumedTimestamp = std::max(static_cast<float>(engine().realtime()), 1e-6f);
    }
    webView->OnApplicationPause(paused);
}

// Shows the view again on the first frame more than half a second after the resume: resumed at
// 12.0, it waits until past 12.5. A second resume within that time restarts the wait, and a view
// that was hidden before stays hidden.
void WebViewObject::update() {
    if (mResumedTimestamp == 0 || !webView) return;
    if (engine().realtime() - mResumedTimestamp > 0.5) {
        mResumedTimestamp = 0;
        webView->SetVisibility(mVisibility);
    }
}

void WebViewObject::onDestroy() {
    if (!webView) return;
    // The pointer is shared, so resetting it alone might not end the view; Destroy does so
    // explicitly. The null pointer then turns later calls into no-ops.
    webView->Destroy();
    webView.reset();
}

}  // namespace shell
