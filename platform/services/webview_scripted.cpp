// The recording web view plugin used by tests and headless runs.
#include "platform/services/webview_scripted.h"

#include "platform/core/log.h"
#include "platform/scene.h"

namespace gp {
namespace {
// Spells flags out as words in the recorded text, where std::to_string would give 1 or 0.
std::string b(bool v) {
    return v ? "true" : "false";
}
}  // namespace

void RecordingWebView::Init(const std::string& name, bool transparent, const std::string& ua) {
    // send() addresses its call-backs by this name, so before Init they go to an empty one.
    objectName = name;
    calls.push_back("Init(" + name + "," + b(transparent) + "," + ua + ")");
}
void RecordingWebView::SetMargins(int l, int t, int r, int bo) {
    calls.push_back("SetMargins(" + std::to_string(l) + "," + std::to_string(t) + "," +
                    std::to_string(r) + "," + std::to_string(bo) + ")");
}
void RecordingWebView::SetVisibility(bool v) {
    calls.push_back("SetVisibility(" + b(v) + ")");
}
void RecordingWebView::SetAlertDialogEnabled(bool e) {
    calls.push_back("SetAlertDialogEnabled(" + b(e) + ")");
}
bool RecordingWebView::SetURLPattern(const std::string& a, const std::string& d,
                                     const std::string& h) {
    calls.push_back("SetURLPattern(" + a + "," + d + "," + h + ")");
    // The patterns are recorded but not compiled, so a malformed one is accepted here too, while
    // the frame view answers false for it.
    return true;
}
void RecordingWebView::LoadURL(const std::string& url) {
    calls.push_back("LoadURL(" + url + ")");
}
void RecordingWebView::LoadHTML(const std::string& html, const std::string& base) {
    calls.push_back("LoadHTML(" + html + "," + base + ")");
}
void RecordingWebView::EvaluateJS(const std::string& js) {
    calls.push_back("EvaluateJS(" + js + ")");
}
int RecordingWebView::progress() {
    // A plain read of the value the test has set. It leaves no entry in calls, so polling does not
    // fill the record.
    return progressValue;
}
bool RecordingWebView::canGoBack() {
    return false;
}
bool RecordingWebView::canGoForward() {
    return false;
}
void RecordingWebView::GoBack() {
    calls.push_back("GoBack()");
}
void RecordingWebView::GoForward() {
    calls.push_back("GoForward()");
}
void RecordingWebView::AddCustomHeader(const std::string& k, const std::string& v) {
    calls.push_back("AddCustomHeader(" + k + "," + v + ")");
}
std::string RecordingWebView::GetCustomHeaderValue(const std::string& k) {
    calls.push_back("GetCustomHeaderValue(" + k + ")");
    // Headers are recorded but not stored: the answer is empty even after AddCustomHeader with the
    // same key.
    return "";
}
void RecordingWebView::RemoveCustomHeader(const std::string& k) {
    calls.push_back("RemoveCustomHeader(" + k + ")");
}
void RecordingWebView::ClearCustomHeader() {
    calls.push_back("ClearCustomHeader()");
}
void RecordingWebView::ClearCookies() {
    calls.push_back("ClearCookies()");
}
void RecordingWebView::SaveCookies() {
    calls.push_back("SaveCookies()");
}
std::string RecordingWebView::GetCookies(const std::string& url) {
    calls.push_back("GetCookies(" + url + ")");
    return "";
}
void RecordingWebView::SetBasicAuthInfo(const std::string& u, const std::string& p) {
    // The password is masked, so it cannot turn up in a test's output.
    calls.push_back("SetBasicAuthInfo(" + u + ",***)");
}
void RecordingWebView::OnApplicationPause(bool paused) {
    calls.push_back("OnApplicationPause(" + b(paused) + ")");
}
void RecordingWebView::Destroy() {
    // From here send() refuses to deliver, but the platform's list still holds the view, so its
    // calls can be read afterwards.
    destroyed = true;
    calls.push_back("Destroy()");
}

std::vector<std::string> RecordingWebView::callsStartingWith(const std::string& prefix) const {
    std::vector<std::string> out;
    // rfind with position 0 matches at the start only. "Load" finds both LoadURL(...) and
    // LoadHTML(...), "LoadURL(" just the first, and an empty prefix returns everything.
    for (auto& c : calls)
        if (c.rfind(prefix, 0) == 0) out.push_back(c);
    return out;
}

std::shared_ptr<WebViewPlugin> RecordingWebViewPlatform::create() {
    // A refused request adds nothing to views, so last() still names the view made before it.
    if (!available) return nullptr;
    auto v = std::make_shared<RecordingWebView>();
    views.push_back(v);
    return v;
}

bool RecordingWebViewPlatform::send(Engine& engine, const std::string& method,
                                    const std::string& arg) {
    auto* v = last();
    if (!v || v->destroyed) return false;
    // Delivery happens inside this call, with no queue: the receiver has run by the time send()
    // returns.
    return deliverWebViewCall(engine, v->objectName, method, arg);
}

void installWebViewServices(Engine& engine) {
    // A platform that is already installed stays, so a backend must be set before this call to
    // take precedence.
    if (engine.service<WebViewPlatform>()) return;
    auto p = std::make_shared<RecordingWebViewPlatform>();
    engine.setService<WebViewPlatform>(p);
    // One object under two types: the game asks for WebViewPlatform, a test for the recording type
    // with its views and send().
    engine.setService<RecordingWebViewPlatform>(p);
}

bool deliverWebViewCall(Engine& engine, const std::string& objectName, const std::string& method,
                        const std::string& arg) {
    GameObject* o = engine.find(objectName);
    // Receivers are asked in component order until one returns true; one that returns false passes
    // the call on to the next. A missing object and a call nobody took both end in the log line.
    if (o)
        for (auto& c : o->components())
            if (auto* r = dynamic_cast<WebViewReceiver*>(c.get()))
                if (r->receiveWebViewCall(method, arg)) return true;
    Log::info("Web view call " + method + " for \"" + objectName + "\" had no receiver");
    return false;
}

}  // namespace gp
