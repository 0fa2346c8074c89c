// Game controllers as keys: SDL's game controller API with its mapping database (and
// SDL_GAMECONTROLLERCONFIG), hot-plugged, several at once; and virtual pads for replays.
#pragma once

#include <SDL.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/input.h"

namespace gp::app {

/// The key a pad button stands for: the d-pad is the arrows, south (A) Space, east (B) Escape,
/// west (X) and Start Return, north (Y) Tab, Back Escape, the shoulders Left and Right.
Key keyOfPadButton(SDL_GameControllerButton button);
/// Replay names of buttons and axes ("a", "dpup", "leftshoulder"; "leftx", "lefty").
SDL_GameControllerButton padButtonFromName(const std::string& name);
SDL_GameControllerAxis padAxisFromName(const std::string& name);
std::string padButtonName(SDL_GameControllerButton button);
std::string padAxisName(SDL_GameControllerAxis axis);

/// Every controller plugged in, read through SDL's events, turned into key presses. A key held
/// by one control (a pad's button or its stick) is owned by it: the same key from another pad
/// or control is ignored until the owner lets go, so the first press wins.
class Controllers {
public:
    ~Controllers();
    /// Starts SDL's controller subsystem and opens what is plugged in; false (and one log
    /// line) when it cannot start, and the game goes on with keys and the pointer.
    bool open();
    bool isOpen() const { return open_; }
    /// Handles one SDL event (devices added or removed, buttons, axes); true when it was a
    /// controller event. Key changes land in `out` as (key, down) pairs.
    bool handle(const SDL_Event& ev, std::vector<std::pair<Key, bool>>& out);
    /// Drains the controller events from SDL's queue (runs without a window poll no events).
    void pump(std::vector<std::pair<Key, bool>>& out);
    int count() const { return static_cast<int>(pads_.size()); }
    /// The pad's number in the order the pads came (the replay's pad number), 0 if unknown.
    int number(SDL_JoystickID id) const;

    /// Replay pads: virtual controllers made with SDL's virtual joystick, numbered by the
    /// replay. A pad is plugged in the first time a line names it.
    bool setVirtualButton(int pad, SDL_GameControllerButton button, bool down);
    bool setVirtualAxis(int pad, SDL_GameControllerAxis axis, float value);
    /// Pulls a replay pad out, as a player unplugging it would; false when there is none.
    bool unplugVirtual(int pad);

private:
    void add(int deviceIndex);
    void remove(SDL_JoystickID id);
    void press(const std::pair<SDL_JoystickID, int>& source, Key key, bool down,
               std::vector<std::pair<Key, bool>>& out);
    SDL_Joystick* virtualPad(int pad);

    bool open_ = false;
    std::map<SDL_JoystickID, SDL_GameController*> pads_;
    std::vector<SDL_JoystickID> order_;
    // Which control holds each key: (pad, control) where control is a button or 100 + a
    // stick direction.
    std::map<Key, std::pair<SDL_JoystickID, int>> owners_;
    std::map<std::pair<SDL_JoystickID, int>, bool> stick_;  // stick directions now held
    std::map<int, SDL_Joystick*> virtual_;
};

/// Queues the controllers' key changes as the pad's presses (so a game can tell them apart).
void queuePadKeys(Input& input, const std::vector<std::pair<Key, bool>>& keys);

}  // namespace gp::app
