// The policy page: makes the web view, copies the bundled page out of the assets and loads it.
#include "shell/webview/sample_web_view.h"

#include <filesystem>

#include "platform/core/log.h"
#include "platform/media/animation.h"
#include "platform/services/app_services.h"
#include "shell/settings.h"

namespace shell {
namespace {
std::string spacesEscaped(std::string s) {
    for (size_t p = s.find(' '); p != std::string::npos; p = s.find(' ', p + 3))
        s.replace(p, 1, "%20");
    return s;
}
// Every occurrence, so a companion's name is the page's name with each ".html" swapped.
std::string replaced(std::string s, const std::string& from, const std::string& to) {
    for (auto p = s.find(from); p != std::string::npos; p = s.find(from, p + to.size()))
        s.replace(p, from.size(), to);
    return s;
}
// Sends the browser's user agent back through the bridge the native view puts in every page.
constexpr const char* kUserAgentScript =
    "window.gamepack && window.gamepack.call('ua=' + navigator.userAgent);";
}  // namespace

void SampleWebView::start() {
    startRoutine(startView());
}

void SampleWebView::showStatus(const std::string& text) {
    if (!status) return;
    status->text = text;
    if (auto* anim = status->getComponent<gp::Animator>())
        if (!anim->triggers.empty()) anim->setTrigger(anim->triggers.front().name);
}

gp::Routine SampleWebView::startView() {
    gp::Ref<SampleWebView> self = this;
    gp::Engine& e = engine();
    auto& app = gp::AppServices::of(e);

    gp::GameObject* holder = e.createObject("WebViewObject");
    auto* view = holder->addComponent<WebViewObject>();
    webViewObject = view;
    bool available = view->IsWebViewAvailable();
    if (available) {
        view->Init(StringCallback{[self](const std::string& msg) {
                       gp::Log::info("CallFromJS[" + msg + "]");
                       if (self) self->showStatus(msg);
                   }},
                   false, "", StringCallback{[self](const std::string& msg) {
                       gp::Log::info("CallOnError[" + msg + "]");
                       if (self) self->showStatus(msg);
                   }},
                   StringCallback{}, StringCallback{[self](const std::string& msg) {
                       gp::Log::info("CallOnLoaded[" + msg + "]");
                       if (self && self->webViewObject)
                           self->webViewObject->EvaluateJS(kUserAgentScript);
                   }},
                   true, StringCallback{[](const std::string& msg) {
                       gp::Log::info("CallOnStarted[" + msg + "]");
                   }},
                   StringCallback{
                       [](const std::string& msg) { gp::Log::info("CallOnHooked[" + msg + "]"); }});
        int w = static_cast<int>(e.screenSize().x);
        view->SetMargins(-180, w / 5, -180, w / 5, false);
        view->SetVisibility(true);
    } else {
        gp::Log::info("Web view unavailable: the policy page opens in the system browser");
    }

    std::string address;
    if (Url.rfind("http", 0) == 0) {
        address = spacesEscaped(Url);
    } else {
        for (const char* ext : {".jpg", ".js", ".html"}) {
            std::string name = replaced(Url, ".html", ext);
            std::string src = app.assetFolder() + "/" + name;
            std::string dst = app.dataFolder() + "/" + name;
            std::vector<uint8_t> bytes;
            bool got = false;
            if (src.find("://") != std::string::npos) {
                auto req = app.request(src, {}, this);
                // The condition captures a plain pointer (req outlives the wait): GCC 12 destroys
                // a lambda made inside a co_await twice, so a captured shared_ptr would be freed
                // while still in use.
                gp::WebRequest* pending = req.get();
                co_await gp::waitUntil([pending] { return pending->done(); });
                if (!self) co_return;
                got = req->response().ok;
                if (got) bytes = req->response().body;
            } else {
                std::error_code ec;
                // The companions are optional; only the page itself must be there.
                if (!std::filesystem::exists(src, ec)) {
                    if (std::string(ext) == ".html")
                        gp::Log::error("Policy page file missing: " + src);
                    continue;
                }
                if (auto data = app.readFile(src)) {
                    bytes = std::move(*data);
                    got = true;
                }
            }
            if (got && !app.writeFile(dst, bytes)) got = false;
            if (std::string(ext) == ".html") {
                if (!got) {
                    gp::Log::error("Policy page not copied: " + src);
                    co_return;
                }
                address = dataFileAddress(e, name);
            }
        }
    }
    if (address.empty()) co_return;
    if (available) {
        if (webViewObject) webViewObject->LoadURL(address);
    } else {
        // The opener takes web pages and our own copy of the bundled page, nothing else.
        app.openUrl(address);
    }
}

void SampleWebView::DestoryWebView() {
    if (auto* o = engine().find("WebViewObject")) engine().destroy(o);
}

}  // namespace shell
