// App services: quit, the browser seam, checked file access and web requests delivered between
// frames.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/host/headless.h"
#include "platform/services/app_services.h"

using namespace gp;
namespace fs = std::filesystem;

namespace {

// Checks quitting, address filtering, file access confined to two folders, and web requests, all
// on a headless host that the test steps by hand. The fixture gives each test its own temporary
// folders and a running empty scene; the test then puts a recording browser, a scripted backend or
// the curl backend behind the service. Requests are started between steps and their callbacks are
// expected only from a later step, so each request test steps the host before it reads results.
struct QuitWatcher : Component {
    // Totals over all instances: two watchers add two to frames on each step. They outlive the
    // host, so a test must zero them first.
    static inline int quits = 0, frames = 0;
    bool quitOnUpdate = false;
    void update() override {
        ++frames;
        if (quitOnUpdate) AppServices::current().quit();
    }
    void onApplicationQuit() override { ++quits; }
    GP_COMPONENT(QuitWatcher, quitOnUpdate)
};

// Fresh asset and data folders per test, removed afterwards.
struct AppFixture : ::testing::Test {
    HeadlessHost host;
    fs::path root;
    AppServices* app = nullptr;

    void SetUp() override {
        // Process id and test name together keep runs that go on at the same time out of each
        // other's folders.
        root = fs::temp_directory_path() /
               ("gp-services-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root / "assets");
        fs::create_directories(root / "data");
        app = host.engine().service<AppServices>();
        // A failed ASSERT in SetUp() makes gtest skip the test body, so no test uses a null app.
        ASSERT_NE(app, nullptr);
        app->setAssetFolder((root / "assets").string());
        app->setDataFolder((root / "data").string());
        host.run([] {});
    }
    // Runs before the fixture's members are destroyed, so the host is still alive while its
    // folders go.
    void TearDown() override { fs::remove_all(root); }
    // Joins without tidying the path: data("../escape.txt") keeps its "..", which the escape
    // checks depend on.
    std::string data(const std::string& name) const { return (root / "data" / name).string(); }
};

// All 256 values and one more zero, 257 bytes in all. Code that stops at a zero, converts line
// ends or trims the tail gives back something different.
std::vector<uint8_t> everyByte() {
    std::vector<uint8_t> b;
    for (int i = 0; i < 256; ++i) b.push_back(static_cast<uint8_t>(i));
    b.push_back(0);
    return b;
}

}  // namespace

TEST(AppQuit, RunsQuitEntryPointsOnceAndEndsTheLoop) {
    HeadlessHost host;
    QuitWatcher::quits = QuitWatcher::frames = 0;
    Ref<QuitWatcher> w;
    host.run([&] {
        createObject("Other")->addComponent<QuitWatcher>();
        w = createObject("Exit")->addComponent<QuitWatcher>();
    });
    host.step(3);
    // Two watchers for three steps.
    EXPECT_EQ(QuitWatcher::frames, 6);
    EXPECT_EQ(QuitWatcher::quits, 0);
    w->quitOnUpdate = true;
    // Only one watcher quits, yet both finish that frame: 6 + 2 = 8. The other nine frames asked
    // for here must not run.
    host.step(10);
    EXPECT_TRUE(host.engine().quitRequested());
    EXPECT_EQ(QuitWatcher::frames, 8);  // that frame finished, no further frame ran
    EXPECT_EQ(QuitWatcher::quits, 2);   // every component, once
    // Both ways of stepping must do nothing after the quit, and neither may announce it a second
    // time.
    host.step(5);
    host.stepSeconds(1);
    EXPECT_EQ(QuitWatcher::frames, 8);
    EXPECT_EQ(QuitWatcher::quits, 2);
}

TEST_F(AppFixture, BrowserGetsOnlyWebAddresses) {
    auto rec = std::make_shared<RecordingBrowser>();
    // Takes the place of the system opener, so nothing is launched and the accepted addresses can
    // be compared.
    app->setBrowser(rec);
    EXPECT_TRUE(app->openUrl("https://example.com/more?games=1&a=b"));
    // The scheme is matched in either case, but the address is handed on as written, as the list
    // below shows.
    EXPECT_TRUE(app->openUrl("HTTP://example.com"));
    const char* refused[] = {"",
                             "javascript:alert(1)",
                             "file:///etc/passwd",
                             "https://",
                             "http:///path",
                             "https://a b.com",
                             "ftp://example.com",
                             "--help",
                             "market://details?id=x",
                             "https://x\n.com"};
    for (const char* u : refused) EXPECT_FALSE(app->openUrl(u)) << u;
    EXPECT_EQ(rec->opened, (std::vector<std::string>{"https://example.com/more?games=1&a=b",
                                                     "HTTP://example.com"}));

    // The game's own pages among its assets or data go too; no other file does.
    rec->opened.clear();
    // The test creates neither these folders nor the pages, so acceptance does not rest on a page
    // being there.
    app->setAssetFolder("/opt/gp-assets");
    app->setDataFolder("/var/gp-data");
    EXPECT_TRUE(app->openUrl("file:///var/gp-data/policy.html"));
    EXPECT_TRUE(app->openUrl("file:///opt/gp-assets/a%20page.html"));
    // In order: ".." climbs out, the name shares only its first letters with the folder, the
    // folder itself is no page, a host is named, a space is not escaped, and the scheme is absent.
    const char* foreign[] = {"file:///var/gp-data/../gp-other/x.html",
                             "file:///var/gp-database",
                             "file:///var/gp-data",
                             "file://host/var/gp-data/p.html",
                             "file:///var/gp-data/a b.html",
                             "/var/gp-data/policy.html"};
    for (const char* u : foreign) EXPECT_FALSE(app->openUrl(u)) << u;
    EXPECT_EQ(rec->opened, (std::vector<std::string>{"file:///var/gp-data/policy.html",
                                                     "file:///opt/gp-assets/a%20page.html"}));

    // The real opener starts a program with the address as one argument and does not wait.
    EXPECT_TRUE(SystemBrowser("true").open("https://example.com/$(touch x);rm"));
    // Cleared so that a line found afterwards can only come from the failed start.
    Log::clear();
    EXPECT_FALSE(SystemBrowser("gp-no-such-opener").open("https://example.com"));
    EXPECT_FALSE(Log::lines().empty());
}

TEST_F(AppFixture, FilesRoundTripBinaryAndStayInTheirFolders) {
    auto bytes = everyByte();
    ASSERT_TRUE(app->writeFile(data("sub/dir/blob.bin"), bytes));  // folders made on the way
    auto back = app->readFile(data("sub/dir/blob.bin"));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, bytes);
    // Five bytes over 257: a write that did not cut the file would leave old bytes behind the new
    // text.
    ASSERT_TRUE(app->writeText(data("sub/dir/blob.bin"), "short"));  // replaced whole
    EXPECT_EQ(app->readText(data("sub/dir/blob.bin")), "short");

