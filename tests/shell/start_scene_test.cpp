// The start scene: terms consent and its persistence, the intro gate, the policy page and keys.
#include <gtest/gtest.h>

#include <filesystem>

#include "ads/ad_manager.h"
#include "content/game_table.h"
#include "fixture.h"
#include "platform/core/prefs.h"
#include "platform/core/store.h"
#include "platform/media/ui.h"
#include "platform/services/app_services.h"
#include "platform/services/webview_scripted.h"
#include "platform/store/store_sqlite.h"
#include "shell/settings.h"
#include "shell/webview/web_view_object.h"

using namespace shelltest;

namespace {

// Loads the first scene of the game in its own host. The constructor loads but makes no step, so a
// test can still swap services or change the frame time before the first frame runs.
struct StartScene {
    gp::HeadlessHost host;
    // The store is borrowed and has to outlive its use by the engine. With null the host's own
    // store stays in use.
    explicit StartScene(gp::Store* store = nullptr, bool termsAccepted = false) {
        // Comes before the terms are written, so they land in the given store, and before the
        // load, so the scene sees both from its first frame.
        if (store) host.engine().setStore(store);
        if (termsAccepted) host.engine().store().setInt("terms", 1);
        host.setScenes(content::gamepackScenes());
        host.load(0);
    }
    // The tests use this for visibility: find() passes over inactive objects, so a hidden panel
    // counts as not shown. It says nothing about whether the object is covered by another.
    bool shown(const char* name) { return host.engine().find(name) != nullptr; }
};

// Returns an empty folder for one test. The process id in the name keeps test programs running at
// the same time apart, and removing the folder first clears what an earlier process with the same
// id may have left.
std::string tempDir(const char* name) {
    auto dir = std::filesystem::temp_directory_path() /
               ("gamepack-shell-" + std::string(name) + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

}  // namespace

TEST(StartScene, FreshRunWritesOnlyThePacingCounter) {
    StartScene s;
    s.host.step(3);
    struct Key {
        const char* key;
        int value;
    };
    // The first row names Key so that the type of the list can be deduced; the plain braces after
    // it then convert to Key.
    for (Key k : {Key{"iicount", 1},
                  {"terms", 0},
                  {"adcount", 0},
                  {"showad", 0},
                  {"showbigad", 0},
                  {"am", 0},
                  {"lvlcomplete", 0}})
        EXPECT_EQ(gp::Prefs::getInt(k.key), k.value) << k.key;
    // getInt gives 0 for a missing key as well, so the table above cannot tell "stored as 0" from
    // "not stored". This line can.
    EXPECT_FALSE(gp::Prefs::hasKey("terms"));
    EXPECT_EQ(gp::Prefs::getString("file"), "");
}

// Accepts the terms with one store object, closes it, and opens a second one on the same path.
// What the second one reads can only have come from the file.
TEST(StartScene, TermsNeedTheBoxAndAreRememberedAcrossAStoreRestart) {
    std::string path = gp::storePath(tempDir("terms"));
    {
        auto store = gp::openSqliteStore(path);
        // Declared after the store, so it is destroyed before it.
        StartScene s(store.get());
        s.host.step();
        ASSERT_TRUE(s.shown("TermsPanel"));
        tapOn(s.host, "PlayButton");
        EXPECT_TRUE(s.shown("Warning")) << "play without the box warns";
        EXPECT_TRUE(s.shown("TermsPanel"));
        EXPECT_EQ(store->getInt("terms"), 0);

        tapOn(s.host, "TermsToggle");
        tapOn(s.host, "PlayButton");
        EXPECT_FALSE(s.shown("TermsPanel"));
        EXPECT_EQ(store->getInt("terms"), 1);
        // Detaches the engine while the store is still open, so the host no longer refers to it
        // when both are destroyed at the end of the block.
        s.host.engine().setStore(nullptr);
    }
    auto store = gp::openSqliteStore(path);
    EXPECT_EQ(store->getInt("terms"), 1);
    StartScene again(store.get());
    // Hidden before the first frame is drawn: the starts run in the first step.
    again.host.step();
    EXPECT_FALSE(again.shown("TermsPanel"));
    again.host.engine().setStore(nullptr);
}

TEST(StartScene, TermsWithoutAWebViewGoToTheBrowserAndShowTheAddressToCopy) {
    StartScene s;
    auto& b = browser(s.host);
    // Set before the first step, so the scene finds no web view from its first frame on.
    webviews(s.host).available = false;
    s.host.step();
    EXPECT_FALSE(s.shown("TermsPage"));
    tapOn(s.host, "TermsButton");
    s.host.step();
    // An ASSERT, because the next line indexes the list and must not run if it is empty.
    ASSERT_EQ(b.opened.size(), 1u);
    EXPECT_EQ(b.opened[0], shell::termsPageAddress);
    // A desktop with no link handler opens nothing: the address is on screen all the same.
    ASSERT_TRUE(s.shown("TermsPage"));
    EXPECT_EQ(find(s.host, "Address")->getComponent<gp::Text>()->text, shell::termsPageAddress);
    EXPECT_EQ(webviews(s.host).views.size(), 0u);
    tapOn(s.host, "CopyAddress");
    EXPECT_EQ(gp::AppServices::of(s.host.engine()).clipboardText(), shell::termsPageAddress);
    // rfind with position 0 can match at the very start only, so a result of 0 means that the note
    // begins with "Copied".
    EXPECT_EQ(find(s.host, "Note")->getComponent<gp::Text>()->text.rfind("Copied", 0), 0u);
    tapOn(s.host, "CloseTerms");
    EXPECT_FALSE(s.shown("TermsPage"));
    EXPECT_TRUE(s.shown("TermsPanel"));  // still to be accepted
}

TEST(StartScene, TermsOpenInTheInGameWebViewWhereThereIsOne) {
    StartScene s;
    auto& b = browser(s.host);
    s.host.step();
    tapOn(s.host, "TermsButton");
    s.host.step();
    EXPECT_TRUE(b.opened.empty());
    ASSERT_TRUE(s.shown("TermsPage"));
    gp::RecordingWebView* view = webviews(s.host).last();
    ASSERT_NE(view, nullptr);
    // Compares the whole list of matching calls, so a second load of the page would fail this as
    // surely as a wrong address.
    EXPECT_EQ(view->callsStartingWith("LoadURL"),
              std::vector<std::string>{std::string("LoadURL(") + shell::termsPageAddress + ")"});
    EXPECT_EQ(view->callsStartingWith("SetVisibility"),
              std::vector<std::string>{"SetVisibility(true)"});
    // Starting on the terms page keeps the view; a link elsewhere leaves for the browser.
    webviews(s.host).send(s.host.engine(), "CallOnStarted", shell::termsPageAddress);
    s.host.step();
    EXPECT_TRUE(b.opened.empty());
    EXPECT_TRUE(s.shown("TermsPage"));
    // Close ends the view and leaves the terms panel as it was.
    tapOn(s.host, "CloseTerms");
    s.host.step();
    EXPECT_FALSE(s.shown("TermsPage"));
    // The recorder keeps its view after the game has closed it, so the pointer can still be read
    // here.
    EXPECT_TRUE(view->destroyed);
    EXPECT_TRUE(s.shown("TermsPanel"));
}

TEST(StartScene, TheWarningGoesOnceTheBoxIsTicked) {
    StartScene s;
    s.host.step();
    tapOn(s.host, "PlayButton");
    ASSERT_TRUE(s.shown("Warning"));
    tapOn(s.host, "TermsToggle");
    // The warning is expected to go within the next frame, not during the tap itself.
    s.host.step();
    EXPECT_FALSE(s.shown("Warning"));
    EXPECT_TRUE(s.shown("TermsPanel"));
}

TEST(IntroGate, WaitsBehindTheTermsPanelSoThePolicyPageNeverCoversIt) {
    StartScene s;
    s.host.step(2);
    // The banner arrives while the terms panel is still open. The gate has to remember this,
    // because no second banner is reported after the terms are accepted.
    adNetwork(s.host).finishBanner(true);
    s.host.step(3);
    EXPECT_FALSE(s.shown("Gate"));
    EXPECT_EQ(webviews(s.host).views.size(), 0u);
    tapOn(s.host, "TermsToggle");
    tapOn(s.host, "PlayButton");
    s.host.step(2);
    EXPECT_TRUE(s.shown("Gate"));
    EXPECT_TRUE(s.shown("PolicyView")) << "the banner had loaded already";
    EXPECT_EQ(webviews(s.host).views.size(), 1u);
}

// Measures the intro on the engine's clock. The logo reaches full size at 1 second, give or take
// 0.05, and the buttons appear between 3.9 and 4.1 seconds after that.
TEST(IntroGate, LogoGrowsForAboutOneSecondThenButtonsAfterFourMore) {
    StartScene s(nullptr, true);
    gp::Ref<gp::GameObject> logo = s.host.engine().find("Logo");
    // Frames of 10 ms keep the overshoot of stepUntil far below the tolerance of 0.05 s. They also
    // make the first step small enough for the logo to stay under a scale of 0.05.
    s.host.frameTime = 0.01f;
    s.host.step();
    EXPECT_LT(logo->transform().localScale().x, 0.05f);
    s.host.stepUntil([&] { return logo->transform().localScale().x >= 1; }, 1000);
    double grown = s.host.engine().time();
    EXPECT_NEAR(grown, 1.0, 0.05);
    s.host.stepSeconds(3.9);
    EXPECT_FALSE(s.shown("MenuButtons"));
    s.host.stepSeconds(0.2);
    EXPECT_TRUE(s.shown("MenuButtons"));
}

// Reports the banner first as failed and then as loaded. Only the second report may open the
// policy page, and two seconds of waiting after the failure must not.
TEST(IntroGate, PolicyPageOnlyAfterTheFirstBanner) {
    StartScene s(nullptr, true);
    s.host.step(2);
    auto& net = adNetwork(s.host);
    ASSERT_EQ(net.count("createBanner"), 1);
    net.finishBanner(false);
    s.host.stepSeconds(2);
    EXPECT_FALSE(s.shown("PolicyView"));
    EXPECT_EQ(webviews(s.host).views.size(), 0u) << "no banner, no web view";

    net.finishBanner(true);
    s.host.step(2);
    EXPECT_TRUE(s.shown("PolicyView"));
    auto* view = webviews(s.host).last();
    ASSERT_NE(view, nullptr);
    std::string page = shell::policyPageAddress(s.host.engine());
    EXPECT_EQ(view->callsStartingWith("LoadURL"),
              std::vector<std::string>{"LoadURL(" + page + ")"});
    // The first recorded call has to be Init, ahead of the margins and the address.
    EXPECT_EQ(view->calls.front(), "Init(WebViewObject,false,)");
    EXPECT_EQ(view->callsStartingWith("SetMargins"),
              std::vector<std::string>{"SetMargins(-180,216,-180,216)"});
}

TEST(IntroGate, MenuButtonLoadsItsMenuAndDestroysTheWebView) {
    StartScene s;
    s.host.step(2);
    adNetwork(s.host).finishBanner(true);
    s.host.step(2);
    tapOn(s.host, "TermsToggle");
    tapOn(s.host, "PlayButton");
    // The buttons appear only after the intro has run, and tapOn fails for an element it cannot
    // find, so the wait has to come before the tap on "Levels".
    s.host.stepUntil([&] { return s.shown("MenuButtons"); }, 2000);
    // Fetched while the start scene is still there, since the check at the end is about this view
    // and not about one created later.
    auto* view = webviews(s.host).last();
    ASSERT_NE(view, nullptr);
    tapOn(s.host, "Levels");
    s.host.step();
    EXPECT_EQ(s.host.engine().activeSceneName(), "lmenu");
    EXPECT_TRUE(view->destroyed);
}

namespace {
// The web view of a start scene whose banner has loaded.
struct PolicyView : StartScene {
    gp::RecordingBrowser* opened = nullptr;
    // Starts with the terms accepted, because the gate and its web view stay closed behind the
    // terms panel.
    PolicyView() : StartScene(nullptr, true) {
        opened = &browser(host);
        // These steps give the ad manager time to request the banner before the next line reports
        // it as loaded.
        host.step(2);
        adNetwork(host).finishBanner(true);
        host.step(2);
    }
    bool send(const std::string& method, const std::string& arg) {
        return webviews(host).send(host.engine(), method, arg);
    }
};
}  // namespace

// Sends the start of a page load to a fresh policy view for each address. The exact policy address
// stays; any other restarts the scene, and http and https addresses go to the browser as well.
TEST(PolicyRule, OnlyThePolicyPageStaysAnythingElseGoesOutAndTheSceneRestarts) {
    struct Case {
        const char* what;
        std::string url;  // empty: the policy page itself
        bool toBrowser;
        bool restarts;
    };
    const Case cases[] = {
        {"the policy page", "", false, false},
        {"another web page", "https://example.com/other", true, true},
        {"a plain http page", "http://example.com/", true, true},
        {"the page with a trailing slash", "/", false, true},
        {"a local file", "file:///etc/passwd", false, true},
        {"a script address", "javascript:alert(1)", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PolicyView p;
        std::string page = shell::policyPageAddress(p.host.engine());
        // An empty entry becomes the policy address itself and "/" becomes that address with a
        // slash added, since both depend on the data folder. Other entries are sent as written.
        // The added slash is enough to make it a different page.
        std::string url = c.url.empty() ? page : c.url == "/" ? page + "/" : c.url;
        // Turns false when the scene is rebuilt. The scene index checked below is 0 with or
        // without a restart, so it cannot show the difference.
        gp::Ref<gp::GameObject> gate = p.host.engine().find("Gate");
        ASSERT_TRUE(p.send("CallOnStarted", url));
        EXPECT_TRUE(gp::Log::contains("CallOnStarted[" + url + "]"));
        p.host.step();
        EXPECT_EQ(p.opened->opened.size(), c.toBrowser ? 1u : 0u);
        if (c.toBrowser) {
            EXPECT_EQ(p.opened->opened[0], url);
        }
        EXPECT_EQ(!gate, c.restarts);
        EXPECT_EQ(p.host.engine().activeSceneIndex(), 0);
        // A restart without the browser means that the address was refused, which has to be
        // logged. The page with the slash belongs here too.
        if (!c.toBrowser && c.restarts) {
            EXPECT_TRUE(gp::Log::contains("WebViewObject: dropped \"" + url +
                                          "\": not an http or https address"));
        }
    }
}

TEST(PolicyRule, DataFolderNamesGiveOneCanonicalAddressThatTheViewKeeps) {
    std::string root = tempDir("names");
    std::string cwd = std::filesystem::current_path().string();
    struct Case {
        std::string folder;
        std::string address;
    };
    // The folder is made absolute, "." and ".." are resolved, and then special characters are
    // encoded byte by byte. The two UTF-8 bytes C3 A9 become %C3%A9, "#" becomes %23, and
    // "/a/../b" shrinks to "/b". The relative name in the last row is resolved against the working
    // directory.
    const Case cases[] = {
        {root + "/gp-\xC3\xA9", "file://" + root + "/gp-%C3%A9/policy.html"},
        {root + "/a/../b", "file://" + root + "/b/policy.html"},
        {root + "/x#y?z", "file://" + root + "/x%23y%3Fz/policy.html"},
        {root + "/sp ace/./100%", "file://" + root + "/sp%20ace/100%25/policy.html"},
        {"gp-rel-" + std::to_string(::getpid()),
         "file://" + cwd + "/gp-rel-" + std::to_string(::getpid()) + "/policy.html"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        gp::HeadlessHost host;
        // Has to be set before the scene loads, which is why StartScene is not used here: its
        // constructor already loads.
        gp::AppServices::of(host.engine()).setDataFolder(c.folder);
        host.engine().store().setInt("terms", 1);
        host.setScenes(content::gamepackScenes());
        host.load(0);
        host.step(2);
        adNetwork(host).finishBanner(true);
        host.step(2);
        auto* view = webviews(host).last();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(shell::policyPageAddress(host.engine()), c.address);
        ASSERT_EQ(view->callsStartingWith("LoadURL"),
                  std::vector<std::string>{"LoadURL(" + c.address + ")"});
        gp::Ref<gp::GameObject> gate = host.engine().find("Gate");
        // Sends the expected address back as the page that started. If loading and comparing
        // spelled the folder differently, the view would take its own page for a foreign one and
        // restart the scene.
        ASSERT_TRUE(webviews(host).send(host.engine(), "CallOnStarted", c.address));
        host.step();
        EXPECT_TRUE(gate) << "the page it loaded is the page it keeps";
    }
    std::filesystem::remove_all(root);
    // The folder of the relative row lies in the working directory, outside root, so it is removed
    // separately. The index 4 has to follow that row if the table changes.
    std::filesystem::remove_all(cases[4].folder);
}

TEST(PolicyView, PageMessagesErrorsAndLoadsAreLoggedAndShown) {
    PolicyView p;
    auto* status = p.host.engine().find("Status")->getComponent<gp::Text>();
    auto* view = webviews(p.host).last();
    p.send("CallFromJS", "hello");
    EXPECT_TRUE(gp::Log::contains("CallFromJS[hello]"));
    EXPECT_EQ(status->text, "hello");
    p.send("CallOnError", "net::ERR");
    EXPECT_TRUE(gp::Log::contains("CallOnError[net::ERR]"));
    EXPECT_EQ(status->text, "net::ERR");
    // The status still holds the text of the error before, which shows that this message changed
    // nothing.
    p.send("CallOnHttpError", "404");
    EXPECT_EQ(status->text, "net::ERR") << "http errors have no handler";
    p.send("CallOnLoaded", "file:///x");
    EXPECT_TRUE(gp::Log::contains("CallOnLoaded[file:///x]"));
    ASSERT_EQ(view->callsStartingWith("EvaluateJS").size(), 1u);
    // Looks at the last recorded call, so the script has to be the final thing that the loaded
    // page triggered.
    EXPECT_NE(view->calls.back().find("'ua=' + navigator.userAgent"), std::string::npos);
    p.send("CallOnHooked", "hook://a");
    EXPECT_TRUE(gp::Log::contains("CallOnHooked[hook://a]"));
}

TEST(PolicyView, WithoutAWebViewThePageOpensInTheBrowser) {
    StartScene s(nullptr, true);
    webviews(s.host).available = false;
    auto& b = browser(s.host);
    s.host.step(2);
    adNetwork(s.host).finishBanner(true);
    s.host.step(3);
    EXPECT_TRUE(
        gp::Log::contains("Web view unavailable: the policy page opens in the system browser"));
    // Several frames have passed since the banner, so a count of 1 also shows that the page is not
    // opened again in each frame.
    ASSERT_EQ(b.opened.size(), 1u);
    EXPECT_EQ(b.opened[0], shell::policyPageAddress(s.host.engine()));
}

TEST(ConfirmDialog, BackKeyTogglesItAndMainMenuLoadsThroughTheBar) {
    gp::HeadlessHost host;
    host.setScenes(content::gamepackScenes());
    host.load("menu");
    host.step();
    EXPECT_FALSE(host.engine().find("Dialog"));
    host.pressKey(gp::Key::Escape);
    EXPECT_TRUE(host.engine().find("Dialog"));
    host.pressKey(gp::Key::Escape);
    EXPECT_FALSE(host.engine().find("Dialog"));
    // Opens the dialog for the second time: the two presses before left it closed, and the
    // "MainMenu" button can be tapped only while it is open.
    host.pressKey(gp::Key::Escape);
    tapOn(host, "MainMenu");
    // The tap swaps the views at once, without a step: dialog and back button go, and the loading
    // panel takes their place.
    EXPECT_FALSE(host.engine().find("Dialog"));
    EXPECT_FALSE(host.engine().find("Back"));
    EXPECT_TRUE(host.engine().find("LoadingPanel"));
    host.pressKey(gp::Key::Escape);  // toggles the dialog again; the load goes on
    EXPECT_TRUE(host.engine().find("Dialog"));
    host.stepUntil([&] { return host.engine().activeSceneName() != "menu"; }, 600);
    EXPECT_EQ(host.engine().activeSceneIndex(), 1);
}
