// A player with no mouse: keys, or a virtual game controller read through SDL's controller
// code, pressed into a headless run of the whole pack; it finds its way by looking at the
// screen (the focused button, the game's cursor) as a player would.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/controllers.h"
#include "content/game_table.h"
#include "platform/core/prefs.h"
#include "platform/host/headless.h"
#include "platform/media/focus.h"
#include "platform/media/key_controls.h"
#include "platform/media/ui.h"

namespace keyplay {

enum class By { Keys, Pad };

inline const char* byName(By by) {
    return by == By::Keys ? "keys" : "pad";
}

/// The pad button that makes a key (the inverse of the controllers' table).
inline SDL_GameControllerButton padButtonFor(gp::Key k) {
    switch (k) {
        case gp::Key::Up:
            return SDL_CONTROLLER_BUTTON_DPAD_UP;
        case gp::Key::Down:
            return SDL_CONTROLLER_BUTTON_DPAD_DOWN;
        case gp::Key::Left:
            return SDL_CONTROLLER_BUTTON_DPAD_LEFT;
        case gp::Key::Right:
            return SDL_CONTROLLER_BUTTON_DPAD_RIGHT;
        case gp::Key::Space:
            return SDL_CONTROLLER_BUTTON_A;
        case gp::Key::Return:
            return SDL_CONTROLLER_BUTTON_START;
        case gp::Key::Escape:
            return SDL_CONTROLLER_BUTTON_B;
        case gp::Key::Tab:
            return SDL_CONTROLLER_BUTTON_Y;
        default:
            return SDL_CONTROLLER_BUTTON_INVALID;
    }
}

class Player {
public:
    gp::HeadlessHost host;
    By by;

    explicit Player(By b) : by(b) {
        gp::Prefs::deleteAll();
        host.engine().setPacks(content::packScenes(content::games()));
        if (by == By::Pad) {
            EXPECT_TRUE(pads_.open());
        }
    }

    gp::Engine& engine() { return host.engine(); }
    gp::FocusSystem* focus() { return engine().service<gp::FocusSystem>(); }
    gp::KeyControls* controls() { return engine().findObjectOfType<gp::KeyControls>(); }
    std::string scene() { return engine().activeSceneName(); }

    void down(gp::Key k) {
        if (by == By::Keys) return host.keyDown(k);
        ASSERT_TRUE(pads_.setVirtualButton(0, padButtonFor(k), true)) << gp::keyName(k);
        pumpPad();
    }
    void up(gp::Key k) {
        if (by == By::Keys) return host.keyUp(k);
        ASSERT_TRUE(pads_.setVirtualButton(0, padButtonFor(k), false)) << gp::keyName(k);
        pumpPad();
    }
    /// Down for a frame, up for a frame.
    void press(gp::Key k) {
        down(k);
        host.step(1);
        up(k);
        host.step(1);
    }
    /// Holds a key for `frames` frames.
    void hold(gp::Key k, int frames) {
        down(k);
        host.step(frames);
        up(k);
        host.step(1);
    }

    /// Steps until the scene is `name` (and its first frames ran).
    bool waitForScene(const std::string& name, int frames = 1200) {
        bool ok = host.stepUntil([&] { return scene() == name; }, frames);
        host.step(2);
        return ok;
    }

    gp::GameObject* focusable(const std::string& name) {
        for (gp::GameObject* o : focus()->focusable())
            if (o->name == name) return o;
        return nullptr;
    }

    std::string focusableNames() {
        std::string out;
        for (gp::GameObject* o : focus()->focusable()) out += "'" + o->name + "' ";
        return out;
    }

