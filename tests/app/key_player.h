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

    /// Every key or pad event so far as replay lines, stamped with the frame that sees it.
    std::string replay;

    void down(gp::Key k) { change(k, true); }
    void up(gp::Key k) { change(k, false); }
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

    /// The `nth` focusable button named `name`, in reading order.
    gp::GameObject* focusable(const std::string& name, int nth = 0) {
        for (gp::GameObject* o : focus()->focusable())
            if (o->name == name && nth-- == 0) return o;
        return nullptr;
    }

    std::string focusableNames() {
        std::string out;
        for (gp::GameObject* o : focus()->focusable()) out += "'" + o->name + "' ";
        return out;
    }

    /// Moves the focus with the arrows (Tab when an arrow gets no further) onto the button
    /// named `name`, waiting for it to show first.
    bool focusTo(const std::string& name, int nth = 0) {
        if (!host.stepUntil([&] { return focusable(name, nth) != nullptr; }, 900)) return false;
        for (int tries = 0; tries < 80; ++tries) {
            gp::FocusSystem* f = focus();
            gp::GameObject* target = focusable(name, nth);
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
    bool activate(const std::string& name, int nth = 0, gp::Key with = gp::Key::Return) {
        if (!focusTo(name, nth)) return false;
        press(with);
        host.step(1);
        return true;
    }

    /// Steers the game's cursor with the arrows to the target nearest `p` (screen pixels),
    /// planning the presses over the targets on screen as a player's eye would.
    bool cursorTo(gp::vec2 p) {
        gp::KeyControls* k = controls();
        if (!k) return false;
        if (!k->cursorShown()) press(gp::Key::Up);  // the first press shows the cursor
        const gp::Key arrows[] = {gp::Key::Left, gp::Key::Right, gp::Key::Up, gp::Key::Down};
        const gp::vec2 dirs[] = {{-1, 0}, {1, 0}, {0, 1}, {0, -1}};
        for (int tries = 0; tries < 60; ++tries) {
            std::vector<gp::vec2> ts = k->currentTargets();
            gp::vec2 from = k->cursor();
            if (ts.empty()) {
                gp::vec2 d = p - from;
                if (glm::length(d) < k->step) return true;
                press(std::abs(d.y) >= std::abs(d.x) ? (d.y > 0 ? arrows[2] : arrows[3])
                                                     : (d.x > 0 ? arrows[1] : arrows[0]));
                continue;
            }
            size_t dest = 0;
            for (size_t i = 1; i < ts.size(); ++i)
                if (glm::length(ts[i] - p) < glm::length(ts[dest] - p)) dest = i;
            if (glm::length(ts[dest] - p) > 60) {
                ADD_FAILURE() << "no cursor stop near " << p.x << "," << p.y;
                return false;
            }
            if (glm::length(from - ts[dest]) < 1) return true;
            // Breadth first over the stops, each arrow leading where the controls would go.
            ts.push_back(from);
            const size_t startAt = ts.size() - 1;
            std::vector<int> firstArrow(ts.size(), -1);
            std::vector<bool> seen(ts.size(), false);
            std::vector<size_t> queue{startAt};
            seen[startAt] = true;
            for (size_t q = 0; q < queue.size() && !seen[dest]; ++q)
                for (int a = 0; a < 4; ++a) {
                    std::vector<gp::vec2> others(ts.begin(), ts.end() - 1);
                    int n = gp::nearestInDirection(ts[queue[q]], dirs[a], others);
                    if (n < 0 || seen[static_cast<size_t>(n)]) continue;
                    seen[static_cast<size_t>(n)] = true;
                    firstArrow[static_cast<size_t>(n)] =
                        queue[q] == startAt ? a : firstArrow[queue[q]];
                    queue.push_back(static_cast<size_t>(n));
                }
            if (!seen[dest]) {
                ADD_FAILURE() << "no way by arrows from " << from.x << "," << from.y << " to "
                              << ts[dest].x << "," << ts[dest].y;
                return false;
            }
            press(arrows[firstArrow[dest]]);
        }
        ADD_FAILURE() << "cursor at " << k->cursor().x << "," << k->cursor().y << " never reached "
                      << p.x << "," << p.y;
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
    void change(gp::Key k, bool isDown) {
        const std::string frame = std::to_string(engine().frameCount() + 1);
        if (by == By::Keys) {
            replay += frame + (isDown ? " key-down " : " key-up ") + gp::keyName(k) + "\n";
            return isDown ? host.keyDown(k) : host.keyUp(k);
        }
        SDL_GameControllerButton b = padButtonFor(k);
        replay +=
            frame + (isDown ? " pad-down 0 " : " pad-up 0 ") + gp::app::padButtonName(b) + "\n";
        ASSERT_TRUE(pads_.setVirtualButton(0, b, isDown)) << gp::keyName(k);
        pumpPad();
    }

    void pumpPad() {
        std::vector<std::pair<gp::Key, bool>> keys;
        pads_.pump(keys);
        gp::app::queuePadKeys(engine().input(), keys);
    }

    gp::app::Controllers pads_;
};

}  // namespace keyplay
