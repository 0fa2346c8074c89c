// The 2048 board: finds its sixteen cells, carries out moves with the merge rule, spawns numbers
// and ends the game.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "games/game2048/tile.h"
#include "platform/core/routine.h"
#include "platform/media/sound.h"
#include "platform/media/ui.h"
#include "platform/scene.h"

namespace games::game2048 {

// The game is written against the engine layer; its names read unqualified here.
using namespace ::gp;

enum class GameState : int32_t { Playing = 0, GameOver = 1, WaitingForMoveToEnd = 2 };
enum class MoveDirection : int32_t { Left = 0, Right = 1, Up = 2, Down = 3 };

/// "Left", "Right", "Up", "Down" (the log writes these before " move.").
const char* moveDirectionName(MoveDirection md);

class GameManager2048 : public Component {
public:
    GameState State = GameState::Playing;
    /// Seconds between two steps of a line in a timed move; 0 or below makes every move instant.
    float delay = 0;
    bool moveMade = false;
    bool lineMoveComplete[4] = {true, true, true, true};
    Ref<GameObject> YouWonText;
    Ref<GameObject> GameOverText;
    Ref<Text> GameOverScoreText;
    Ref<GameObject> GameOverPanel;
    /// [row][column]; row 0 is the top row, column 0 the left column.
    Ref<Tile2048> AllTiles[4][4];
    /// Views of the same cells: columns[c] top to bottom, rows[r] left to right.
    std::vector<std::vector<Ref<Tile2048>>> columns;
    std::vector<std::vector<Ref<Tile2048>>> rows;
    std::vector<Ref<Tile2048>> EmptyTiles;
    /// Optional: played through the object's sound source after a move that slid tiles only,
    /// or that merged at least one pair.
    std::shared_ptr<AudioClip> slideSound;
    std::shared_ptr<AudioClip> mergeSound;

    void start() override;

    void Move(MoveDirection md);
    /// Reloads the active scene, which deals a fresh game.
    void NewGameButtonHandler();

    /// One step of a line toward index 0 / toward index 3; true when the step changed something.
    bool MakeOneMoveDownIndex(std::vector<Ref<Tile2048>>& line);
    bool MakeOneMoveUpIndex(std::vector<Ref<Tile2048>>& line);

    void Generate();
    void ResetMergedFlags();
    void UpdateEmptyTiles();
    bool CanMove() const;
    void YouWon();
    void GameOver();

    GP_COMPONENT(GameManager2048, State, delay, moveMade, lineMoveComplete, YouWonText,
                 GameOverText, GameOverScoreText, GameOverPanel, AllTiles, columns, rows,
                 EmptyTiles)

private:
    std::vector<Ref<Tile2048>>& linesOf(MoveDirection md, int index);
    bool stepLine(MoveDirection md, std::vector<Ref<Tile2048>>& line);
    /// Slide into or merge into `to` from `from`; false when the pair does not qualify.
    bool stepPair(Tile2048& to, Tile2048& from);
    void afterMove(bool merged);
    void playMoveSound(bool merged);
    /// UpdateEmptyTiles then Generate, for a move that listed the n empty cells itself.
    void spawnOn(Tile2048* const* empties, size_t n);
    /// The move on a plain copy of the board; false (nothing done) when a cell is missing.
    bool instantMove(MoveDirection md);
    int currentScore() const;
    Routine timedMove(MoveDirection md);
    Routine lineStepper(int index, MoveDirection md);
    Ref<AudioSource> source_;
    uint64_t sourceVersion_ = 0;
    // AllTiles as plain pointers, valid while the engine's structure version is cellsVersion_.
    Tile2048* cells_[16] = {};
    uint64_t cellsVersion_ = 0;
    bool cellsComplete_ = false;  // all sixteen of cells_ are set
};

}  // namespace games::game2048
