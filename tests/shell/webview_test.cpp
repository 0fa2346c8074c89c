// The web view wrapper: plugin calls, the keyboard margin rule, resume hiding, destruction.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "fixture.h"
#include "shell/webview/sample_web_view.h"
#include "shell/webview/web_view_object.h"

using namespace shelltest;

namespace {

// Drives the wrapper component on a headless host and checks the calls that a recording plugin
// notes down as text. A test acts on the view, or sends a call-back through the recorder, then
// compares the recorded strings, with their order wherever the whole list is compared. The plugin
// exists only after Init, so the helper struct here creates the component inside the host's run,
// calls Init and only then fetches the plugin. The policy page test goes further: it sets up an
// asset folder or scripted web answers, steps the host, and checks both the copied files and the
// address loaded.
struct Wrapper {
    gp::HeadlessHost host;
    shell::WebViewObject* view = nullptr;
    gp::RecordingWebView* plugin = nullptr;
    Wrapper() {
        host.run([this] {
            view = gp::createObject("WebViewObject")->addComponent<shell::WebViewObject>();
        });
        view->Init();
        plugin = webviews(host).last();
    }
    std::vector<std::string> margins() const { return plugin->callsStartingWith("SetMargins"); }
};

}  // namespace

// The first half makes each call with no plugin behind it and expects defaults; the second half
// repeats some calls after Init, to show that only real content is passed on.
TEST(WebViewObject, DoesNothingBeforeInitAndNamesItsObjectToThePlugin) {
    gp::HeadlessHost host;
    shell::WebViewObject* view = nullptr;
    host.run(
        [&] { view = gp::createObject("WebViewObject")->addComponent<shell::WebViewObject>(); });
    view->SetVisibility(true);
    view->SetMargins(10, 20, 30, 40);
    view->SetScrollBounceEnabled(false);
    view->LoadURL("https://example.com/");
    EXPECT_FALSE(view->GetVisibility());
    EXPECT_EQ(view->mMarginLeft, 0) << "nothing is stored before the view exists";
    EXPECT_EQ(view->mMarginBottom, 0);
    // The earlier request to switch bouncing off was dropped, so the getter still gives its
    // default of true.
    EXPECT_TRUE(view->GetScrollBounceEnabled());
    EXPECT_FALSE(view->SetURLPattern("a", "b", "c"));
    EXPECT_EQ(view->GetCookies("x"), "");
    EXPECT_EQ(view->Progress(), 0);
    // No native view has been made up to this point, which shows that adding the component is not
    // enough.
    EXPECT_TRUE(webviews(host).views.empty());

    view->Init();
    auto* plugin = webviews(host).last();
    ASSERT_NE(plugin, nullptr);
    view->LoadURL("");
    view->LoadHTML("", "");
    view->LoadHTML("<p>hi</p>", "");
    // The list is compared whole, so it also shows that the empty address and the empty page sent
    // nothing, and that none of the calls made before Init were kept and replayed.
    EXPECT_EQ(plugin->calls,
              (std::vector<std::string>{"Init(WebViewObject,false,)", "LoadHTML(<p>hi</p>,)"}));
}

TEST(WebViewObject, KeyboardRuleResendsMarginsOnAChangeAndWhileItStaysVisible) {
    Wrapper w;
    w.plugin->rootHeight = 1920;
    w.plugin->visibleHeight = 1200;  // a 720 pixel keyboard
    // The bottom margin of 216 is smaller than the keyboard's 1920 - 1200 = 720 pixels, so a shown
    // keyboard must raise it to 720. The other three margins, negative ones included, must come
    // through unchanged.
    w.view->SetMargins(-180, 216, -180, 216);
    struct Step {
        const char* arg;
        const char* resent;  // nullptr: nothing sent
    };
    // The steps depend on their order, because each is judged against the state left by the one
    // before. "TRUE" resends 216 since it counts as a change from shown to hidden; the "false"
    // after it changes nothing.
    const Step steps[] = {
        {"false", nullptr},                         // same as before: nothing
        {"true", "SetMargins(-180,216,-180,720)"},  // shown: bottom lifted over the keyboard
        {"true", "SetMargins(-180,216,-180,720)"},  // still shown: sent again
        {"TRUE", "SetMargins(-180,216,-180,216)"},  // only exactly "true" counts as shown
        {"false", nullptr},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.arg);
        // Counting before and after tells a repeated send from none, which the last string alone
        // could not, since steps two and three send equal text.
        size_t before = w.margins().size();
        ASSERT_TRUE(webviews(w.host).send(w.host.engine(), "SetKeyboardVisible", s.arg));
        auto after = w.margins();
        if (!s.resent) {
            EXPECT_EQ(after.size(), before);
        } else {
            ASSERT_EQ(after.size(), before + 1);
            EXPECT_EQ(after.back(), s.resent);
        }
    }
}

