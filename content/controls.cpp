// The controls table and the scenes' key controls.
#include "content/controls.h"

#include "platform/core/log.h"

namespace content {

namespace {
using Mode = gp::KeyControls::Mode;
}  // namespace

// Keeps one table of how each game is played by keys and by game controller, and turns a row of it
// into a live component. A game's name is looked up in the table, and the row found is copied into
// a new KeyControls object. An unknown name ends the path early with a null pointer.
const std::vector<GameControls>& gameControls() {
    // Built on the first call and constant afterwards, so pointers to its rows stay valid. Values
    // follow the field order of GameControls; a row that stops after the pad line leaves
    // pickAndDrop false, and "words" alone sets it.
    static const std::vector<GameControls> table = {
        {"pipe", "Pipe Puzzle", Mode::Cursor, "Arrows pick a pipe, Space turns it",
         "D-pad or stick picks a pipe, A turns it"},
        {"2048", "2048", Mode::Keys, "Arrows slide the tiles", "D-pad or stick slides the tiles"},
        {"barrel", "Barrel Hit", Mode::Cursor, "Arrows pick a box, Space knocks it, or 1-9",
         "D-pad or stick picks a box, A knocks it"},
        {"ants", "Ant Smasher", Mode::Smash, "Arrows move, hold Space to smash",
         "Stick or d-pad moves, hold A to smash"},
        {"sliding", "Sliding puzzle", Mode::Cursor, "Arrows pick a tile, Space slides it",
         "D-pad or stick picks a tile, A slides it"},
        {"walker", "Walk & Sweep: walker", Mode::Halves, "Hold Left or Right to swing that side",
         "Hold a shoulder or the d-pad's left or right"},
        {"collect", "Walk & Sweep: collect", Mode::AnyKey, "Hold any key to turn the sweeper",
         "Hold any button to turn the sweeper"},
        {"spotdiff", "Spot the difference", Mode::Cursor, "Arrows pick a spot, Space taps it",
         "D-pad or stick picks a spot, A taps it"},
        {"words", "Word grid", Mode::Cursor, "Arrows and Space pick a letter, then its partner",
         "D-pad and A pick a letter, then its partner", true},
        {"shooter", "Shooter", Mode::Cursor, "Arrows pick a gun, Space fires, or 1-4",
         "D-pad or stick picks a gun, A fires"},
        {"bottles", "Bottle shot", Mode::Pull, "Hold the arrows to pull back, let go to throw",
         "Hold the stick or d-pad to pull back, let go to throw"},
    };
    return table;
}

const GameControls* controlsOf(const std::string& game) {
    // Walks the table by reference, since a pointer to a copied row would dangle after the loop.
    for (const GameControls& c : gameControls())
        if (c.game == game) return &c;
    return nullptr;
}

gp::KeyControls* kit::keyControls(const std::string& game) {
    const GameControls* row = controlsOf(game);
    // Checked before the object is created, so an unknown game leaves no empty "KeyControls"
    // behind.
    if (!row) {
        gp::Log::error("key controls: no row for " + game);
        return nullptr;
    }
    auto* k = gp::createObject("KeyControls")->addComponent<gp::KeyControls>();
    k->mode = row->mode;
    k->keysHint = row->keys;
    k->padHint = row->pad;
    k->pickAndDrop = row->pickAndDrop;
    return k;
}

}  // namespace content
