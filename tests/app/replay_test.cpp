// Replays, dumps and options of the gamepack executable, run headless through the real host.
#include "app/replay.h"

#include <SDL_keycode.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "app/host.h"
#include "app/options.h"
#include "platform/core/camera.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/core/prefs.h"
#include "platform/media/ui.h"
#include "platform/store/store_sqlite.h"
#include "tests/app/json.h"

namespace {

namespace fs = std::filesystem;
using gp::app::ReplayEvent;

// A click counter on a button, and a square that follows the pointer while dragged.
class clickCount : public gp::Component {
public:
    // Each click raises this count and copies it to the prefs, the log and the label, so one
    // number can be checked in four parts of a dump: the component's fields, the store, the log
    // and the label's text.
    int clicks = 0;
    gp::Ref<gp::GameObject> label;
    // The listener captures this, so it relies on the component living as long as the button can
    // fire. The Button must sit on the same object, because the result of getComponent is used
    // without a null check.
    void start() override {
        getComponent<gp::Button>()->onClick.addListener([this] {
            ++clicks;
            gp::Prefs::setInt("clicks", clicks);
            gp::Log::info("clicked " + std::to_string(clicks));
            label.get()->getComponent<gp::Text>()->text = "clicks " + std::to_string(clicks);
        });
    }
    GP_COMPONENT(clickCount, clicks, label)
};

// Turns the pointer's screen position into a world position by hand, so the square's final place
// in a dump shows that the replayed drag arrived with the right coordinates.
class follow : public gp::Component {
public:
    int drags = 0;
    void onPointerDrag() override {
        ++drags;
        // For example, pointer (540, 960) gives (0, 0), and (740, 1160) gives (200 / 100, 200 /
        // 100) = (2, 2).
        gp::vec2 p = gp::input().pointerPosition();
        // 100 logical pixels a unit, origin at the screen centre (the test camera's view).
        transform().setPosition({(p.x - 540) / 100.f, (p.y - 960) / 100.f, 0});
    }
    GP_COMPONENT(follow, drags)
};

// Counts presses that reach a world object. It is placed behind the button, where the count has to
// stay at 0.
class presses : public gp::Component {
public:
    int downs = 0;
    void onPointerDown() override { ++downs; }
    GP_COMPONENT(presses, downs)
};

// The order of the add calls sets the build index: "first" is 0 and "second" is 1. Several tests
// check these numbers and the names, so a new scene belongs at the end.
gp::SceneList testScenes() {
    gp::SceneList list;
    list.add("first", [] {
        auto* cam = gp::createObject("cam");
        cam->tag = "MainCamera";
        cam->transform().setPosition({0, 0, -10});
        // The orthographic size is half the view's height: 2 * 9.6 = 19.2 units, or 1920 pixels at
        // 100 pixels a unit. The constants in follow depend on this, so change them together.
        cam->addComponent<gp::Camera>()->orthographicSize = 9.6f;
        auto* square = gp::createObject("square");
        square->addComponent<gp::PointerArea2D>()->size = {2, 2};
        square->addComponent<follow>();
        // A world object right under the button: the button takes the press, the world does not.
        auto* under = gp::createObject("under");
        // The button's centre (540, 200) falls at world x = (540 - 540) / 100 = 0 and y = (200 -
        // 960) / 100 = -7.6. The area of 3 by 2 units covers 300 by 200 pixels, more than the
        // button's 200 by 100, so a press anywhere on the button is also over this object.
        under->transform().setPosition({0, -7.6f, 0});
        under->addComponent<gp::PointerArea2D>()->size = {3, 2};
        under->addComponent<presses>();
        auto* canvas = gp::createObject("Canvas");
        canvas->addComponent<gp::Canvas>();
        auto* button = gp::createObject("button", &canvas->transform());
        auto* r = button->addComponent<gp::UiRect>();
        // With both anchors at the canvas's zero corner, the anchored position below reads
        // directly as screen pixels, which is why the replays can press at 540 200.
        r->anchorMin = r->anchorMax = {0, 0};
        r->sizeDelta = {200, 100};
        r->setAnchoredPosition({540, 200});
        button->addComponent<gp::Image>();
        button->addComponent<gp::Button>();
        auto* label = gp::createObject("label", &canvas->transform());
        label->addComponent<gp::UiRect>();
        label->addComponent<gp::Text>()->text = "clicks 0";
        // Comes after the label is built, since the component keeps a reference to it, and after
        // the Button that its start looks up.
        button->addComponent<clickCount>()->label = label;
    });
    list.add("second", [] { gp::createObject("only"); });
    return list;
}

// A scratch folder for one test, emptied on creation and deleted when it goes out of scope. It
// must be created inside a running test, because GoogleTest has no current test info outside one.
struct TempDir {
    fs::path path;
    TempDir() {
        // The process id keeps parallel runs apart and the test name keeps tests apart. Two
        // TempDir objects in the same test would share one path, and the second would wipe the
        // first one's files.
        path = fs::temp_directory_path() /
               ("gp_app_test_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier run with the same process id may have left, such as a settings
        // store whose values would leak into this test.
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
    // With no text, this just builds the path and creates nothing, which is how the tests name
    // output files and files meant to be missing. With text, the temporary stream closes at the
    // end of its statement, so the content is on disk before the path is returned.
    std::string file(const std::string& name, const std::string& text = "") const {
        std::string p = (path / name).string();
        if (!text.empty()) std::ofstream(p) << text;
        return p;
    }
};

struct RunResult {
    int code;
    std::string out, err;
};

// Takes the arguments by value because argv holds pointers into these strings. The vector must not
// grow or change once the loop has filled argv. The default scene list is built afresh on each
// call.
RunResult run(std::vector<std::string> args, gp::SceneList scenes = testScenes()) {
    std::vector<char*> argv{const_cast<char*>("gamepack")};
    for (auto& a : args) argv.push_back(a.data());
    std::ostringstream out, err;
    int code =
        gp::app::runMain(static_cast<int>(argv.size()), argv.data(), std::move(scenes), out, err);
    return {code, out.str(), err.str()};
}

// Like run, but starts the host with two named packs. "main" holds the usual test scenes and
// "levels" has scenes of its own, so the tests can tell which pack a scene name or index was
// looked up in.
RunResult runPacks(std::vector<std::string> args) {
    std::vector<char*> argv{const_cast<char*>("gamepack")};
    for (auto& a : args) argv.push_back(a.data());
    gp::SceneList levels;
    levels.add("lmenu", [] { gp::createObject("pack menu"); });
    levels.add("level1", [] { gp::createObject("level one"); });
    std::vector<gp::ScenePack> packs{{"main", testScenes()}, {"levels", levels}};
    std::ostringstream out, err;
    int code =
        gp::app::runMain(static_cast<int>(argv.size()), argv.data(), std::move(packs), out, err);
    return {code, out.str(), err.str()};
}

// A file that can't be opened gives an empty string rather than an error, so a missing dump shows
// up later, when the text is parsed or compared.
std::string slurp(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Scans the dump's object list for an exact path, with parents joined by slashes as in
// "Canvas/button". The first match wins, and nullptr means there is none. The result points into
// the dump, which has to outlive it.
const testjson::Value* objectAt(const testjson::Value& dump, const std::string& path) {
    for (auto& o : dump["objects"].a)
        if (o["path"].s == path) return &o;
    return nullptr;
}

// Finds the first component with this type name on a dumped object, or nullptr. Test components
// are found under their class names, such as "clickCount".
const testjson::Value* componentOf(const testjson::Value& obj, const std::string& type) {
    for (auto& c : obj["components"].a)
        if (c["type"].s == type) return &c;
    return nullptr;
}

TEST(Replay, ParsesEveryKindOfLineWithCommentsAndBlankLines) {
    auto r = gp::app::parseReplay(
        "# a recorded session\n"
        "\n"
        "1 down 10 20\n"
        "2 move 11.5 -3   # trailing comment\n"
        "2 up 12 21\n"
        "3 key-down left\n"
        "3 key-up back\n"
        "4 touch-begin 2 100 200\n"
        "4 touch-move 2 101 201\n"
        "5 touch-end 2 102 202\n"
        "5 touch-cancel 3 1 2\n"
        "6 click Canvas/panel/ok button[1]\n");
    ASSERT_TRUE(r.ok()) << r.error;
    // Twelve lines go in, and the comment line and the blank line produce no event, which leaves
    // ten. The check is an ASSERT because the indexing below needs all ten.
    ASSERT_EQ(r.events.size(), 10u);
    EXPECT_EQ(r.events[0].kind, ReplayEvent::Kind::Down);
    EXPECT_EQ(r.events[0].line, 3);
    // The trailing comment is cut off before the numbers are read, and fractions and negative
    // coordinates are accepted.
    EXPECT_EQ(r.events[1].position, gp::vec2(11.5f, -3));
    EXPECT_EQ(r.events[4].key, gp::Key::Escape);  // the back key is Escape
    EXPECT_EQ(r.events[5].finger, 2);
    EXPECT_EQ(r.events[6].position, gp::vec2(101, 201));
    EXPECT_EQ(r.events[8].kind, ReplayEvent::Kind::TouchCancel);
    // A click path runs to the end of the line, so it may contain spaces and brackets.
    EXPECT_EQ(r.events[9].path, "Canvas/panel/ok button[1]");
    EXPECT_EQ(r.events[9].frame, 6u);

    // What the recorder writes reads back as the same events.
    std::string written;
    // The formatter returns a line without its ending, so the newline is added here.
    for (auto& e : r.events) written += gp::app::formatReplayEvent(e) + "\n";
    auto again = gp::app::parseReplay(written);
    ASSERT_TRUE(again.ok()) << again.error;
    ASSERT_EQ(again.events.size(), r.events.size());
    for (size_t i = 0; i < r.events.size(); ++i) {
        EXPECT_EQ(again.events[i].kind, r.events[i].kind);
        EXPECT_EQ(again.events[i].frame, r.events[i].frame);
        EXPECT_EQ(again.events[i].position, r.events[i].position);
        EXPECT_EQ(again.events[i].key, r.events[i].key);
        EXPECT_EQ(again.events[i].finger, r.events[i].finger);
        EXPECT_EQ(again.events[i].path, r.events[i].path);
    }
}

TEST(Replay, AMalformedLineIsReportedWithItsNumber) {
    using namespace std::string_literals;
    // The bad line is a std::string, and the cases with a zero byte use the s suffix, because a
    // plain C string would end at that byte and the test would pass a harmless line instead.
    struct Case {
        std::string badLine;
        const char* says;
    } cases[] = {
        {"x down 1 2", "frame number"},
        {"-1 down 1 2", "frame number"},
        {"3 jump 1 2", "unknown event"},
        {"3", "missing event"},
        {"3 down 1", "takes 2"},
        {"3 down 1 2 3", "takes 2"},
        {"3 down 1 abc", "bad coordinates"},
        {"3 down nan 2", "bad coordinates"},
        {"3 key-down hyperspace", "unknown key"},
        {"3 touch-begin x 1 2", "bad touch id"},
        {"3 click", "needs an object path"},
        {"1 down 1 2", "comes before"},  // after a line at frame 2
        {"3 down 1 2\0"s, "NUL byte"},
        {"3 click a\0b"s, "NUL byte"},
        {"# a comment \0"s, "NUL byte"},
    };
    for (auto& c : cases) {
        std::string text = "# header\n2 move 0 0\n\n" + c.badLine + "\n5 up 1 1\n";
        auto r = gp::app::parseReplay(text);
        EXPECT_EQ(r.errorLine, 4) << c.badLine;
        EXPECT_NE(r.error.find("replay line 4"), std::string::npos) << r.error;
        EXPECT_NE(r.error.find(c.says), std::string::npos) << c.badLine << " -> " << r.error;
    }

    // The executable stops with exit code 2 and names the line.
    TempDir dir;
    auto res = run({"--headless", "--offline", "--data-dir", dir.path.string(), "--replay",
                    dir.file("bad.txt", "1 down 1 1\n2 sideways 3 3\n")});
    EXPECT_EQ(res.code, 2);
    EXPECT_NE(res.err.find("replay line 2"), std::string::npos) << res.err;
    // One newline means the user gets a single line of error text and nothing else on the error
    // stream.
    EXPECT_EQ(std::count(res.err.begin(), res.err.end(), '\n'), 1) << res.err;
}

TEST(Replay, OnlyARegularFileOrAPipeOfAtMost64MegabytesIsRead) {
    TempDir dir;
    std::string big = dir.file("big.txt");
    {
        // The file has to exist before it can be resized, and opening the stream creates it. The
        // eleven bytes of text may still be buffered when the file grows to 67108865 bytes, one
        // over the limit. They are written at the start on close, so the size doesn't change.
        std::ofstream out(big);
        out << "1 down 1 1\n";
        fs::resize_file(big, (64ull << 20) + 1);
    }
    // The device case matters because /dev/zero never ends: a loader that just read to the end of
    // the file would not return.
    struct Case {
        std::string path;
        const char* says;
    } cases[] = {
        {dir.path.string(), "not a regular file or a pipe"},
        {"/dev/zero", "not a regular file or a pipe"},
        {big, "larger than 64 MB"},
        {dir.file("missing.txt"), "cannot read"},
    };
    for (auto& c : cases) {
        auto r = gp::app::loadReplay(c.path);
        EXPECT_FALSE(r.ok()) << c.path;
        EXPECT_NE(r.error.find(c.says), std::string::npos) << c.path << " -> " << r.error;
    }
    // A pipe is read to its end.
    std::string fifo = dir.file("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Opening a pipe for writing waits until someone opens it for reading, so the writer needs its
    // own thread; on this one it would block before loadReplay was reached. The temporary stream
    // closes after the text, and that gives the reader its end of file.
    std::thread writer([&] { std::ofstream(fifo) << "1 down 2 3\n4 up 2 3\n"; });
    auto piped = gp::app::loadReplay(fifo);
    writer.join();
    EXPECT_TRUE(piped.ok()) << piped.error;
    EXPECT_EQ(piped.events.size(), 2u);
}

TEST(Replay, ClickAndDragShowInTheDump) {
    TempDir dir;
    std::string replay =
        "# press and release on the button (it sits at 540, 200)\n"
        "2 down 540 200\n"
        "3 up 540 200\n"
        "# a scripted click on the same button\n"
        "5 click Canvas/button\n"
        "# drag the square from the centre to (740, 1160)\n"
        "6 down 540 960\n"
        "7 move 640 1060\n"
        "8 move 740 1160\n"
        "9 up 740 1160\n";
    std::string dumpPath = dir.file("dump.json");
    // The data folder is kept for the second run below, which reads the store this run leaves
    // behind.
    auto res = run({"--headless", "--offline", "--seed", "7", "--data-dir", dir.path.string(),
                    "--replay", dir.file("r.txt", replay), "--dump", dumpPath});
    ASSERT_EQ(res.code, 0) << res.err;
    auto dump = testjson::parse(slurp(dumpPath));

    EXPECT_EQ(dump["scene"]["name"].s, "first");
    EXPECT_EQ(dump["scene"]["buildIndex"].n, 0);

    const auto* button = objectAt(dump, "Canvas/button");
    ASSERT_TRUE(button);
    EXPECT_TRUE(button->operator[]("activeInHierarchy").b);
    EXPECT_EQ((*componentOf(*button, "clickCount"))["fields"]["clicks"].n,
              2);  // one press, one scripted click
    const auto* label = objectAt(dump, "Canvas/label");
    ASSERT_TRUE(label);
    EXPECT_EQ((*componentOf(*label, "Text"))["fields"]["text"].s, "clicks 2");

    const auto* square = objectAt(dump, "square");
    ASSERT_TRUE(square);
    const auto& pos = (*square)["position"];
    // The last move is to (740, 1160), which follow turns into (2, 2). The tolerance allows for
    // float rounding.
    EXPECT_NEAR(pos[0].n, 2.0, 1e-4);
    EXPECT_NEAR(pos[1].n, 2.0, 1e-4);
    // The replay moves the pointer twice while it is held, at frames 7 and 8. The check is a lower
    // bound, so further drag calls don't fail it.
    EXPECT_GE((*componentOf(*square, "follow"))["fields"]["drags"].n, 2);
    EXPECT_TRUE(componentOf(*square, "PointerArea2D"));
    EXPECT_EQ((*square)["scale"][0].n, 1);

    // The press at (540, 200) is also over the centre of this object, so a count of 0 shows that
    // the button kept the press from it.
    EXPECT_EQ((*componentOf(*objectAt(dump, "under"), "presses"))["fields"]["downs"].n, 0);

    // The dump gives store values as text, even for one written with setInt, so the comparison is
    // with "2" and not the number.
    EXPECT_EQ(dump["store"]["clicks"].s, "2");
    bool logged = false;
    for (auto& line : dump["log"].a) logged = logged || line["text"].s == "clicked 2";
    EXPECT_TRUE(logged);

    // The store is the SQLite file in the data folder: a second run reads the clicks back.
    std::string second = dir.file("dump2.json");
    // This run has no replay and its scene has no button, so the count of 2 in its dump can come
    // only from the file the first run saved.
    auto res2 = run({"--headless", "--offline", "--scene", "second", "--data-dir",
                     dir.path.string(), "--dump", second});
    ASSERT_EQ(res2.code, 0) << res2.err;
    auto dump2 = testjson::parse(slurp(second));
    EXPECT_EQ(dump2["scene"]["name"].s, "second");
    EXPECT_EQ(dump2["scene"]["buildIndex"].n, 1);
    EXPECT_EQ(dump2["store"]["clicks"].s, "2");
    EXPECT_TRUE(objectAt(dump2, "only"));
    EXPECT_FALSE(objectAt(dump2, "square"));
}

TEST(Replay, AScriptedClickRunsItsListenerOnceAndAMissingButtonIsLogged) {
    TempDir dir;
    std::string dumpPath = dir.file("dump.json");
    auto res = run({"--headless", "--offline", "--data-dir", dir.path.string(), "--replay",
                    dir.file("r.txt", "3 click Canvas/button\n4 click Canvas/nothing here\n"),
                    "--dump", dumpPath});
    // A click on a path with no button doesn't end the run: the exit code is still 0, and the
    // problem is reported as an error in the log, with the replay line that caused it.
    ASSERT_EQ(res.code, 0) << res.err;
    auto dump = testjson::parse(slurp(dumpPath));
    EXPECT_EQ((*componentOf(*objectAt(dump, "Canvas/button"), "clickCount"))["fields"]["clicks"].n,
              1);
    bool reported = false;
    for (auto& line : dump["log"].a)
        reported =
            reported || (line["level"].s == "error" &&
                         line["text"].s == "replay line 2: no button at Canvas/nothing here");
    EXPECT_TRUE(reported);
}

TEST(Keys, WindowKeysMapToTheGamesKeys) {
    // Several window keys share one game key: the back key and Escape, both Shift keys, and the
    // digits of the main row and the keypad. Keys the games don't use, such as F1 and left Ctrl,
    // give None.
    struct Case {
        int32_t sdl;
        gp::Key key;
    } cases[] = {
        {SDLK_LEFT, gp::Key::Left},     {SDLK_DOWN, gp::Key::Down},
        {SDLK_ESCAPE, gp::Key::Escape}, {SDLK_AC_BACK, gp::Key::Escape},
        {SDLK_a, gp::Key::A},           {SDLK_z, gp::Key::Z},
        {SDLK_0, gp::Key::Num0},        {SDLK_KP_7, gp::Key::Num7},
        {SDLK_KP_0, gp::Key::Num0},     {SDLK_RETURN, gp::Key::Return},
        {SDLK_SPACE, gp::Key::Space},   {SDLK_F1, gp::Key::None},
        {SDLK_LSHIFT, gp::Key::Shift},  {SDLK_RSHIFT, gp::Key::Shift},
        {SDLK_LCTRL, gp::Key::None},
    };
    for (auto& c : cases) EXPECT_EQ(gp::app::keyFromSdl(c.sdl), c.key) << c.sdl;
}

TEST(Options, GoodAndBadCommandLines) {
    // For refused command lines, errorHas is a part of the message that names the option at fault.
    // It isn't checked for the accepted ones.
    struct Case {
        std::vector<std::string> args;
        bool ok;
        const char* errorHas;
    } cases[] = {
        {{"--scene", "pmenu", "--seed", "42", "--mute", "--frames", "3"}, true, ""},
        {{"--headless", "--dt", "0.02", "--replay", "r.txt", "--dump", "d.json"}, true, ""},
        {{"--screenshot=shot.png", "--offline", "--data-dir", "/tmp/x"}, true, ""},
        {{"--frobnicate"}, false, "unknown option '--frobnicate'"},
        {{"--scene"}, false, "needs a value"},
        {{"--frames", "-3"}, false, "--frames"},
        {{"--frames", "ten"}, false, "--frames"},
        {{"--seed", "1.5"}, false, "--seed"},
        {{"--dt", "0"}, false, "--dt"},
        {{"--dt", "1e-300"}, false, "--dt"},  // above 0, but 0 as a float
        {{"--dt", "0.0000000000000000000000000000000000000000000000001"}, false, "--dt"},
        {{"--dt", "1"}, true, ""},
        {{"--dt", ".5"}, true, ""},
        {{"--dt", " 0.5"}, false, "--dt"},
        {{"--dt", "0.5 "}, false, "--dt"},
        {{"--dt", "+0.5"}, false, "--dt"},
        {{"--dt", "0x1p-3"}, false, "--dt"},
        {{"--dt", "5e-2"}, false, "--dt"},
        {{"--dt", "0.5.1"}, false, "--dt"},
        {{"--dt", "."}, false, "--dt"},
        {{"--dt", "inf"}, false, "--dt"},
        {{"--dt", "nan"}, false, "--dt"},
        {{"--seed", " 1"}, false, "--seed"},
        {{"--seed", "+1"}, false, "--seed"},
        {{"--seed", " -1"}, false, "--seed"},
        {{"--frames", " 5"}, false, "--frames"},
        {{"--frames", "+5"}, false, "--frames"},
        {{"--frames", "5 "}, false, "--frames"},
        {{"--window", "+540x960"}, false, "--window"},
        {{"--window", "540x 960"}, false, "--window"},
        {{"--mute=yes"}, false, "takes no value"},
        {{"--headless", "--record", "r.txt"}, false, "--record"},
    };
    // Numbers must be written plainly, with no spaces, plus sign, exponent or hex. So "5e-2" is
    // refused although 0.05 would be a fine step, while ".5" is accepted. The long decimal tests
    // the range instead: it is above zero but smaller than the smallest positive float.
    for (auto& c : cases) {
        // A fresh Options for each case keeps values set by one command line from reaching the
        // next.
        gp::app::Options o;
        std::string error;
        EXPECT_EQ(gp::app::parseOptions(c.args, o, error), c.ok) << c.args[0];
        if (!c.ok) {
            EXPECT_NE(error.find(c.errorHas), std::string::npos) << error;
        }
    }
    gp::app::Options o;
    std::string error;
    ASSERT_TRUE(gp::app::parseOptions(
        {"--scene", "pmenu", "--seed", "42", "--frames", "3", "--screenshot=a.png"}, o, error));
    EXPECT_EQ(o.scene, "pmenu");
    EXPECT_EQ(*o.seed, 42u);
    EXPECT_EQ(o.frames, 3);
    EXPECT_EQ(o.screenshot, "a.png");
    // None of these arguments is --headless, so the windowless mode follows from the other
    // options.
    EXPECT_TRUE(o.windowless());
    ASSERT_TRUE(gp::app::parseOptions({"--dt", "0.125"}, o, error));
    // 0.125 is a power of two and exact in binary, so it can be compared without a tolerance.
    EXPECT_EQ(o.dt, 0.125);

    // Through the executable: one line and exit code 2; an unknown scene is refused the same way.
    auto bad = run({"--frobnicate"});
    EXPECT_EQ(bad.code, 2);
    EXPECT_EQ(std::count(bad.err.begin(), bad.err.end(), '\n'), 1) << bad.err;
    // The command line itself is well formed here. The scene name can be refused only once it is
    // compared with the scene list.
    auto noScene = run({"--headless", "--scene", "nowhere"});
    EXPECT_EQ(noScene.code, 2);
    EXPECT_NE(noScene.err.find("unknown scene 'nowhere'"), std::string::npos);
    auto list = run({"--list-scenes"});
    EXPECT_EQ(list.code, 0);
    // A plain scene list, given without packs, is shown as one pack called "default".
    EXPECT_EQ(list.out, "pack default\n0 first\n1 second\n");
}

TEST(Options, OutputsThatWouldOverwriteTheStoreOrTheReplayAreRefused) {
    TempDir dir;
    std::string data = dir.file("data");
    fs::create_directories(data);
    std::string db = gp::storePath(data);
    // Stores a known value that is read back at the end, to show that none of the refused runs
    // damaged the database.
    gp::openSqliteStore(db)->setInt("best", 3088);
    std::string replay = dir.file("r.txt", "# nothing\n");
    // Gives the store a second name, so comparing path text alone would not notice that the dump
    // would land on it.
    fs::create_symlink(db, dir.file("link.db"));
    // The cases reach protected files in different ways: directly, through a path with "..",
    // through a link, through the journal file beside the database, and through the replay being
    // read. In the last case the dump path is fine and just the screenshot is refused.
    struct Case {
        std::vector<std::string> args;
        const char* errorHas;
    } cases[] = {
        {{"--dump", db}, "the settings store"},
        {{"--dump", data + "/sub/../settings.db"}, "the settings store"},
        {{"--dump", dir.file("link.db")}, "the settings store"},
        {{"--screenshot", db + "-wal"}, "journal"},
        {{"--dump", dir.file("out.json"), "--screenshot", replay, "--replay", replay},
         "the replay"},
    };
    for (auto& c : cases) {
        std::vector<std::string> args = {"--headless", "--data-dir", data};
        args.insert(args.end(), c.args.begin(), c.args.end());
        auto r = run(args);
        SCOPED_TRACE(r.err);
        EXPECT_EQ(r.code, 2);
        EXPECT_NE(r.err.find(c.errorHas), std::string::npos);
        EXPECT_NE(r.err.find("refusing to overwrite"), std::string::npos);
    }
    EXPECT_EQ(slurp(replay), "# nothing\n");
    // One bad output stops the run before any output is written, so the acceptable dump from the
    // last case must not exist either.
    EXPECT_FALSE(fs::exists(dir.file("out.json")));
    EXPECT_EQ(gp::openSqliteStore(db)->getInt("best"), 3088);

    // The same dump path that appeared in a refused command line works here, which shows that the
    // refusal came from the screenshot path.
    auto fine = run({"--headless", "--data-dir", data, "--dump", dir.file("out.json")});
    EXPECT_EQ(fine.code, 0) << fine.err;
}

TEST(Dump, BytesThatAreNotUtf8BecomeReplacementCharacters) {
    TempDir dir;
    gp::SceneList scenes;
    scenes.add("first", [] {
        gp::createObject("bad\xFF name");
        auto* canvas = gp::createObject("Canvas");
        canvas->addComponent<gp::Canvas>();
        auto* label = gp::createObject("label", &canvas->transform());
        label->addComponent<gp::UiRect>();
        // A cut sequence, an overlong slash, a surrogate, then good two- and four-byte ones.
        label->addComponent<gp::Text>()->text =
            "caf\xC3 \xC0\xAF \xED\xA0\x80 \xC3\xA9\xF0\x9F\x8E\xB2";
    });
    std::string out = dir.file("dump.json");
    // Passes its own scene list in place of the default one, since the broken bytes have to be in
    // an object name and a text field.
    auto r = run({"--headless", "--data-dir", dir.path.string(), "--dump", out}, scenes);
    ASSERT_EQ(r.code, 0) << r.err;
    testjson::Value dump;
    ASSERT_NO_THROW(dump = testjson::Reader(slurp(out)).parse());
    // The UTF-8 bytes of U+FFFD, the replacement character.
    const std::string fffd = "\xEF\xBF\xBD";
    EXPECT_NE(objectAt(dump, "bad" + fffd + " name"), nullptr);
    auto* label = objectAt(dump, "Canvas/label");
    ASSERT_NE(label, nullptr);
    auto* text = componentOf(*label, "Text");
    ASSERT_NE(text, nullptr);
    // Each bad byte becomes one replacement character: one for the cut C3, two for C0 AF and three
    // for ED A0 80. The space after C3 survives, so a cut sequence doesn't swallow the character
    // that follows, and the valid two-byte and four-byte sequences pass through unchanged.
    EXPECT_EQ((*text)["fields"]["text"].s, "caf" + fffd + " " + fffd + fffd + " " + fffd + fffd +
                                               fffd + " \xC3\xA9\xF0\x9F\x8E\xB2");
}

TEST(AppPacks, PackOptionListsStartsAndDumpsTheNamedPack) {
    auto all = runPacks({"--list-scenes"});
    EXPECT_EQ(all.code, 0);
    // Scene numbers start again at 0 in each pack.
    EXPECT_EQ(all.out, "pack main\n0 first\n1 second\npack levels\n0 lmenu\n1 level1\n");
    auto one = runPacks({"--pack", "levels", "--list-scenes"});
    EXPECT_EQ(one.out, "pack levels\n0 lmenu\n1 level1\n");
    auto unknown = runPacks({"--headless", "--pack", "nowhere"});
    EXPECT_EQ(unknown.code, 2);
    EXPECT_NE(unknown.err.find("unknown pack 'nowhere'"), std::string::npos);
    // "first" exists in the main pack but not in "levels", so the lookup must stay inside the pack
    // that was named.
    auto noScene = runPacks({"--headless", "--pack", "levels", "--scene", "first"});
    EXPECT_EQ(noScene.code, 2);

    TempDir dir;
    for (const char* scene : {"", "level1"}) {
        std::string dumpPath = dir.file("dump.json");
        std::vector<std::string> args{"--headless", "--offline", "--data-dir", dir.path.string(),
                                      "--pack",     "levels",    "--dump",     dumpPath};
        // Without --scene the pack starts at its own scene 0, "lmenu". With "level1" the dumped
        // index is 1, its place within the pack; counted across both packs it would be 3.
        if (*scene) args.insert(args.end(), {"--scene", scene});
        auto res = runPacks(args);
        ASSERT_EQ(res.code, 0) << res.err;
        auto dump = testjson::parse(slurp(dumpPath));
        EXPECT_EQ(dump["scene"]["pack"].s, "levels");
        EXPECT_EQ(dump["scene"]["name"].s, *scene ? "level1" : "lmenu");
        EXPECT_EQ(dump["scene"]["buildIndex"].n, *scene ? 1 : 0);
    }
}

}  // namespace
