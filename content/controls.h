// How each game plays by keys and by game controller: one table, read by the game scenes (their
// key controls and the hint line shown while keys are in use) and by the settings screen.
#pragma once

#include <string>
#include <vector>

#include "platform/media/key_controls.h"

namespace content {

struct GameControls {
    std::string game;     // the scene family: "pipe", "walker", "collect" ...
    std::string caption;  // as the settings list names it
    gp::KeyControls::Mode mode = gp::KeyControls::Mode::Cursor;
    std::string keys;          // one line: the keyboard
    std::string pad;           // one line: the game controller
    bool pickAndDrop = false;  // Space picks a piece up and drops it (games played by drags)
};

/// Every game's controls, in the order the settings list shows them.
const std::vector<GameControls>& gameControls();
/// The row of `game`, or nullptr.
const GameControls* controlsOf(const std::string& game);

namespace kit {
/// The scene's key controls for `game` (an object "KeyControls"), with the keys' line for its
/// hint; returns nullptr (and logs) for a game the table lacks.
gp::KeyControls* keyControls(const std::string& game);
}  // namespace kit

}  // namespace content
