// The real WebKit helper under Xvfb: a page's own navigation leaves for the browser, the view
// stays.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/core/log.h"
#include "platform/host/headless.h"
#include "platform/services/app_services.h"
#include "platform/services/webview.h"
#include "platform/services/webview_scripted.h"
#include "shell/settings.h"
#include "shell/webview/sample_web_view.h"
#include "shell/webview/web_view_object.h"
#ifdef GP_HAVE_HTTPLIB
#include "tests/platform/services/local_server.h"
#endif

namespace fs = std::filesystem;

namespace {
constexpr const char* kXvfbRun = "/usr/bin/xvfb-run";

// Steps the game until `done`, the helper answering meanwhile; false if it never comes.
template <class F>
bool stepUntil(gp::HeadlessHost& host, F done) {
    for (int i = 0; i < 30000; ++i) {
        if (done()) return true;
        host.step();
        ::usleep(1000);
    }
    return done();
}
bool loggedStartingWith(const std::string& prefix) {
    for (const auto& line : gp::Log::lines())
        if (line.text.rfind(prefix, 0) == 0) return true;
    return false;
}
}  // namespace

TEST(WebViewHelper, APageLinkGoesToTheBrowserAndTheViewStaysOnThePolicyPage) {
#ifndef GP_HAVE_HTTPLIB
    GTEST_SKIP() << "cpp-httplib is not installed: no local test server";
#else
    std::string helper = std::string(GP_BINARY_DIR) + "/gamepack-webview";
    if (::access(kXvfbRun, X_OK) != 0)
        GTEST_SKIP() << "Xvfb is not installed (xvfb, xauth): the real web view cannot start";
    if (::access(helper.c_str(), X_OK) != 0) GTEST_SKIP() << "gamepack-webview was not built";

    gp::testing::LocalServer server;
    server.server.Get("/elsewhere", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("<p>elsewhere</p>", "text/html");
    });
    ASSERT_TRUE(server.start());
    std::string elsewhere = server.url("/elsewhere");

    fs::path root = fs::temp_directory_path() / ("gamepack-helper-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "assets");
    std::ofstream(root / "assets" / "policy.html")
        << "<html><body><a id=\"out\" href=\"" << elsewhere << "\">more</a></body></html>";
    // The helper runs on a display of its own.
    fs::path wrapper = root / "helper.sh";
    std::ofstream(wrapper) << "#!/bin/sh\nexec " << kXvfbRun << " -a -s '-screen 0 1280x1024x24' '"
                           << helper << "' \"$@\"\n";
    fs::permissions(wrapper, fs::perms::owner_all);
    ::setenv("GAMEPACK_WEBVIEW_HELPER", wrapper.c_str(), 1);
    bool setDisplay = !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY");
    if (setDisplay) ::setenv("DISPLAY", ":gp-none", 1);  // the helper gets its own

    {
        gp::HeadlessHost host;
        gp::useNativeWebView(host.engine());
        auto& app = gp::AppServices::of(host.engine());
        app.setAssetFolder((root / "assets").string());
        // A folder name the browser engine writes differently from the raw path.
        app.setDataFolder((root / "data \xC3\xA9#?").string());
        auto browser = std::make_shared<gp::RecordingBrowser>();
        app.setBrowser(browser);
        gp::SceneList scenes;
        scenes.add("policy",
                   [] { gp::createObject("PolicyView")->addComponent<shell::SampleWebView>(); });
        host.setScenes(scenes);
        host.load(0);
        std::string page = shell::policyPageAddress(host.engine());
        std::string loaded = "CallOnLoaded[" + page + "]";
        ASSERT_TRUE(stepUntil(host, [&] { return gp::Log::contains(loaded); }))
            << "the policy page never loaded";
        EXPECT_FALSE(loggedStartingWith("CallOnStarted[http"));

        auto* view = host.engine().find("WebViewObject")->getComponent<shell::WebViewObject>();
        view->EvaluateJS("document.getElementById('out').click();");
        ASSERT_TRUE(stepUntil(host, [&] { return !browser->opened.empty(); }))
            << "the link never reached the browser";
        EXPECT_EQ(browser->opened, std::vector<std::string>{elsewhere});
        EXPECT_TRUE(gp::Log::contains("CallOnStarted[" + elsewhere + "]"));

        // The scene started over with a fresh view on the policy page.
        ASSERT_TRUE(stepUntil(host, [&] { return gp::Log::count(loaded) >= 2; }));
        view = host.engine().find("WebViewObject")->getComponent<shell::WebViewObject>();
        view->EvaluateJS("window.gamepack.call('at=' + location.href);");
        ASSERT_TRUE(stepUntil(host, [&] { return loggedStartingWith("CallFromJS[at="); }));
        EXPECT_TRUE(gp::Log::contains("CallFromJS[at=" + page + "]"));
        EXPECT_EQ(server.requests.load(), 0) << "the foreign page was loaded in the view";
        EXPECT_EQ(browser->opened.size(), 1u);
    }
    if (setDisplay) ::unsetenv("DISPLAY");
    ::unsetenv("GAMEPACK_WEBVIEW_HELPER");
    fs::remove_all(root);
#endif
}
