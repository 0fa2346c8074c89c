// The pipe board manager: builds, scrambles and measures the board, declares and records wins.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "games/pipe/piece.h"
#include "platform/core/routine.h"
#include "platform/core/uncopied.h"
#include "platform/media/ui.h"
#include "platform/scene.h"

namespace games::pipe {

class GameManager : public gp::Component {
public:
    /// The board model; it does not own the piece objects, the scene does.
    struct Puzzle {
        int winValue = 0;
        int curValue = 0;
        int width = 0;
        int height = 0;
        /// Indexed [x, y] through at(); stored column by column.
        std::vector<gp::Ref<piece>> pieces;

        void resize(int w, int h);
        /// The piece at a cell, or nullptr outside the board or for a hole.
        piece* at(int x, int y) const {
            if (x < 0 || y < 0 || x >= width || y >= height) return nullptr;
            size_t i =
                static_cast<size_t>(x) * static_cast<size_t>(height) + static_cast<size_t>(y);
            return i < pieces.size() ? pieces[i].get() : nullptr;
        }
    };

    gp::Ref<gp::Image> progressBar;
    std::string mode;
    bool GenerateRandom = true;
    gp::Ref<gp::GameObject> winPanl;
    /// Optional: the play hint ("Tap a pipe to turn it"), hidden once the board is won.
    gp::Ref<gp::GameObject> hint;
    bool isWin = false;
    /// Shapes by index: 0 none, 1 one opening, 2 straight, 3 tee, 4 cross, 5 bend.
    std::vector<gp::Ref<gp::GameObject>> pieceTemplates;
    Puzzle puzzle;
    static gp::Ref<GameManager> gamemanagerinstance;

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

    void GeneratePuzzle();
    std::pair<float, float> CheckDimensions();
    int GetWinValue();
    void Shuffle();
    int Sweep();
    int QuickSweep(int w, int h);
    void Win();
    void NextLevel();
    void loadLevel(std::string sceneName);

    /// The fill the progress bar shows: matched over wanted joints, full for a board with none.
    float progress() const;

    GP_COMPONENT(GameManager, progressBar, mode, GenerateRandom, winPanl, isWin, pieceTemplates,
                 puzzle, gamemanagerinstance)

private:
    // Each cell's open sides as bits, rebuilt by every Sweep.
    gp::Uncopied<std::vector<uint8_t>> openSides_;
    gp::Routine winRoutine();
    gp::Routine reloadAfter(float seconds);
    gp::Routine loadAfter(float seconds, std::string sceneName);
    void collectLaidOutPieces();
};

/// The inspector's view of a board: its counts and every piece's openings, row by row from the top.
std::string toJson(const GameManager::Puzzle& p);

/// The shape index of a set of openings (top, right, bottom, left).
int shapeOf(const std::vector<int>& openings);

}  // namespace games::pipe
