// Game controllers through SDL: hot-plug, buttons and the left stick as keys, virtual pads.
#include "app/controllers.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/core/log.h"

namespace gp::app {

namespace {

// The stick counts as an arrow past half way and lets go under a third, so a resting stick
// that trembles at the edge does not chatter.
constexpr float kStickPress = 0.5f;
constexpr float kStickRelease = 0.3f;
// Added to the stick direction's index to form its control number, so it cannot clash with a
// button number, which SDL keeps well below 100. Up, at index 2, becomes 102.
constexpr int kStickControl = 100;

// One way the stick can be pushed. The axis value times `sign` is positive when the stick leans
// that way: -0.8 on the X axis gives 0.8 for Left and -0.8 for Right.
struct StickDirection {
    SDL_GameControllerAxis axis;
    float sign;
    Key key;
};
// SDL's vertical stick axis grows downwards.
const StickDirection kStick[] = {{SDL_CONTROLLER_AXIS_LEFTX, -1, Key::Left},
                                 {SDL_CONTROLLER_AXIS_LEFTX, 1, Key::Right},
                                 {SDL_CONTROLLER_AXIS_LEFTY, -1, Key::Up},
                                 {SDL_CONTROLLER_AXIS_LEFTY, 1, Key::Down}};

}  // namespace

// Several buttons may share one key, which is why `press` tracks an owner for each. Unmapped
// buttons give Key::None, which `press` drops.
Key keyOfPadButton(SDL_GameControllerButton button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return Key::Left;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return Key::Right;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return Key::Up;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return Key::Down;
        case SDL_CONTROLLER_BUTTON_A:
            return Key::Space;
        case SDL_CONTROLLER_BUTTON_B:
        case SDL_CONTROLLER_BUTTON_BACK:
            return Key::Escape;
        case SDL_CONTROLLER_BUTTON_X:
        case SDL_CONTROLLER_BUTTON_START:
            return Key::Return;
        case SDL_CONTROLLER_BUTTON_Y:
            return Key::Tab;
        default:
            return Key::None;
    }
}

// An unknown name gives SDL_CONTROLLER_BUTTON_INVALID, so callers must check the result before
// using it.
SDL_GameControllerButton padButtonFromName(const std::string& name) {
    return SDL_GameControllerGetButtonFromString(name.c_str());
}

SDL_GameControllerAxis padAxisFromName(const std::string& name) {
    return SDL_GameControllerGetAxisFromString(name.c_str());
}

std::string padButtonName(SDL_GameControllerButton button) {
    // SDL returns null for a value it has no name for, and a std::string must not be built from
    // null.
    const char* n = SDL_GameControllerGetStringForButton(button);
    return n ? n : "invalid";
}

std::string padAxisName(SDL_GameControllerAxis axis) {
    const char* n = SDL_GameControllerGetStringForAxis(axis);
    return n ? n : "invalid";
}

namespace {
// Closes a virtual joystick and takes it out of SDL's list of devices.
void detach(SDL_Joystick* joy) {
    // Device indices shift as devices come and go, so the current one is looked up by instance id.
    // This has to happen before the close, after which `joy` may no longer be used.
    int index = -1;
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_JoystickGetDeviceInstanceID(i) == SDL_JoystickInstanceID(joy)) index = i;
    SDL_JoystickClose(joy);
    if (index >= 0) SDL_JoystickDetachVirtual(index);
}
}  // namespace

