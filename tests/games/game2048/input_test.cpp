// Arrow keys and swipes on the 2048 board: key order, swipe thresholds, and when input is ignored.
#include "platform/core/input.h"

#include <optional>
#include <vector>

#include "fixture.h"

using gp::Key;
using gp::TouchPhase;

namespace {
// Feeds keys, touches and mouse drags to the headless host and reads back from the log which moves
// the board accepted. Input takes effect when a frame runs, so events sent before the same step
// arrive together. Move logs its line even when no number shifts, so most tests need no particular
// board, and they clear the log wherever only later moves should count.
const gp::vec2 kStart{540, 800};  // on the board, away from every button

/// The direction names that Move was called with, in order.
std::vector<std::string> movesLogged() {
    std::vector<std::string> out;
    // The suffix " move." is six characters long, and the size test also demands a name in front
    // of it: "Left move." yields "Left".
    for (auto& l : gp::Log::lines())
        if (l.text.size() > 6 && l.text.compare(l.text.size() - 6, 6, " move.") == 0)
            out.push_back(l.text.substr(0, l.text.size() - 6));
    return out;
}
}  // namespace

TEST_F(Board2048, KeysGoingDownTogetherMoveOnceInTheOrderRightLeftUpDown) {
    struct Row {
        std::vector<Key> keys;
        std::string move;
    };
    const std::vector<Row> rows = {
        {{Key::Up, Key::Right}, "Right"},
        {{Key::Down, Key::Left}, "Left"},
        {{Key::Down, Key::Up}, "Up"},
        {{Key::Down}, "Down"},
        {{Key::Left, Key::Down, Key::Up, Key::Right}, "Right"},
    };
    open();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.move);
        gp::Log::clear();
        // Every key goes down before the one step, so the board sees them in a single frame and
        // the order within the row has no effect.
        for (Key k : row.keys) host.keyDown(k);
        host.step();
        for (Key k : row.keys) host.keyUp(k);
        // A frame with the keys up makes the next row's keys new presses, and would reveal a
        // second move from the same press.
        host.step();
        EXPECT_EQ(movesLogged(), std::vector<std::string>{row.move});
    }
    // Other keys do nothing.
    gp::Log::clear();
    host.pressKey(Key::Space);
    host.pressKey(Key::A);
    EXPECT_TRUE(movesLogged().empty());
}

TEST_F(Board2048, SwipesMoveWhenLongerThanFiftyPixelsAndQuickerThanOneAndAHalfSeconds) {
    struct Row {
        gp::vec2 drag;
        int frames;  // of 1/64 s between the touch's start and its end
        std::optional<std::string> move;
    };
    // The total length counts, not each axis: (50, 50) is about 70.7 long and passes, while (40,
    // 30) is exactly 50 and does not. The larger axis picks the direction and a tie goes to the
    // vertical one. At 64 frames a second, 96 frames are exactly 1.5 s and too slow, while 95 are
    // about 1.48 s and still count.
    const std::vector<Row> rows = {
        {{60, 59}, 19, "Right"},     {{59, 60}, 19, "Up"},    {{50, 50}, 19, "Up"},
        {{-60, 59}, 19, "Left"},     {{20, -80}, 19, "Down"}, {{40, 30}, 19, std::nullopt},
        {{60, 0}, 96, std::nullopt}, {{60, 0}, 95, "Right"},
    };
    host.frameTime = 1.f / 64;
    open();
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.drag.x) + ", " + std::to_string(row.drag.y) + " in " +
                     std::to_string(row.frames) + " frames");
        gp::Log::clear();
        host.touch(0, TouchPhase::Began, kStart);
        host.step();
        // Starting at 1 makes the end arrive exactly row.frames frames after the beginning: one
        // step for Began, then row.frames - 1 for the moves.
        for (int i = 1; i < row.frames; ++i) {
            host.touch(0, TouchPhase::Moved,
                       kStart + row.drag * (static_cast<float>(i) / row.frames));
            host.step();
        }
        host.touch(0, TouchPhase::Ended, kStart + row.drag);
        host.step();
        host.step();
        std::vector<std::string> expected;
        if (row.move) expected.push_back(*row.move);
        EXPECT_EQ(movesLogged(), expected);
    }
}

TEST_F(Board2048, CancelledTouchesMakeNoMove) {
    open();
    // The platform cancels the touch.
    host.touch(0, TouchPhase::Began, kStart);
    host.step(3);
    // At 200 pixels this would be a valid swipe to the right, so only the cancellation can explain
    // a missing move.
    host.touch(0, TouchPhase::Cancelled, kStart + gp::vec2(200, 0));
    host.step(2);
    // A second finger's cancellation clears the swipe for the first finger too.
    host.touch(0, TouchPhase::Began, kStart);
    host.step();
    host.touch(1, TouchPhase::Began, kStart + gp::vec2(0, 100));
    host.step();
    host.touch(1, TouchPhase::Cancelled, kStart + gp::vec2(0, 100));
    host.step();
    // Had the first finger's start survived, these 300 pixels would log "Right".
    host.touch(0, TouchPhase::Ended, kStart + gp::vec2(300, 0));
    host.step(2);
    EXPECT_TRUE(movesLogged().empty());
}

TEST_F(Board2048, KeysAndSwipesAreIgnoredWhileAMoveRunsAndAfterTheEnd) {
    open(0.2f);
    // The 2 has three cells to slide, which keeps the timed move running while the key and the
    // swipe below come in.
    lay({{{0, 0, 0, 2}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}});
    gp::Log::clear();
    host.pressKey(Key::Left);
    ASSERT_EQ(gm().State, games::game2048::GameState::WaitingForMoveToEnd);
    host.pressKey(Key::Down);
    host.touch(0, TouchPhase::Began, kStart);
    host.step();
    host.touch(0, TouchPhase::Ended, kStart + gp::vec2(0, 200));
    host.step();
    EXPECT_EQ(movesLogged(), std::vector<std::string>{"Left"});
    ASSERT_TRUE(
        host.stepUntil([&] { return gm().State == games::game2048::GameState::Playing; }, 200));

    // After the end nothing is taken either.
    gm().GameOver();
    // Drops the "Left" from the first half so that the final check sees only input sent after the
    // end.
    gp::Log::clear();
    host.pressKey(Key::Up);
    host.touch(0, TouchPhase::Began, kStart);
    host.step();
    host.touch(0, TouchPhase::Ended, kStart + gp::vec2(-200, 0));
    host.step(2);
    EXPECT_TRUE(movesLogged().empty());
    EXPECT_TRUE(gm().GameOverPanel->activeSelf());
}

TEST_F(Board2048, MouseDragsSwipeLikeAFinger) {
    open();
    host.drag(kStart, kStart + gp::vec2(0, -150), 6);
    host.drag(kStart, kStart + gp::vec2(150, 20), 6);
    host.tap(kStart);  // a click on the board is no swipe
    EXPECT_EQ(movesLogged(), (std::vector<std::string>{"Down", "Right"}));
}