    // Written directly, since the service refuses to write assets. The block on the next line
    // closes the stream, so the text is on disk before it is read.
    std::string asset = (root / "assets" / "page.html").string();
    { std::ofstream(asset) << "<p>hi</p>"; }
    EXPECT_EQ(app->readText(asset), "<p>hi</p>");

    // Counts from here: two refused writes and two failed reads must leave at least four lines.
    Log::clear();
    EXPECT_FALSE(app->writeText(asset, "x")) << "assets are read-only";
    EXPECT_FALSE(app->writeText(data("../escape.txt"), "x"));
    EXPECT_FALSE(fs::exists(root / "escape.txt"));
    EXPECT_FALSE(app->readFile("/etc/hostname"));
    EXPECT_FALSE(app->readFile(data("missing.bin")));
    EXPECT_GE(Log::lines().size(), 4u);

    // A link inside the data folder that points outside it is outside.
    fs::create_directory_symlink(root / "assets", root / "data" / "link");
    // By its text this path lies in the data folder, so only following the link shows that it
    // leads to the assets. The read after it proves the page untouched.
    EXPECT_FALSE(app->writeText(data("link/page.html"), "x"));
    EXPECT_EQ(app->readText(asset), "<p>hi</p>");

    // An unwritable target fails cleanly.
    fs::create_directories(root / "data" / "taken");
    // The target is an existing folder, so no file can take its place.
    EXPECT_FALSE(app->writeText(data("taken"), "x"));
}

