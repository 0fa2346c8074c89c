// The board's move sounds: a merge sounds different from a plain slide, and a move that moves
// nothing is silent.
#include "fixture.h"
#include "platform/core/input.h"
#include "platform/media/sound.h"

TEST_F(Board2048, MovesSoundASlideOrAMergeAndNothingWhenNothingMoves) {
    open();
    auto* audio = gp::RecordingAudioOutput::of(host.engine());
    ASSERT_NE(audio, nullptr);
    struct Case {
        Board board;
        gp::Key key;
        int slides, merges;
    };
    const Case cases[] = {
        {{{{2, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}}, gp::Key::Right, 1, 0},
        {{{{2, 2, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}}, gp::Key::Left, 0, 1},
        {{{{2, 0, 0, 0}, {4, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}}, gp::Key::Left, 0, 0},
    };
    for (const Case& c : cases) {
        lay(c.board);
        audio->clear();
        host.pressKey(c.key);
        host.step();
        EXPECT_EQ(audio->playCount("slide"), c.slides);
        EXPECT_EQ(audio->playCount("merge"), c.merges);
    }
}