// Handles are closed before the subsystem they belong to is quit, and pads before the virtual
// joysticks beneath them.
Controllers::~Controllers() {
    for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
    pads_.clear();
    for (auto& [n, joy] : virtual_) detach(joy);
    virtual_.clear();
    if (open_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool Controllers::open() {
    // Repeated calls must not start the subsystem again, because the destructor quits it just
    // once.
    if (open_) return true;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        Log::error(std::string("game controllers: cannot start: ") + SDL_GetError());
        return false;
    }
    open_ = true;
    // Pads already plugged in arrive as "device added" events too; open them now so a press on
    // the first frame counts.
    for (int i = 0; i < SDL_NumJoysticks(); ++i) add(i);
    return true;
}

void Controllers::add(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    // A pad opened by `open` or `virtualPad` is announced again by its "device added" event. SDL
    // counts opens, so a second one would outlast the single close in `remove`.
    if (pads_.count(id)) return;
    SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
    if (!pad) {
        Log::error(std::string("game controller: cannot open: ") + SDL_GetError());
        return;
    }
    pads_[id] = pad;
    order_.push_back(id);
    const char* name = SDL_GameControllerName(pad);
    Log::info(std::string("game controller connected: ") + (name ? name : "unnamed"));
}

void Controllers::remove(SDL_JoystickID id) {
    auto it = pads_.find(id);
    if (it == pads_.end()) return;
    SDL_GameControllerClose(it->second);
    pads_.erase(it);
    // Later pads move down a number: with ids 5, 7 and 9 as pads 0, 1 and 2, removing 7 makes 9
    // pad 1.
    order_.erase(std::remove(order_.begin(), order_.end(), id), order_.end());
    Log::info("game controller disconnected");
}

// Turns control changes into key changes, reporting a key only when its owner changes. If d-pad
// left is held and the left shoulder is then pressed, nothing is added. Letting go of the d-pad
// reports Left up, and the shoulder must be pressed anew to report Left down.
void Controllers::press(const std::pair<SDL_JoystickID, int>& source, Key key, bool down,
                        std::vector<std::pair<Key, bool>>& out) {
    if (key == Key::None) return;
    auto it = owners_.find(key);
    if (down) {
        if (it != owners_.end()) return;  // held by another control: the first press wins
        owners_[key] = source;
        out.push_back({key, true});
    } else if (it != owners_.end() && it->second == source) {
        owners_.erase(it);
        out.push_back({key, false});
    }
}

bool Controllers::handle(const SDL_Event& ev, std::vector<std::pair<Key, bool>>& out) {
    switch (ev.type) {
        case SDL_CONTROLLERDEVICEADDED:
            // For this event `which` is a device index, while for the removal below it is an
            // instance id.
            add(ev.cdevice.which);
            return true;
        case SDL_CONTROLLERDEVICEREMOVED: {
            SDL_JoystickID id = ev.cdevice.which;
            // The keys it held are let go, or they would stay down for ever.
            std::vector<Key> held;
            // Keys are collected first because erasing from `owners_` inside this loop would
            // invalidate its iterator.
            for (auto& [key, owner] : owners_)
                if (owner.first == id) held.push_back(key);
            for (Key k : held) {
                owners_.erase(k);
                out.push_back({k, false});
            }
            for (auto it = stick_.begin(); it != stick_.end();)
                it = it->first.first == id ? stick_.erase(it) : std::next(it);
            remove(id);
            return true;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            auto button = static_cast<SDL_GameControllerButton>(ev.cbutton.button);
            press({ev.cbutton.which, ev.cbutton.button}, keyOfPadButton(button),
                  ev.type == SDL_CONTROLLERBUTTONDOWN, out);
            return true;
        }
        case SDL_CONTROLLERAXISMOTION: {
            // Full deflection the negative way is -32768, so `v` can fall just below -1. It is
            // only compared with the thresholds, so no clamp is needed.
            float v = static_cast<float>(ev.caxis.value) / 32767.f;
            // Let go before pressing, so a stick flicked across lets go of one arrow first.
            for (bool pressing : {false, true})
                for (int d = 0; d < 4; ++d) {
                    const StickDirection& s = kStick[d];
                    if (ev.caxis.axis != s.axis) continue;
                    std::pair<SDL_JoystickID, int> source{ev.caxis.which, kStickControl + d};
                    // Records where the stick is, even when another control owns the key. A
                    // direction not seen before starts as not held.
                    bool held = stick_[source];
                    float along = v * s.sign;
                    // Going from -0.8 to 0.6 on the X axis, the first pass sees Left at -0.6 and
                    // releases it, then the second sees Right at 0.6 and presses it. At 0.4, Right
                    // keeps whatever state it had.
                    if (pressing && !held && along >= kStickPress) {
                        stick_[source] = true;
                        press(source, s.key, true, out);
                    } else if (!pressing && held && along < kStickRelease) {
                        stick_[source] = false;
                        press(source, s.key, false, out);
                    }
                }
            return true;
        }
        default:
            return false;
    }
}

int Controllers::number(SDL_JoystickID id) const {
    auto it = std::find(order_.begin(), order_.end(), id);
    return it == order_.end() ? 0 : static_cast<int>(it - order_.begin());
}

void Controllers::pump(std::vector<std::pair<Key, bool>>& out) {
    if (!open_) return;
    SDL_GameControllerUpdate();
    SDL_PumpEvents();
    SDL_Event ev;
    // Takes only the controller range of event types, leaving window and keyboard events queued
    // for others. `handle` ignores a remapping event, which is thereby discarded.
    while (SDL_PeepEvents(&ev, 1, SDL_GETEVENT, SDL_CONTROLLERAXISMOTION,
                          SDL_CONTROLLERDEVICEREMAPPED) > 0)
        handle(ev, out);
    // The joystick-level twins of those events are of no use here.
    SDL_FlushEvents(SDL_JOYAXISMOTION, SDL_JOYDEVICEREMOVED);
}

#if SDL_VERSION_ATLEAST(2, 24, 0)
SDL_Joystick* Controllers::virtualPad(int pad) {
    // A pad already plugged in is reused, so replay lines with the same number drive one device.
    if (auto it = virtual_.find(pad); it != virtual_.end()) return it->second;
    if (!open()) return nullptr;
    SDL_VirtualJoystickDesc desc;
    std::memset(&desc, 0, sizeof desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    // One bit for each axis present: six axes give binary 111111, or 63.
    desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
    desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
    std::string name = "replay pad " + std::to_string(pad);
    // The description holds just a pointer, so `name` must stay alive until the attach call
    // returns.
    desc.name = name.c_str();
    int index = SDL_JoystickAttachVirtualEx(&desc);
    if (index < 0) {
        Log::error(std::string("replay pad: cannot attach: ") + SDL_GetError());
        return nullptr;
    }
    SDL_Joystick* joy = SDL_JoystickOpen(index);
    if (!joy) {
        Log::error(std::string("replay pad: cannot open: ") + SDL_GetError());
        // Without this the attached device would stay in SDL's list with no entry in `virtual_` to
        // detach it by.
        SDL_JoystickDetachVirtual(index);
        return nullptr;
    }
    virtual_[pad] = joy;
    // Opened as a controller at once, since SDL sends controller events only for opened pads.
    add(index);
    return joy;
}

#else
// SDL before 2.24 has no virtual controllers: replays with pad lines log that they cannot run.
SDL_Joystick* Controllers::virtualPad(int) {
    Log::error("replay pad: this SDL has no virtual controllers");
    return nullptr;
}
#endif

// The entry in `pads_` and any held keys stay until SDL's removal event reaches `handle`. Naming
// the pad again later plugs in a new one.
bool Controllers::unplugVirtual(int pad) {
    auto it = virtual_.find(pad);
    if (it == virtual_.end()) return false;
    detach(it->second);
    virtual_.erase(it);
    return true;
}

// Sets the device's state only. The key change comes out of a later `pump` or `handle`, by the
// same path as a real pad's.
bool Controllers::setVirtualButton(int pad, SDL_GameControllerButton button, bool down) {
    SDL_Joystick* joy = virtualPad(pad);
    return joy && SDL_JoystickSetVirtualButton(joy, button, down ? 1 : 0) == 0;
}

bool Controllers::setVirtualAxis(int pad, SDL_GameControllerAxis axis, float value) {
    SDL_Joystick* joy = virtualPad(pad);
    // Clamped because 1.5 * 32767 would not fit in 16 bits. Rounding turns 0.5 into 16384, which
    // reads back as just over half and so still counts as a press.
    float v = std::fmax(-1.f, std::fmin(1.f, value));
    return joy &&
           SDL_JoystickSetVirtualAxis(joy, axis, static_cast<Sint16>(std::lround(v * 32767))) == 0;
}

void queuePadKeys(Input& input, const std::vector<std::pair<Key, bool>>& keys) {
    // List order is kept, so a release reported before a press reaches the input first.
    for (auto& [k, down] : keys) {
        if (down)
            input.padKeyPress(k);
        else
            input.padKeyRelease(k);
    }
}

}  // namespace gp::app