TEST_F(AppFixture, RequestsThroughTheScriptedBackendArriveBetweenFrames) {
    auto web = std::make_shared<ScriptedWebBackend>();
    app->setWebBackend(web);
    // Answers are set before the requests are made. "slow" gets none, so it stays open until
    // complete() is called.
    web->respond("https://pics.example/a.png", "PNG");
    web->fail("https://pics.example/broken", "timed out");

    std::vector<std::string> got;
    auto note = [&](const WebResponse& r) {
        got.push_back(r.url + " " + (r.ok ? r.text() : r.error));
    };
    auto a = app->request("https://pics.example/a.png", note);
    auto b = app->request("https://pics.example/broken", note);
    auto c = app->request("https://pics.example/slow", note);
    EXPECT_TRUE(got.empty()) << "never inside the call";
    EXPECT_FALSE(a->done());
    host.step();
    EXPECT_EQ(got, (std::vector<std::string>{"https://pics.example/a.png PNG",
                                             "https://pics.example/broken timed out"}));
    EXPECT_TRUE(a->done());
    EXPECT_EQ(a->response().status, 200);
    EXPECT_FALSE(c->done());

    WebResponse late;
    late.ok = true;
    late.status = 200;
    late.body = {'o', 'k'};
    EXPECT_EQ(web->complete("https://pics.example/slow", late), 1);
    // complete() only hands the answer over; the request counts as done after the next step has
    // delivered it.
    EXPECT_FALSE(c->done());
    host.step();
    EXPECT_TRUE(c->done());
    EXPECT_EQ(got.back(), "https://pics.example/slow ok");

    // A request whose owner is destroyed first is dropped; a cancelled one too.
    Ref<GameObject> owner = createObject("Loader");
    // Shared by the three requests below, so a single stray callback fails the test.
    bool ran = false;
    app->request(
        "https://pics.example/a.png", [&](const WebResponse&) { ran = true; }, owner.get());
    destroy(owner.get());
    auto d = app->request("https://pics.example/a.png", [&](const WebResponse&) { ran = true; });
    app->cancel(d);
    // This owner's request has no answer yet, so here the owner is gone before the response comes,
    // not just before it is delivered.
    Ref<GameObject> owner2 = createObject("Loader2");
    app->request(
        "https://pics.example/slow", [&](const WebResponse&) { ran = true; }, owner2.get());
    destroy(owner2.get());
    host.step(2);
    EXPECT_FALSE(owner2);
    // Still 1: the backend kept the request open after its owner went, and the response is dropped
    // on the way to the callback.
    EXPECT_EQ(web->complete("https://pics.example/slow", late), 1);
    host.step(2);
    EXPECT_FALSE(ran);
}

TEST_F(AppFixture, RefusedAddressesFailWithoutReachingTheBackend) {
    auto web = std::make_shared<ScriptedWebBackend>();
    app->setWebBackend(web);
    // Five addresses are refused for what they are, and one good address because the network is
    // off. data("../../x") climbs out of the test's root.
    struct Case {
        std::string url;
        bool offline;
    } cases[] = {{"ftp://example.com/x", false},  {"file:///etc/passwd", false},
                 {data("../../x"), false},        {"javascript:1", false},
                 {"https://example.com/x", true}, {"file://otherhost/x", false}};
    for (auto& c : cases) {
        app->setNetworkReachable(!c.offline);
        EXPECT_EQ(app->networkReachable(), !c.offline);
        WebResponse seen;
        bool done = false;
        app->request(c.url, [&](const WebResponse& r) { seen = r, done = true; });
        host.step();
        EXPECT_TRUE(done) << c.url;
        EXPECT_FALSE(seen.ok) << c.url;
        EXPECT_FALSE(seen.error.empty()) << c.url;
    }
    EXPECT_TRUE(web->requested.empty());
    app->setReachability(Reachability::ViaCarrier);
    EXPECT_TRUE(app->networkReachable());
}

TEST_F(AppFixture, CurlBackendReadsLocalFilesOffTheGameThread) {
    app->setWebBackend(std::make_shared<CurlWebBackend>());
    auto bytes = everyByte();
    ASSERT_TRUE(app->writeFile(data("my page.bin"), bytes));
    // The same file as the plain path, with its space as %20, so both forms must lead to the same
    // bytes.
    std::string asFileUrl = "file://" + (root / "data").string() + "/my%20page.bin";

    auto game = std::this_thread::get_id();
    // A plain int will do, as all callbacks are expected on this thread. One that ran elsewhere
    // would leave the count below 3.
    int onGameThread = 0;
    auto check = [&](const WebResponse&) { onGameThread += std::this_thread::get_id() == game; };
    auto byPath = app->request(data("my page.bin"), check);
    auto byUrl = app->request(asFileUrl, check);
    auto missing = app->request(data("nothing.bin"), check);
    // Bounded wait for the worker threads (no assertion on how long it took).
    for (int i = 0; i < 2000 && !(byPath->done() && byUrl->done() && missing->done()); ++i) {
        // At most 2000 rounds with a 5 ms sleep each, so a stuck worker ends the wait after
        // roughly ten seconds or a little more.
        host.step();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Stops here on a timeout, before responses that have not come are read.
    ASSERT_TRUE(byPath->done() && byUrl->done() && missing->done());
    EXPECT_EQ(onGameThread, 3);
    EXPECT_TRUE(byPath->response().ok) << byPath->response().error;
    EXPECT_EQ(byPath->response().body, bytes);
    EXPECT_EQ(byPath->response().url, data("my page.bin"));
    EXPECT_TRUE(byUrl->response().ok) << byUrl->response().error;
    EXPECT_EQ(byUrl->response().body, bytes);
    EXPECT_FALSE(missing->response().ok);
    EXPECT_FALSE(missing->response().error.empty());
}