TEST(WebViewObject, MarginsFromACentreAndScaleAndRelativeOnesOnTheSameResolution) {
    Wrapper w;
    w.view->SetCenterPositionWithScale({0, 0}, {540, 960});
    w.view->SetMargins(10, 20, 30, 40, true);
    // The first entry is a centred 540 by 960 box on a 1080 by 1920 screen: (1080 - 540) / 2 = 270
    // at the sides and (1920 - 960) / 2 = 480 above and below. The relative margins come out
    // unscaled.
    EXPECT_EQ(w.margins(),
              (std::vector<std::string>{"SetMargins(270,480,270,480)", "SetMargins(10,20,30,40)"}));
    EXPECT_EQ(w.view->mMarginLeft, 10);
    EXPECT_EQ(w.view->mMarginBottom, 40);
}

TEST(WebViewObject, ResumeHidesTheViewAndRestoresItHalfASecondLater) {
    Wrapper w;
    w.view->SetVisibility(true);
    // Dropping the calls made so far lets the next comparison cover the pause and resume alone.
    w.plugin->calls.clear();
    w.view->onApplicationPause(true);
    w.view->onApplicationPause(false);
    // The view is hidden before the plugin hears of the resume, and it is not shown again in the
    // same step.
    EXPECT_EQ(w.plugin->calls,
              (std::vector<std::string>{"OnApplicationPause(true)", "SetVisibility(false)",
                                        "OnApplicationPause(false)"}));
    // After 0.4 seconds the only visibility call is still the hiding one; the further 0.2 makes
    // 0.6 and passes the half second.
    w.host.stepSeconds(0.4);
    EXPECT_EQ(w.plugin->callsStartingWith("SetVisibility").size(), 1u);
    w.host.stepSeconds(0.2);
    EXPECT_EQ(w.plugin->calls.back(), "SetVisibility(true)");
    // Zero means that no resume is pending, so the restore has finished and will not run again.
    EXPECT_EQ(w.view->mResumedTimestamp, 0);
    EXPECT_TRUE(w.view->GetVisibility());
}

TEST(WebViewObject, DestroyingItDestroysTheNativeViewAndUnknownCallsAreRefused) {
    Wrapper w;
    // The send reports false for a name that is not among the accepted call-backs.
    EXPECT_FALSE(webviews(w.host).send(w.host.engine(), "RunAnything", "x"));
    w.host.engine().destroy(w.view->gameObject());
    // The checks come after a host step, which gives the destruction time to reach the plugin.
    w.host.step();
    EXPECT_TRUE(w.plugin->destroyed);
    EXPECT_EQ(w.plugin->calls.back(), "Destroy()");
    // CallFromJS is an accepted name, so the refusal here comes from the view being gone.
    EXPECT_FALSE(webviews(w.host).send(w.host.engine(), "CallFromJS", "late"));
}

namespace {
// Reads in binary so the bytes compare exactly; a file that cannot be opened gives an empty
// string, which fails the comparison with "body of ...".
std::string readAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}
}  // namespace

