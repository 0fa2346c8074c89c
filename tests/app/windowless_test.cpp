// Runs without a window stay without one: no browser, no web view window, and no invisible
// window when there is no display.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "app/host.h"
#include "platform/core/prefs.h"
#include "platform/media/ui.h"
#include "platform/services/app_services.h"
#include "platform/services/download.h"
#include "platform/services/webview.h"
#include "platform/store/store_sqlite.h"

namespace {

namespace fs = std::filesystem;

// Sets an environment variable for one scope and puts the old value back.
class EnvVar {
public:
    // A null value removes the variable for the scope. The name is kept as a pointer, not copied,
    // so it must outlive this object; the tests pass string literals.
    EnvVar(const char* name, const char* value) : name_(name) {
        // Copied before the change, since setenv may invalidate what getenv returned.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~EnvVar() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    const char* name_;
    // Empty when the variable was not set at all, which the destructor keeps apart from one set to
    // an empty string.
    std::optional<std::string> old_;
};

// A scratch folder for one test. The process id and the test's name are part of the path, so tests
// running at the same time do not share it, and leftovers are cleared before use.
struct Folder {
    fs::path path = fs::temp_directory_path() /
                    ("gp_windowless_" + std::to_string(::getpid()) + "_" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    Folder() {
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~Folder() { fs::remove_all(path); }
    // A program that only leaves a mark that it ran.
    std::string marker(const std::string& name) const {
        fs::path p = path / name;
        // The script touches its own name plus ".ran", so "xdg-open" leaves "xdg-open.ran", which
        // ran() looks for. The temporary stream closes the file before it is made executable; a
        // file still open for writing could not be run.
        std::ofstream(p) << "#!/bin/sh\ntouch '" << (path / (name + ".ran")).string() << "'\n";
        fs::permissions(p, fs::perms::owner_all);
        return p.string();
    }
    bool ran(const std::string& name) const { return fs::exists(path / (name + ".ran")); }
};

// Runs the game's main in this process and returns its exit code. args is taken by value, so the
// pointers in argv stay valid and writable for the whole call. Standard output is dropped; error
// text is handed back only on request.
int runWith(std::vector<std::string> args, gp::SceneList scenes, std::string* errText = nullptr) {
    std::vector<char*> argv{const_cast<char*>("gamepack")};
    for (auto& a : args) argv.push_back(a.data());
    std::ostringstream out, err;
    int code =
        gp::app::runMain(static_cast<int>(argv.size()), argv.data(), std::move(scenes), out, err);
    if (errText) *errText = err.str();
    return code;
}

}  // namespace

TEST(Windowless, HeadlessAndScreenshotRunsOpenNoBrowserAndStartNoWebView) {
    Folder f;
    f.marker("xdg-open");
    std::string helper = f.marker("webview-helper");
    // The folder comes first, so a search for xdg-open finds the marker. The system folders stay
    // in the path because the script needs touch.
    EnvVar path("PATH", (f.path.string() + ":/usr/bin:/bin").c_str());
    // A display name is set, so the test cannot pass merely because DISPLAY is missing.
    EnvVar display("DISPLAY", ":99");
    EnvVar helperVar("GAMEPACK_WEBVIEW_HELPER", helper.c_str());

    gp::SceneList scenes;
    scenes.add("opens", [] {
        auto& engine = gp::Engine::current();
        gp::AppServices::of(engine).browser()->open("https://example.org/");
        // Both the service and the view it creates may be null; a run that offers neither meets
        // the test as well.
        if (auto* views = engine.service<gp::WebViewPlatform>())
            if (auto view = views->create()) {
                view->Init("nobody", false, "");
                view->LoadURL("https://example.org/");
            }
    });
    std::string data = (f.path / "data").string();
    // Two ways of running without a window, checked with the same scene: headless, and a
    // screenshot run without that flag.
    EXPECT_EQ(runWith({"--headless", "--frames", "3", "--data-dir", data}, scenes), 0);
    EXPECT_EQ(runWith({"--frames", "2", "--data-dir", data, "--screenshot",
                       (f.path / "shot.png").string()},
                      scenes),
              0);
    ::usleep(200 * 1000);  // a started child would have left its mark by now
    EXPECT_FALSE(f.ran("xdg-open")) << "a run without a window opened the browser";
    EXPECT_FALSE(f.ran("webview-helper")) << "a run without a window started the web view";
}

TEST(Windowless, AWindowWithNoDisplayIsRefusedUnlessTheDriverIsAskedFor) {
    // A driver that shows nothing passes only when it was named. The request is read as a list of
    // whole names: "x11,offscreen" allows offscreen, "offscreenx" does not. Having no driver at
    // all is refused.
    struct Case {
        const char* current;
        const char* requested;
        bool allowed;
    } cases[] = {
        {"x11", nullptr, true},
        {"wayland", nullptr, true},
        {"offscreen", nullptr, false},
        {"dummy", nullptr, false},
        {"dummy", "dummy", true},
        {"offscreen", "x11,offscreen", true},
        {"offscreen", "offscreenx", false},
        {nullptr, nullptr, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(gp::app::windowDriverAllowed(c.current, c.requested), c.allowed)
            << (c.current ? c.current : "none") << " / " << (c.requested ? c.requested : "unset");

    // The real thing: no display and no driver asked for.
    EnvVar display("DISPLAY", nullptr);
    EnvVar wayland("WAYLAND_DISPLAY", nullptr);
    // Removed for this scope as well, since a value set by the machine running the tests would
    // count as asking for a driver.
    EnvVar driver("SDL_VIDEODRIVER", nullptr);
    Folder f;
    gp::SceneList scenes;
    scenes.add("any", [] {});
    std::string err;
    EXPECT_EQ(runWith({"--frames", "2", "--data-dir", f.path.string()}, scenes, &err), 1);
    // The whole text is compared, so any further line on the error stream fails the test too.
    EXPECT_EQ(err, "gamepack: no display (set DISPLAY, or use --headless)\n");
}

TEST(Windowless, AShippedPictureLandsOnTheSameEarlyFrameEveryRun) {
    // Headless frames take no real time; the picture read on the worker must still be in by
    // the frame after the request, run after run.
    gp::SceneList scenes;
    scenes.add("picture", [] {
        auto* o = gp::createObject("picture");
        o->addComponent<gp::UiRect>();
        gp::PictureDef def;
        def.url = gp::pictureUrl("words_01.png");
        def.target = o->addComponent<gp::Image>();
        // Leaves the frame number in the preferences, where the test can read it after the run has
        // ended and its engine is gone.
        def.onLoaded = [] { gp::Prefs::setInt("loadedAt", gp::Engine::current().frameCount()); };
        gp::downloadPicture(def);
    });
    Folder f;
    for (int run = 0; run < 5; ++run) {
        // Each run gets a folder of its own, data0 to data4, so a value stored by an earlier run
        // cannot satisfy a later one.
        std::string data = (f.path / ("data" + std::to_string(run))).string();
        ASSERT_EQ(runWith({"--headless", "--offline", "--frames", "3", "--data-dir", data}, scenes),
                  0);
        auto store = gp::openSqliteStore(gp::storePath(data));
        // 0 means that nothing was stored; a picture that came in leaves a frame from 1 to 3, the
        // length of the run.
        EXPECT_GT(store->getInt("loadedAt"), 0) << "run " << run << ": the picture never came";
        EXPECT_LE(store->getInt("loadedAt"), 3) << "run " << run;
    }
}
