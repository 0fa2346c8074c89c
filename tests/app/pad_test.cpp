// Game controllers: SDL's virtual pads read as keys, the first press winning among several,
// hot-plug, and the replay's pad lines driving a menu through the real host.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/controllers.h"
#include "app/host.h"
#include "app/replay.h"
#include "platform/core/log.h"
#include "platform/core/prefs.h"
#include "platform/media/focus.h"
#include "platform/media/ui.h"
#include "tests/app/json.h"

namespace {

namespace fs = std::filesystem;
using gp::Key;
using Keys = std::vector<std::pair<Key, bool>>;

// Starts from an empty list on each call, so the result holds only the key changes of this one
// pump. A key that is merely still held gives an empty list.
Keys pumped(gp::app::Controllers& pads) {
    Keys out;
    pads.pump(out);
    return out;
}

// One Controllers object serves the whole test, so its state carries from step to step: each part
// lets go of its keys before the next, or the lists expected later would no longer match.
TEST(Pads, ButtonsAndTheStickAreKeysAndTheFirstPressWins) {
    gp::app::Controllers pads;
    ASSERT_TRUE(pads.open());
    struct Case {
        SDL_GameControllerButton button;
        Key key;
    } cases[] = {
        {SDL_CONTROLLER_BUTTON_DPAD_UP, Key::Up},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, Key::Left},
        {SDL_CONTROLLER_BUTTON_A, Key::Space},
        {SDL_CONTROLLER_BUTTON_B, Key::Escape},
        {SDL_CONTROLLER_BUTTON_START, Key::Return},
        {SDL_CONTROLLER_BUTTON_Y, Key::Tab},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, Key::Right},
    };
    for (auto& c : cases) {
        // Press and release are pumped apart, so each list must hold exactly one change. Pumped
        // together, the two changes would share a list.
        ASSERT_TRUE(pads.setVirtualButton(0, c.button, true));
        EXPECT_EQ(pumped(pads), (Keys{{c.key, true}})) << gp::app::padButtonName(c.button);
        ASSERT_TRUE(pads.setVirtualButton(0, c.button, false));
        EXPECT_EQ(pumped(pads), (Keys{{c.key, false}})) << gp::app::padButtonName(c.button);
    }

    // The left stick past half way is an arrow; it lets go only back under a third.
    pads.setVirtualAxis(0, SDL_CONTROLLER_AXIS_LEFTX, 0.4f);
    // From rest, 0.4 is short of half way, so no key goes down.
    EXPECT_EQ(pumped(pads), Keys{});
    pads.setVirtualAxis(0, SDL_CONTROLLER_AXIS_LEFTX, 0.8f);
    EXPECT_EQ(pumped(pads), (Keys{{Key::Right, true}}));
    pads.setVirtualAxis(0, SDL_CONTROLLER_AXIS_LEFTX, 0.4f);
    // The same 0.4 now comes after 0.8: it is still above a third, so Right stays held and nothing
    // is reported. The gap between the two limits keeps a trembling stick from repeating the key.
    EXPECT_EQ(pumped(pads), Keys{});
    pads.setVirtualAxis(0, SDL_CONTROLLER_AXIS_LEFTX, -0.9f);
    // The stick jumps from one side to the other between two pumps. The old arrow must go up
    // before the new one goes down, so the order in the list matters.
    EXPECT_EQ(pumped(pads), (Keys{{Key::Right, false}, {Key::Left, true}}));
    pads.setVirtualAxis(0, SDL_CONTROLLER_AXIS_LEFTX, 0);
    EXPECT_EQ(pumped(pads), (Keys{{Key::Left, false}}));
    pads.setVirtualAxis(0, SDL_CONTROLLER_AXIS_LEFTY, -1);  // SDL's stick grows downwards
    EXPECT_EQ(pumped(pads), (Keys{{Key::Up, true}}));
    pads.setVirtualAxis(0, SDL_CONTROLLER_AXIS_LEFTY, 0);
    EXPECT_EQ(pumped(pads), (Keys{{Key::Up, false}}));

    // Two pads: the key goes down with the first and up only when that one lets go.
    pads.setVirtualButton(0, SDL_CONTROLLER_BUTTON_A, true);
    EXPECT_EQ(pumped(pads), (Keys{{Key::Space, true}}));
    pads.setVirtualButton(1, SDL_CONTROLLER_BUTTON_A, true);
    // Space is already down from pad 0, so the second press adds no change. Pad 1 still counts as
    // connected from its first use here.
    EXPECT_EQ(pumped(pads), Keys{});
    EXPECT_EQ(pads.count(), 2);
    pads.setVirtualButton(1, SDL_CONTROLLER_BUTTON_A, false);
    // Pad 1 did not bring the key down, so its release must not end the press that pad 0 still
    // holds.
    EXPECT_EQ(pumped(pads), Keys{});
    pads.setVirtualButton(0, SDL_CONTROLLER_BUTTON_A, false);
    EXPECT_EQ(pumped(pads), (Keys{{Key::Space, false}}));

    // A pad pulled out while it holds a key lets go of it; the other pad plays on.
    pads.setVirtualButton(1, SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
    EXPECT_EQ(pumped(pads), (Keys{{Key::Down, true}}));
    ASSERT_TRUE(pads.unplugVirtual(1));
    // No button release was sent: the key-up comes from the unplugging alone. Without it Down
    // would stay held for good.
    EXPECT_EQ(pumped(pads), (Keys{{Key::Down, false}}));
    EXPECT_EQ(pads.count(), 1);
    pads.setVirtualButton(0, SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
    EXPECT_EQ(pumped(pads), (Keys{{Key::Down, true}}));
}

TEST(Pads, ReplayPadLinesParseAndBadOnesAreRefused) {
    auto r = gp::app::parseReplay(
        "3 pad-down 0 a\n"
        "4 pad-up 0 a\n"
        "5 pad-axis 1 leftx -0.75\n");
    ASSERT_TRUE(r.ok()) << r.error;
    ASSERT_EQ(r.events.size(), 3u);
    EXPECT_EQ(r.events[0].kind, gp::app::ReplayEvent::Kind::PadDown);
    EXPECT_EQ(r.events[0].control, "a");
    EXPECT_EQ(r.events[2].pad, 1);
    EXPECT_FLOAT_EQ(r.events[2].value, -0.75f);
    std::string written;
    // The formatted event has no line end, so one is added here. The joined text must equal the
    // input exactly, which also pins how -0.75 is written.
    for (auto& e : r.events) written += gp::app::formatReplayEvent(e) + "\n";
    EXPECT_EQ(written, "3 pad-down 0 a\n4 pad-up 0 a\n5 pad-axis 1 leftx -0.75\n");

    struct Case {
        const char* line;
        const char* says;
    } cases[] = {
        {"3 pad-down 0 jump", "unknown pad button"},
        {"3 pad-down x a", "bad pad"},
        {"3 pad-down 16 a", "bad pad"},
        {"3 pad-axis 0 sideways 0.5", "unknown pad axis"},
        {"3 pad-axis 0 leftx 2", "bad axis value"},
        {"3 pad-up 0", "takes 2"},
    };
    for (auto& c : cases) {
        auto bad = gp::app::parseReplay(std::string(c.line) + "\n");
        EXPECT_EQ(bad.errorLine, 1) << c.line;
        EXPECT_NE(bad.error.find(c.says), std::string::npos) << c.line << " -> " << bad.error;
    }
}

// Two buttons side by side; each click is counted in the store.
gp::SceneList twoButtons() {
    gp::SceneList list;
    list.add("menu", [] {
        auto* canvas = gp::createObject("Canvas");
        canvas->addComponent<gp::Canvas>();
        for (int i = 0; i < 2; ++i) {
            std::string name = i == 0 ? "left" : "right";
            auto* b = gp::createObject(name, &canvas->transform());
            auto* r = b->addComponent<gp::UiRect>();
            // Both anchors sit at one point, so the button's size comes from sizeDelta alone.
            r->anchorMin = r->anchorMax = {0, 0};
            r->sizeDelta = {300, 150};
            // The x positions are 300 and 780 at one height. With a width of 300 that leaves a gap
            // of 180, and a move to the right leads from the first button to the second.
            r->setAnchoredPosition({300.f + 480.f * static_cast<float>(i), 960});
            b->addComponent<gp::Image>();
            // The listener copies the name, which lives only for one turn of the loop. A button
            // never clicked writes no entry to the store.
            b->addComponent<gp::Button>()->onClick.addListener(
                [name] { gp::Prefs::setInt(name, gp::Prefs::getInt(name) + 1); }, "count");
        }
    });
    return list;
}

struct TempDir {
    fs::path path;
    TempDir() {
        // Process id and test name keep runs side by side out of each other's folder.
        path = fs::temp_directory_path() /
               ("gp_pad_test_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
};

// A file that cannot be opened reads as an empty string.
std::string slurp(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST(Pads, AReplayOfKeysOrPadLinesPressesTheButtonTheFocusMovedTo) {
    struct Case {
        const char* what;
        std::string replay;
    } cases[] = {
        {"keys",
         "2 key-down right\n3 key-up right\n4 key-down right\n5 key-up right\n"
         "6 key-down return\n7 key-up return\n"},
        {"d-pad",
         "2 pad-down 0 dpright\n3 pad-up 0 dpright\n4 pad-down 0 dpright\n"
         "5 pad-up 0 dpright\n6 pad-down 0 a\n7 pad-up 0 a\n"},
        {"stick",
         "2 pad-axis 0 leftx 1\n3 pad-axis 0 leftx 0\n4 pad-axis 0 leftx 1\n"
         "5 pad-axis 0 leftx 0\n6 pad-down 0 start\n7 pad-up 0 start\n"},
    };
    for (auto& c : cases) {
        // Made afresh for each case at the same path, so clicks stored by one case cannot add to
        // the count of the next.
        TempDir dir;
        std::string replay = (dir.path / "r.txt").string();
        // The temporary stream closes at the end of this statement, so the replay is fully written
        // before the run reads it.
        std::ofstream(replay) << c.replay;
        std::string dump = (dir.path / "d.json").string();
        std::vector<std::string> args{"gamepack",   "--headless",      "--offline",
                                      "--data-dir", dir.path.string(), "--replay",
                                      replay,       "--dump",          dump};
        std::vector<char*> argv;
        // The pointers lead into the strings of args, which must stay unchanged until runMain
        // returns.
        for (auto& a : args) argv.push_back(a.data());
        std::ostringstream out, err;
        int code =
            gp::app::runMain(static_cast<int>(argv.size()), argv.data(), twoButtons(), out, err);
        ASSERT_EQ(code, 0) << c.what << ": " << err.str();
        auto d = testjson::parse(slurp(dump));
        // The first move shows the ring on the first button, the second goes right.
        ASSERT_TRUE(d["store"].has("right")) << c.what;
        EXPECT_EQ(d["store"]["right"].s, "1") << c.what;
        // A confirm that came while the focus was still on the first button would have left an
        // entry here.
        EXPECT_FALSE(d["store"].has("left")) << c.what;
    }
}

}  // namespace