    /// Moves the focus with the arrows (Tab when an arrow gets no further) onto the button
    /// named `name`, waiting for it to show first.
    bool focusTo(const std::string& name) {
        if (!host.stepUntil([&] { return focusable(name) != nullptr; }, 900)) return false;
        for (int tries = 0; tries < 80; ++tries) {
            gp::FocusSystem* f = focus();
            gp::GameObject* target = focusable(name);
            if (!target) return false;
            gp::GameObject* at = f->focused();
            if (f->ringVisible() && at == target) return true;
            if (!f->ringVisible() || !at) {
                press(gp::Key::Tab);  // shows the ring where the focus is, over a game too
                continue;
            }
            gp::vec2 d = gp::screenRect(target).center() - gp::screenRect(at).center();
            gp::Key k = std::abs(d.y) >= std::abs(d.x) ? (d.y > 0 ? gp::Key::Up : gp::Key::Down)
                                                       : (d.x > 0 ? gp::Key::Right : gp::Key::Left);
            press(k);
            if (f->focused() == at) press(gp::Key::Tab);
        }
        return false;
    }

    /// Focuses the button and presses it with Return (the pad's Start) or Space (its A).
    bool activate(const std::string& name, gp::Key with = gp::Key::Return) {
        if (!focusTo(name)) return false;
        press(with);
        host.step(1);
        return true;
    }

    /// Steers the game's cursor with the arrows to the target nearest `p` (screen pixels).
    bool cursorTo(gp::vec2 p) {
        gp::KeyControls* k = controls();
        if (!k) return false;
        for (int tries = 0; tries < 80; ++tries) {
            if (!k->cursorShown()) {
                press(gp::Key::Up);
                continue;
            }
            gp::vec2 d = p - k->cursor();
            if (glm::length(d) < 12) return true;
            gp::vec2 before = k->cursor();
            bool vertical = std::abs(d.y) >= std::abs(d.x);
            auto arrow = [&](bool vert) {
                return vert ? (d.y > 0 ? gp::Key::Up : gp::Key::Down)
                            : (d.x > 0 ? gp::Key::Right : gp::Key::Left);
            };
            press(arrow(vertical));
            if (k->cursor() == before && std::abs(vertical ? d.x : d.y) > 12)
                press(arrow(!vertical));
            if (k->cursor() == before) {
                if (glm::length(d) < 60) return true;  // no target nearer
                std::string ts;
                for (gp::vec2 t : k->currentTargets())
                    ts += "(" + std::to_string(int(t.x)) + "," + std::to_string(int(t.y)) + ") ";
                ADD_FAILURE() << "cursor stuck at " << before.x << "," << before.y << " going to "
                              << p.x << "," << p.y << "; targets " << ts;
                return false;
            }
        }
        return false;
    }

    /// A tap at `p` by keys: the cursor there, then Space (the pad's A).
    bool tapAt(gp::vec2 p) {
        if (!cursorTo(p)) return false;
        press(gp::Key::Space);
        return true;
    }

    /// From the start scene through the terms (tick the box, press Play) and the gate (All
    /// games) to the main menu.
    void toMainMenu() {
        ASSERT_TRUE(host.load("start"));
        host.step(2);
        ASSERT_TRUE(focusTo("PlayButton")) << focusableNames();
        // The box is above Play: up, tick it with Space, back down, Play.
        press(gp::Key::Up);
        gp::GameObject* box = focus()->focused();
        ASSERT_TRUE(box && box->getComponent<gp::Toggle>()) << focusableNames();
        press(gp::Key::Space);
        host.step(1);
        ASSERT_TRUE(box->getComponent<gp::Toggle>()->isOn());
        ASSERT_TRUE(activate("PlayButton"));
        ASSERT_TRUE(activate("AllGames")) << focusableNames();
        ASSERT_TRUE(waitForScene("mainmenu"));
    }

private:
    void pumpPad() {
        std::vector<std::pair<gp::Key, bool>> keys;
        pads_.pump(keys);
        for (auto& [k, isDown] : keys) {
            if (isDown)
                engine().input().keyPress(k);
            else
                engine().input().keyRelease(k);
        }
    }

    gp::app::Controllers pads_;
};

}  // namespace keyplay
