// A headless 2048 scene with helpers to lay out numbers and read the board back.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "content/game2048/scenes.h"
#include "games/game2048/game_manager.h"
#include "games/game2048/score_tracker.h"
#include "games/game2048/tile.h"
#include "platform/core/prefs.h"
#include "platform/core/store.h"
#include "platform/host/headless.h"

using Board = std::array<std::array<int, 4>, 4>;

class Board2048 : public ::testing::Test {
protected:
    gp::HeadlessHost host;

    /// Loads the real scene and runs its first frame (the board starts there).
    void open(float delay = 0) {
        host.addScene("2048", [delay] { content::game2048::build(delay); });
        host.load("2048");
        host.step();
    }
    games::game2048::GameManager2048& gm() {
        return *host.engine().findObjectOfType<games::game2048::GameManager2048>();
    }
    games::game2048::ScoreTracker2048& score() {
        return *games::game2048::ScoreTracker2048::Instance.get();
    }
    games::game2048::Tile2048& cell(int r, int c) { return *gm().AllTiles[r][c].get(); }

    /// Puts these numbers on the board (score back to 0) as if a game had reached them.
    void lay(const Board& b) {
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) cell(r, c).setNumber(b[r][c]);
        gm().UpdateEmptyTiles();
        score().setScore(0);
    }
    Board board() {
        Board b{};
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) b[r][c] = cell(r, c).Number();
        return b;
    }
    int numbersShown() {
        int n = 0;
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) n += cell(r, c).Number() != 0;
        return n;
    }
    gp::GameObject* find(const std::string& name) {
        for (auto* o : host.engine().objects())
            if (o->name == name) return o;
        return nullptr;
    }
    /// How many times Move was called: it writes one "<direction> move." line each time.
    int moveLines() {
        int n = 0;
        for (auto& l : gp::Log::lines())
            if (l.text.size() > 6 && l.text.compare(l.text.size() - 6, 6, " move.") == 0) ++n;
        return n;
    }
};
