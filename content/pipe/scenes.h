// The pipe puzzle's scenes: modes, the board table and the builders, shared by the scene list, its
// tests and benchmarks.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/media/render_data.h"
#include "platform/scene.h"

namespace content::pipe {

enum class Mode { Classic, Colour, Water, Laid };

struct ModeInfo {
    const char* modeName;    // shown in the win text
    const char* menuScene;   // where the menu buttons lead
    const char* menuObject;  // the name that tells the level menu its mode
    const char* suffix;      // appended to the board size in scene names
    gp::Color pipe, backdrop, background, panel;
};

const ModeInfo& modeInfo(Mode m);

/// One board scene: its name ("5x9" plus the mode's suffix), its size and its mode.
struct Board {
    std::string name{};
    int columns = 0;
    int rows = 0;
    Mode mode = Mode::Classic;
};
/// Every board scene, mode by mode (classic, colour, water), small to large within a mode: the
/// scene list, the level menus and the main menu's tile read it.
const std::vector<Board>& boards();
/// The boards of one mode, small to large: the level menu's buttons in order.
std::vector<const Board*> boardsOf(Mode mode);
/// "5x9": the board's columns and rows.
std::string sizeText(const Board& board);
/// What the main menu's tile shows: the wins over every board.
std::string progress();

void buildBoard(int cols, int rows, Mode mode, const std::string& title);
void buildLaidBoard();
void buildModeMenu(Mode mode);
void buildModeSelect();
/// Openings (top, right, bottom, left) of cell (x, y) of a hand-drawn layout (top line = top row).
std::vector<int> laidOutOpenings(const char* const* layout, int cols, int rows, int x, int y);

/// The mode select ("pmenu"), the three level menus, the hand-made board and the 33 boards.
void addScenes(gp::SceneList& list);

}  // namespace content::pipe