TEST(PolicyPage, CopiesThePageWithItsCompanionsToTheDataFolderThenLoadsItsFileAddress) {
    struct Case {
        const char* what;
        std::string url;
        bool packaged;                    // the assets are fetched by address, not read
        std::vector<std::string> assets;  // files present among the assets (and copied)
        std::vector<std::string> absent;  // packaged only: addresses that answer with an error
        std::string loads;                // the address loaded ("" for none); {data} is the folder
        std::string logged;               // an error line expected; {assets} is the folder
    };
    // Companions share the page's name with .html swapped for another ending, so a.html.html goes
    // with a.js.js. A missing companion does not stop the load, but a missing page does, and the
    // companions that were found are still copied.
    const Case cases[] = {
        {"page with a space and one companion",
         "my page.html",
         false,
         {"my page.html", "my page.js"},
         {},
         "file://{data}/my%20page.html",
         ""},
        {"all companions fetched from the package",
         "p.html",
         true,
         {"p.jpg", "p.js", "p.html"},
         {},
         "file://{data}/p.html",
         ""},
        {"every .html of the name is swapped",
         "a.html.html",
         false,
         {"a.js.js", "a.html.html"},
         {},
         "file://{data}/a.html.html",
         ""},
        {"a missing page file",
         "gone.html",
         false,
         {"gone.js"},
         {},
         "",
         "Policy page file missing: {assets}/gone.html"},
        {"a page that cannot be fetched",
         "gone.html",
         true,
         {"gone.jpg"},
         {"gone.js", "gone.html"},
         "",
         "Policy page not copied: {assets}/gone.html"},
        {"a web address, spaces escaped",
         "https://example.com/a b.html",
         false,
         {},
         {},
         "https://example.com/a%20b.html",
         ""},
    };
    auto root =
        std::filesystem::temp_directory_path() / ("gamepack-page-" + std::to_string(::getpid()));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty folder, since files left by an earlier one would upset
        // the count below.
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "assets");
        gp::HeadlessHost host;
        auto& app = gp::AppServices::of(host.engine());
        std::string assets =
            c.packaged ? "https://pack.example/assets" : (root / "assets").string();
        std::string data = (root / "data").string();
        // Both folders and the scripted answers are in place before the component is created, as
        // it uses them once the host steps.
        app.setAssetFolder(assets);
        app.setDataFolder(data);
        auto* web = dynamic_cast<gp::ScriptedWebBackend*>(app.webBackend());
        ASSERT_NE(web, nullptr);
        for (const auto& name : c.assets) {
            if (c.packaged)
                web->respond(assets + "/" + name, "body of " + name);
            else
                std::ofstream(root / "assets" / name) << "body of " << name;
        }
        for (const auto& name : c.absent) web->fail(assets + "/" + name, "404");
        host.run([&] {
            gp::createObject("PolicyView")->addComponent<shell::SampleWebView>()->Url = c.url;
        });
        host.step(10);
        auto* view = webviews(host).last();
        ASSERT_NE(view, nullptr);
        auto fill = [&](std::string s) {
            for (auto [key, value] : {std::pair{std::string("{data}"), data}, {"{assets}", assets}})
                if (auto p = s.find(key); p != std::string::npos) s.replace(p, key.size(), value);
            return s;
        };
        EXPECT_EQ(view->callsStartingWith("LoadURL"),
                  c.loads.empty() ? std::vector<std::string>{}
                                  : std::vector<std::string>{"LoadURL(" + fill(c.loads) + ")"});
        for (const auto& name : c.assets)
            EXPECT_EQ(readAll(root / "data" / name), "body of " + name) << name;
        // Counting the regular files catches extra copies that the loop by name would miss. The
        // folder may not exist when nothing was copied, and the count then stays 0.
        size_t files = 0;
        if (std::filesystem::exists(root / "data"))
            for (auto& e : std::filesystem::directory_iterator(root / "data"))
                files += e.is_regular_file();
        EXPECT_EQ(files, c.assets.size());
        if (!c.logged.empty()) {
            EXPECT_TRUE(gp::Log::contains(fill(c.logged))) << fill(c.logged);
        }
    }
    std::filesystem::remove_all(root);
}
