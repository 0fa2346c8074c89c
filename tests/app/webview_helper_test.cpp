// The real WebKit helper on a virtual display, tapped as a player would tap it: a tap on a link
// leaves for the browser once and the view stays; what the page starts by itself goes nowhere.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/host/headless.h"
#include "platform/services/app_services.h"
#include "platform/services/webview.h"
#include "platform/services/webview_scripted.h"
#include "shell/settings.h"
#include "shell/webview/sample_web_view.h"
#include "shell/webview/web_view_object.h"
#include "tests/app/virtual_display.h"
#ifdef GP_HAVE_HTTPLIB
#include "tests/platform/services/local_server.h"
#endif

namespace fs = std::filesystem;

#if defined(GP_HAVE_HTTPLIB) && defined(GP_HAVE_XTEST)
namespace {

// Steps the game until `done`, the helper answering meanwhile; false if it never comes.
template <class F>
bool stepUntil(gp::HeadlessHost& host, F done) {
    // The condition is tested before each step, so one that already holds costs no frame. With a
    // sleep of 1 ms per round, giving up takes at least 30 seconds of real time, which the helper
    // needs because it runs as a separate process.
    for (int i = 0; i < 30000; ++i) {
        if (done()) return true;
        host.step();
        ::usleep(1000);
    }
    // The last step may have been the one that made the condition true.
    return done();
}
// rfind with position 0 can match only at the start of the line, so a prefix that turns up later
// in a message does not count.
bool loggedStartingWith(const std::string& prefix) {
    for (const auto& line : gp::Log::lines())
        if (line.text.rfind(prefix, 0) == 0) return true;
    return false;
}

// Gives each test a virtual display, a local web server and a folder of its own, then runs a game
// host in this process whose web view is the real helper. Tests watch three things: the log lines
// of the view, the pages handed to the recording browser and the requests that reached the server.
class WebViewHelper : public ::testing::Test {
protected:
    void SetUp() override {
        helper = std::string(GP_BINARY_DIR) + "/gamepack-webview";
        // A skip or a failed assertion leaves SetUp at once, but TearDown still runs, so it has to
        // cope with members that were not set yet.
        if (::access("/usr/bin/Xvfb", X_OK) != 0)
            GTEST_SKIP() << "Xvfb is not installed: the real web view cannot start";
        if (::access(helper.c_str(), X_OK) != 0) GTEST_SKIP() << "gamepack-webview was not built";
        ASSERT_TRUE(display.start()) << "no virtual display";
        ASSERT_TRUE(server.start());
        for (const char* path : {"/elsewhere", "/a", "/b", "/c", "/d", "/e", "/f", "/g", "/h"})
            server.server.Get(path, [](const httplib::Request&, httplib::Response& res) {
                // The routes answer with a real page, so a navigation that slipped through could
                // complete and not merely fail to connect.
                res.set_content("<p>elsewhere</p>", "text/html");
            });
        root = fs::temp_directory_path() /
               ("gamepack-helper-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root / "assets");
        const char* was = std::getenv("DISPLAY");
        // Copied into a string because the setenv below may invalidate the pointer that getenv
        // returned.
        oldDisplay = was ? std::optional<std::string>(was) : std::nullopt;
        ::setenv("DISPLAY", display.name().c_str(), 1);
        ::setenv("GAMEPACK_WEBVIEW_HELPER", helper.c_str(), 1);
        // The tests count load lines from here on, so lines left by an earlier test must go.
        gp::Log::clear();
    }
    void TearDown() override {
        // The host goes first, while the display, the environment and the folder it works with are
        // still there.
        host.reset();
        if (oldDisplay)
            ::setenv("DISPLAY", oldDisplay->c_str(), 1);
        else
            ::unsetenv("DISPLAY");
        ::unsetenv("GAMEPACK_WEBVIEW_HELPER");
        std::error_code ec;
        // The path is still empty when SetUp stopped early. With the error code a failed removal
        // does not throw.
        if (!root.empty()) fs::remove_all(root, ec);
    }

    // Shows `html` as the policy page in the real helper; false if it never loads.
    bool openPolicyPage(const std::string& html) {
        // The stream is a temporary, so the file is written out and closed before the host starts.
        std::ofstream(root / "assets" / "policy.html") << html;
        host.emplace();
        gp::useNativeWebView(host->engine());
        auto& app = gp::AppServices::of(host->engine());
        app.setAssetFolder((root / "assets").string());
        // A folder name the browser engine writes differently from the raw path.
        app.setDataFolder((root / "data \xC3\xA9#?").string());
        // Links that leave the view end up in browser->opened, which the tests read; no real
        // browser is started.
        app.setBrowser(browser);
        gp::SceneList scenes;
        scenes.add("policy",
                   [] { gp::createObject("PolicyView")->addComponent<shell::SampleWebView>(); });
        host->setScenes(scenes);
        host->load(0);
        // Asked for once the folders are set. The tests compare location.href with it, and count
        // the `loaded` line to see how often the view was started.
        page = shell::policyPageAddress(host->engine());
        loaded = "CallOnLoaded[" + page + "]";
        return stepUntil(*host, [&] { return gp::Log::contains(loaded); });
    }
    // Looked up by name on each call, because a tap restarts the scene and replaces the object; a
    // pointer kept from before would dangle. Null while the scene has no such object.
    shell::WebViewObject* view() {
        gp::GameObject* o = host->engine().find("WebViewObject");
        return o ? o->getComponent<shell::WebViewObject>() : nullptr;
    }
    // A question to the page through the helper; its answer, which comes after every message
    // the helper sent before it.
    std::string ask(const std::string& expression) {
        // Static, so tags stay unique across the tests of this process and an old answer cannot be
        // taken for a new one. The "=" at the end keeps answer1 from matching answer10.
        static int asked = 0;
        if (!view()) return {};
        const std::string tag = "answer" + std::to_string(++asked) + "=";
        view()->EvaluateJS("window.gamepack.call('" + tag + "' + (" + expression + "));");
        // An empty string stands for no answer in time.
        if (!stepUntil(*host, [&] { return loggedStartingWith("CallFromJS[" + tag); })) return {};
        for (const auto& line : gp::Log::lines())
            if (line.text.rfind("CallFromJS[" + tag, 0) == 0)
                return line.text.substr(11 + tag.size(), line.text.size() - 12 - tag.size());
        return {};
    }
    // Tries again while no window is shown and stops at the first tap that was sent, so one call
    // makes one click.
    bool tap() {
        return stepUntil(*host, [&] { return display.tapTheLargestWindow(); });
    }

    // Declared first and therefore destroyed last, so the X server outlives the other members.
    apptest::VirtualDisplay display;
    gp::testing::LocalServer server;
    std::string helper;
    fs::path root;
    std::optional<std::string> oldDisplay;
    std::optional<gp::HeadlessHost> host;
    std::shared_ptr<gp::RecordingBrowser> browser = std::make_shared<gp::RecordingBrowser>();
    std::string page, loaded;
};

// A link over the whole page.
std::string fullPageLink(const std::string& href, const std::string& onclick = "") {
    // The link covers the window from edge to edge, so a tap in its middle hits it whatever the
    // window's size. href and onclick go in unescaped between double quotes, so scripts passed
    // here must use single quotes. The empty form is there for a handler to submit.
    return "<html><body style=\"margin:0\"><a id=\"out\" href=\"" + href + "\" onclick=\"" +
           onclick +
           "\" style=\"position:fixed;left:0;top:0;right:0;bottom:0;display:block\">more</a>"
           "<form id=\"f\" method=\"get\"></form></body></html>";
}

TEST_F(WebViewHelper, ATapOnALinkOpensTheBrowserOnceAndTheViewStaysOnThePolicyPage) {
    const std::string elsewhere = server.url("/elsewhere");
    // The tap's own handler starts three more navigations: the tap still opens one page.
    const std::string onclick = "location.href='" + server.url("/a") + "'; window.open('" +
                                server.url("/b") + "'); var f=document.getElementById('f'); " +
                                "f.action='" + server.url("/c") + "'; f.submit();";
    ASSERT_TRUE(openPolicyPage(fullPageLink(elsewhere, onclick))) << "the policy page never loaded";
    EXPECT_FALSE(loggedStartingWith("CallOnStarted[http"));
    // Any one of the four may be the page that opens; the test only demands that it is one of
    // them. Submitting a form by GET with no fields appends a bare "?" to its action, hence "/c?".
    const std::set<std::string> started = {elsewhere, server.url("/a"), server.url("/b"),
                                           server.url("/c") + "?"};

    // The second round checks that the restarted view reacts to a tap just as the first one did.
    // The first load is counted too, so the log must hold 2 load lines after one tap and 3 after
    // two.
    for (size_t taps = 1; taps <= 2; ++taps) {
        SCOPED_TRACE(taps);
        ASSERT_TRUE(tap()) << "the view never showed";
        ASSERT_TRUE(stepUntil(*host, [&] { return browser->opened.size() >= taps; }))
            << "the tap never reached the browser";
        // The scene started over with a fresh view on the policy page.
        ASSERT_TRUE(stepUntil(
            *host, [&] { return static_cast<size_t>(gp::Log::count(loaded)) >= taps + 1; }));
        // This must come before the count below: once the answer is back, messages the helper sent
        // earlier have been handled, so a second page opened by the same tap would already be
        // recorded.
        EXPECT_EQ(ask("location.href"), page);
        EXPECT_EQ(browser->opened.size(), taps) << "one tap, one page in the browser";
        EXPECT_EQ(started.count(browser->opened.back()), 1u) << browser->opened.back();
    }
    // The recording browser fetches nothing, so any request would have come from the view.
    EXPECT_EQ(server.requests.load(), 0) << "a foreign page was loaded in the view";
}

// The page tries a timed refresh, a frame, and eight scripted steps 100 ms apart, with no tap from
// outside. The ninth tick reports the total, after roughly 0.9 seconds and so well after the
// refresh due at 0.2.
TEST_F(WebViewHelper, APagesOwnNavigationsNeitherReachTheBrowserNorRestartTheView) {
    auto u = [&](const char* path) { return server.url(path); };
    const std::string html =
        std::string("<html><head><meta http-equiv=\"refresh\" content=\"0.2;url=") + u("/a") +
        "\"></head><body>"
        "<form id=\"f\" action=\"" +
        u("/b") +
        "\" method=\"get\"></form>"
        "<a id=\"l\" href=\"" +
        u("/c") +
        "\">link</a>"
        "<a id=\"d\" href=\"" +
        u("/d") +
        "\" download>file</a>"
        "<a id=\"n\" href=\"" +
        u("/e") +
        "\" target=\"_blank\">new</a>"
        "<iframe src=\"" +
        u("/f") +
        "\"></iframe>"
        "<script>"
        "var steps = ["
        "  function () { location.href = '" +
        u("/g") +
        "'; },"
        "  function () { document.getElementById('f').submit(); },"
        "  function () { document.getElementById('l').click(); },"
        "  function () { document.getElementById('d').click(); },"
        "  function () { document.getElementById('n').click(); },"
        "  function () { window.open('" +
        u("/h") +
        "'); },"
        "  function () { location.hash = 'one'; },"
        "  function () { location.hash = 'two'; }"
        "];"
        "var n = 0;"
        "var timer = setInterval(function () {"
        "  if (n < steps.length) { steps[n++](); return; }"
        "  clearInterval(timer);"
        "  window.gamepack.call('tried all ' + n);"
        "}, 100);"
        "</script></body></html>";
    ASSERT_TRUE(openPolicyPage(html)) << "the policy page never loaded";
    // The message also shows that the page survived its own attempts: had one replaced it, the
    // timer would have gone with it.
    ASSERT_TRUE(stepUntil(*host, [&] { return gp::Log::contains("CallFromJS[tried all 8]"); }))
        << "the page's script never ran to its end";
    // The last step leaves "#two" on the address, so the part after "#" is cut off before
    // comparing.
    EXPECT_EQ(ask("location.href.split('#')[0]"), page);
    EXPECT_TRUE(browser->opened.empty()) << browser->opened.front();
    EXPECT_EQ(gp::Log::count(loaded), 1) << "the view was started over";
    EXPECT_FALSE(loggedStartingWith("CallOnStarted[http"));
    EXPECT_EQ(server.requests.load(), 0) << "a foreign page was loaded in the view or a frame";
}

TEST_F(WebViewHelper, ATapOnAnAnchorOfThePageScrollsInPlace) {
    // The spacer of 6000 pixels is far taller than the virtual screen of 1024, so reaching the end
    // needs a real scroll.
    const std::string html =
        "<html><body style=\"margin:0\">"
        "<a id=\"jump\" href=\"#end\" style=\"position:fixed;left:0;top:0;right:0;bottom:0;"
        "display:block\">down</a><div style=\"height:6000px\"></div><p id=\"end\">end</p>"
        "</body></html>";
    ASSERT_TRUE(openPolicyPage(html)) << "the policy page never loaded";
    EXPECT_EQ(ask("window.scrollY"), "0");
    ASSERT_TRUE(tap()) << "the view never showed";
    std::string hash;
    // The tap reaches the page through the X server and the helper, so the first answers may still
    // show an empty hash.
    for (int i = 0; i < 200 && hash != "#end"; ++i) hash = ask("location.hash");
    ASSERT_EQ(hash, "#end") << "the anchor was never reached";
    EXPECT_NE(ask("window.scrollY"), "0");
    EXPECT_TRUE(browser->opened.empty());
    EXPECT_EQ(gp::Log::count(loaded), 1) << "the view was started over";
}

}  // namespace
#else
// Takes the place of the real tests when a library is absent, so the run reports a skip and not
// silence.
TEST(WebViewHelper, NeedsALocalServerAndXTest) {
    GTEST_SKIP() << "cpp-httplib or the XTest library is not installed";
}
#endif
