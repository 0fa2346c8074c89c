// A small word board for the tests: a camera, 49 tiles and 49 slots on a 1-unit grid, a hidden
// win panel, and a starter that runs the board setup as the picture loader would.
#pragma once

#include <string>
#include <vector>

#include "games/words/box8.h"
#include "games/words/j8i1.h"
#include "platform/core/camera.h"
#include "platform/host/headless.h"
#include "platform/media/render_data.h"
#include "platform/media/ui.h"
#include "platform/physics/physics2d.h"

namespace wordstest {

using namespace games::words;

inline const gp::Color kNormal = gp::Color::hex(0x3366CC);

/// Cell (r, c) sits at (c - 3, 3 - r).
inline gp::vec3 cell(int r, int c) {
    return {c - 3.f, 3.f - r, 0};
}

/// Starts the board setup on its own object once the scene has started.
class setupStarter : public gp::Component {
public:
    void start() override {
        if (j8i1* b = j8i1::j8i1instance.get()) startRoutine(b->awakeHelp());
    }
    GP_COMPONENT(setupStarter)
};

/// Cells as (row, col, string).
struct Cell {
    int r, c;
    std::string s;
};

inline void buildBoard(const std::vector<Cell>& cells) {
    auto* cam = gp::createObject("Main Camera")->addComponent<gp::Camera>();
    cam->gameObject()->tag = "MainCamera";
    cam->orthographicSize = 5;
    cam->transform().setPosition({0, 0, -10});
    gp::GameObject* slots = gp::createObject("Slots");
    gp::GameObject* board = gp::createObject("Board");
    for (int n = 0; n < 49; ++n) {
        gp::GameObject* slot = gp::createObject("Slot " + std::to_string(n), &slots->transform());
        slot->transform().setPosition(cell(n / 7, n % 7));
        slot->addComponent<gp::SpriteRenderer>()->color = gp::Color::gray();
        gp::GameObject* t = gp::createObject("Tile " + std::to_string(n), &board->transform());
        t->transform().setPosition(cell(n / 7, n % 7));
        auto* sr = t->addComponent<gp::SpriteRenderer>();
        sr->color = kNormal;
        sr->setEnabled(false);
        auto* col = t->addComponent<gp::BoxCollider2D>();
        col->size = {0.9f, 0.9f};
        col->setEnabled(false);
        t->addComponent<box8>();
        gp::GameObject* holder = gp::createObject("Letter", &t->transform());
        holder->addComponent<gp::Canvas>()->worldSpace = true;
        gp::createObject("Text", &holder->transform())->addComponent<gp::Text>();
        t->setActive(false);
    }
    auto* b = board->addComponent<j8i1>();
    b->friend_ = slots;
    for (const Cell& c : cells) b->data.set(c.r, c.c, c.s);
    gp::GameObject* panel = gp::createObject("winPanl");
    panel->setActive(false);
    b->winPanl = panel;
    gp::createObject("Starter")->addComponent<setupStarter>();
}

inline j8i1* board(gp::HeadlessHost& host) {
    return host.engine().findObjectOfType<j8i1>();
}

inline gp::GameObject* boardChild(gp::HeadlessHost& host, int i) {
    gp::Transform* t = board(host)->transform().child(i);
    return t ? t->gameObject() : nullptr;
}

inline bool colliderOn(gp::GameObject* tile) {
    return tile->getComponent<gp::BoxCollider2D>()->enabled();
}

inline gp::Color colour(gp::GameObject* tile) {
    return tile->getComponent<gp::SpriteRenderer>()->color;
}

inline gp::vec2 screenOf(gp::vec3 world) {
    gp::vec3 s = gp::Camera::main()->worldToScreenPoint(world);
    return {s.x, s.y};
}

/// Steps until the setup has enabled the colliders (end of its step 6).
inline bool stepUntilSetUp(gp::HeadlessHost& host) {
    return host.stepUntil(
        [&] {
            j8i1* b = board(host);
            if (!b || b->chkString.empty() || !b->transform().child(0)) return false;
            auto* sr = boardChild(host, 0)->getComponent<gp::SpriteRenderer>();
            for (int i = 0; i < b->transform().childCount(); ++i) {
                gp::GameObject* t = boardChild(host, i);
                if (!t->getComponent<gp::SpriteRenderer>()->enabled()) return false;
            }
            return sr && host.engine().time() > 0.5 + 0.1 * b->chkString.size() + 0.01;
        },
        2000);
}

}  // namespace wordstest
