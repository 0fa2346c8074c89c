// Builders and art of the pipe puzzle's scenes, shared by the scene list, its tests and benchmarks.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/drawing.h"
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

extern const std::array<const char*, 11> kBoardSizes;
const ModeInfo& modeInfo(Mode m);
/// Columns, rows and mode of a board scene name ("5x9" is 5 columns and 9 rows); false if unknown.
bool parseBoardName(const std::string& name, int& cols, int& rows, Mode& mode);

void buildBoard(int cols, int rows, Mode mode, const std::string& title);
void buildLaidBoard();
void buildModeMenu(Mode mode);
void buildModeSelect();
/// Openings (top, right, bottom, left) of cell (x, y) of a hand-drawn layout (top line = top row).
std::vector<int> laidOutOpenings(const char* const* layout, int cols, int rows, int x, int y);

// Art drawn in code (shared between scenes; sprites are white where they get tinted).
std::shared_ptr<gp::Sprite> pieceSprite(int shape);
std::shared_ptr<gp::Sprite> boardSprite(int cols, int rows);
std::shared_ptr<gp::Sprite> tubeSprite();
std::shared_ptr<gp::Sprite> lampBaseSprite();
std::shared_ptr<gp::Sprite> valveSprite();
std::shared_ptr<gp::Sprite> logoSprite();
std::shared_ptr<gp::Texture> waveTexture();
/// A strip of waves `units` world units wide, one wave per unit.
std::shared_ptr<gp::Sprite> waveStripSprite(int units);

/// The mode select ("pmenu"), the three level menus, the hand-made board and the 33 boards.
void addScenes(gp::SceneList& list);

}  // namespace content::pipe
