// The pack's interface sounds, found in the recording device's output where they belong.
#include "shell/sounds.h"

#include <gtest/gtest.h>

#include <array>

#include "content/game_table.h"
#include "content/ui_kit.h"
#include "games/game2048/game_manager.h"
#include "games/game2048/tile.h"
#include "games/pipe/game_manager.h"
#include "games/pipe/piece.h"
#include "platform/core/prefs.h"
#include "platform/host/headless.h"
#include "platform/media/sound.h"
#include "platform/media/ui.h"

namespace {

// Returns -1 when the clip was never started, so a check for 0 demands that the sound was played
// and muted, not merely skipped. Stop events are passed over, as they do not start anything.
float lastVolume(const gp::RecordingAudioOutput& audio, const std::string& clip) {
    float v = -1;
    for (const auto& e : audio.events())
        if (e.clip == clip && e.kind != gp::AudioEvent::Kind::Stop) v = e.volume;
    return v;
}

}  // namespace

TEST(Sounds, KitButtonsClickOnceAndPanelsPlayTheirJingleWhenShown) {
    gp::HeadlessHost host;
    gp::Prefs::deleteAll();
    int clicks = 0;
    gp::Button* b = nullptr;
    content::kit::Card win, loss;
    host.run([&] {
        gp::Transform* c = content::kit::screen();
        b = content::kit::button(c, {.caption = "Go", .onClick = [&clicks] { ++clicks; }});
        win = content::kit::winPanel(c, {.name = "Won"});
        loss = content::kit::card(c, {.name = "Lost"});
        // The win panel brings its own jingle, but a plain card has none, so it is added here,
        // with the flag that picks the loss clip.
        loss.root->addComponent<shell::sounds::jingle>()->loss = true;
    });
    host.step();
    auto* audio = gp::RecordingAudioOutput::of(host.engine());
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(audio->playCount("win"), 0);  // hidden panels are silent
    b->click();
    // Both are checked after a single press: the kit's sound is added to the caller's handler and
    // does not replace it.
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(audio->playCount("click"), 1);
    // The jingle is expected as soon as the panel turns active, with no frame stepped in between.
    win.root->setActive(true);
    EXPECT_EQ(audio->playCount("win"), 1);
    EXPECT_EQ(audio->playCount("loss"), 0);
    loss.root->setActive(true);
    EXPECT_EQ(audio->playCount("loss"), 1);
}

TEST(Sounds, TheSavedSettingSilencesEverySoundAndSurvivesASceneLoad) {
    gp::HeadlessHost host;
    gp::Prefs::deleteAll();
    host.setScenes(content::gamepackScenes());
    ASSERT_TRUE(host.load("mainmenu"));
    host.step();
    auto* audio = gp::RecordingAudioOutput::of(host.engine());
    ASSERT_NE(audio, nullptr);
    shell::sounds::play(shell::sounds::click());
    EXPECT_GT(lastVolume(*audio, "click"), 0);
    shell::sounds::setSoundOn(false);
    // The same recorder is read after this load, so its events from the first scene are still in
    // the list; lastVolume looks only at the newest.
    ASSERT_TRUE(host.load("2048"));  // the setting is read back on every scene
    host.step();
    EXPECT_EQ(gp::Prefs::getInt(shell::sounds::kSoundOffKey), 1);
    shell::sounds::play(shell::sounds::click());
    EXPECT_EQ(lastVolume(*audio, "click"), 0);
    // Switching back on has to work at once, without another load. The merge clip has not been
    // asked for earlier in this test, so an old event cannot satisfy the check.
    shell::sounds::setSoundOn(true);
    shell::sounds::play(shell::sounds::merge());
    EXPECT_GT(lastVolume(*audio, "merge"), 0);
}

TEST(Sounds, APipeTapPlaysTheTurnClick) {
    gp::HeadlessHost host;
    gp::Prefs::deleteAll();
    host.setScenes(content::gamepackScenes());
    ASSERT_TRUE(host.load("4x4"));
    host.step(2);
    auto* audio = gp::RecordingAudioOutput::of(host.engine());
    ASSERT_NE(audio, nullptr);
    auto pieces = host.engine().findObjectsOfType<games::pipe::piece>();
    ASSERT_FALSE(pieces.empty());
    // Forgets whatever the scene played while starting, so the count below belongs to the tap
    // alone.
    audio->clear();
    pieces.front()->tap();
    EXPECT_EQ(audio->playCount("turn"), 1);
}

TEST(PipeScene, TheTapHintGoesOnceTheBoardIsWon) {
    gp::HeadlessHost host;
    gp::Prefs::deleteAll();
    host.setScenes(content::gamepackScenes());
    ASSERT_TRUE(host.load("4x4"));
    host.step(2);
    gp::GameObject* hint = host.engine().find("Hint");
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->activeInHierarchy());
    // Declares the win directly, without solving the board; the hint gets one frame to react.
    host.engine().findObjectOfType<games::pipe::GameManager>()->Win();
    host.step();
    EXPECT_FALSE(hint->activeInHierarchy());
}

// The end panel's jingle follows its caption: a 2048 wins, even when the board then locks up in
// the same move; a board with no move left loses.
TEST(Sounds, The2048EndPanelPlaysTheJingleOfHowTheGameEnded) {
    using Board = std::array<std::array<int, 4>, 4>;
    struct Case {
        const char* what;
        Board board;
        const char* heard;
        const char* silent;
    };
    // Each board is played with one move to the left. In the second, the top row becomes 2048, 2,
    // 4 and the new 2 fills the last cell, leaving no equal neighbours: won and locked at once. In
    // the third, the bottom row slides to 8, 16, 32 and the new 2 lands under a 4, so nothing can
    // merge; a new 4 there would have left a move.
    const Case cases[] = {
        {"a 2048 merge",
         {{{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 1024, 1024}, {0, 0, 0, 0}}},
         "win",
         "loss"},
        {"a 2048 merge that leaves no move",
         {{{1024, 1024, 2, 4}, {4, 8, 16, 32}, {32, 64, 128, 256}, {64, 128, 256, 512}}},
         "win",
         "loss"},
        {"no move left",
         {{{2, 4, 2, 4}, {4, 2, 4, 2}, {2, 4, 2, 4}, {0, 8, 16, 32}}},
         "loss",
         "win"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new host for each case, so the play counts start from zero and no earlier board or
        // panel is left over.
        gp::HeadlessHost host;
        gp::Prefs::deleteAll();
        host.setScenes(content::gamepackScenes());
        ASSERT_TRUE(host.load("2048"));
        host.step();
        auto* gm = host.engine().findObjectOfType<games::game2048::GameManager2048>();
        ASSERT_NE(gm, nullptr);
        for (int r = 0; r < 4; ++r)
            for (int col = 0; col < 4; ++col) gm->AllTiles[r][col]->setNumber(c.board[r][col]);
        // The numbers were written straight into the tiles, so the manager has to look again for
        // its empty cells before the move places a new number in one.
        gm->UpdateEmptyTiles();
        auto* audio = gp::RecordingAudioOutput::of(host.engine());
        ASSERT_NE(audio, nullptr);
        // Setting up the board must not sound anything, or the counts after the move would prove
        // nothing.
        EXPECT_EQ(audio->playCount("win") + audio->playCount("loss"), 0);
        host.script({0, 1});  // the new number: the first empty cell, a 2
        host.pressKey(gp::Key::Left);
        host.step();
        ASSERT_TRUE(gm->GameOverPanel->activeSelf());
        EXPECT_EQ(audio->playCount(c.heard), 1);
        EXPECT_EQ(audio->playCount(c.silent), 0);
    }
}
