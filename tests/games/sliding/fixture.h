// Small sliding boards for the tests: a camera, a board with its tiles, slot markers laid on the
// tiles' homes, the empty cell in the last cell, a tap handler and a hidden win panel.
#pragma once

#include <string>
#include <vector>

#include "games/sliding/game_script.h"
#include "games/sliding/game_script_easy.h"
#include "games/sliding/hidetilesra.h"
#include "games/sliding/hidetilesra_easy.h"
#include "games/sliding/tile_manager.h"
#include "games/sliding/tile_manager_easy.h"
#include "games/sliding/tiles_script.h"
#include "games/sliding/tiles_script_easy.h"
#include "platform/core/camera.h"
#include "platform/host/headless.h"
#include "platform/media/ui.h"
#include "platform/physics/physics2d.h"

namespace slidingtest {

using namespace games::sliding;

struct Normal {
    using Board = TileManager;
    using Tile = TilesScript;
    using Tap = GameScript;
    using Intro = hidetilesra;
    static constexpr int side = 4;
    static constexpr const char* scene = "sliding";
};
struct Easy {
    using Board = TileManagerEasy;
    using Tile = TilesScriptEasy;
    using Tap = GameScriptEasy;
    using Intro = hidetilesraEasy;
    static constexpr int side = 3;
    static constexpr const char* scene = "slidingeasy";
};

/// Steps until every tile of the scene has landed from its flight and takes taps.
template <class Tile>
bool stepUntilInPlay(gp::HeadlessHost& host, int tiles) {
    return host.stepUntil(
        [&] {
            auto all = host.engine().findObjectsOfType<Tile>();
            if (static_cast<int>(all.size()) != tiles) return false;
            for (auto* t : all)
                if (!t->template getComponent<gp::BoxCollider2D>()->enabled()) return false;
            return true;
        },
        600);
}

inline const gp::Color kAway = gp::Color::hex(0x9aa5b1);
inline const gp::Color kHome = gp::Color::hex(0x3ba55c);
inline const gp::Color kAwayText = gp::Color::hex(0x202020);
inline const gp::Color kHomeText = gp::Color::hex(0xffffff);
constexpr float kStep = 1.65f;

/// A cell's centre; row 0 is the top row. The board sits off the origin so no home is at zero.
inline gp::vec3 cellAt(int row, int col, int side) {
    return {1.f + col * kStep, 1.f + (side - 1 - row) * kStep, 0};
}

struct Options {
    bool intro = false;  // the board starts hidden behind an intro of `side * side - 1` pieces
    float markerZ = 0;   // the markers' z, so a tile's first target has that z
};

template <class V>
struct Board {
    static constexpr int side = V::side;
    static constexpr int tiles = side * side - 1;
    gp::HeadlessHost host;
    gp::Ref<typename V::Board> board;
    std::vector<gp::Ref<typename V::Tile>> tile;  // by home cell: tile i's home is cell i
    gp::Ref<gp::GameObject> empty, panel, markers, intro;

    explicit Board(Options o = {}) {
        host.run([this, o] { build(o); });
    }

    void build(Options o) {
        gp::GameObject* cam = gp::createObject("Main Camera");
        cam->tag = "MainCamera";
        auto* camera = cam->addComponent<gp::Camera>();
        camera->orthographicSize = 6;
        gp::vec3 mid = (cellAt(0, 0, side) + cellAt(side - 1, side - 1, side)) * 0.5f;
        cam->transform().setPosition({mid.x, mid.y, -10});

        gp::GameObject* canvas = gp::createObject("Canvas");
        canvas->addComponent<gp::Canvas>();
        panel = gp::createObject("winPanl", &canvas->transform());
        panel->addComponent<gp::UiRect>();
        panel->setActive(false);

        markers = gp::createObject("slots");
        gp::GameObject* b = gp::createObject("board");
        auto* manager = b->addComponent<typename V::Board>();
        manager->c = kHome;
        manager->winPanl = panel.get();
        manager->g = markers.get();
        board = manager;
        for (int i = 0; i < tiles; ++i) {
            gp::vec3 at = cellAt(i / side, i % side, side);
            gp::GameObject* slot =
                gp::createObject("slot " + std::to_string(i), &markers->transform());
            slot->transform().setPosition({at.x, at.y, o.markerZ});

            gp::GameObject* t = gp::createObject("tile " + std::to_string(i + 1), &b->transform());
            t->transform().setPosition(at);
            t->addComponent<gp::SpriteRenderer>()->sprite = gp::Sprite::rect(100, 100);
            t->addComponent<gp::BoxCollider2D>()->setEnabled(false);
            auto* ts = t->addComponent<typename V::Tile>();
            ts->Inic = kAway;
            ts->endc = kHome;
            ts->initC = kAwayText;
            ts->endtc = kHomeText;
            gp::GameObject* holder = gp::createObject("canvas", &t->transform());
            gp::GameObject* number = gp::createObject("number", &holder->transform());
            number->addComponent<gp::Text>()->text = std::to_string(i + 1);
            t->setActive(false);
            tile.push_back(ts);
        }
        empty = gp::createObject("empty");
        empty->transform().setPosition(cellAt(side - 1, side - 1, side));
        gp::GameObject* tapper = gp::createObject("GameScript");
        tapper->addComponent<typename V::Tap>()->emptySpace = empty.get();

        if (o.intro) {
            b->setActive(false);
            intro = gp::createObject("intro");
            for (int i = 0; i < tiles; ++i)
                gp::createObject("piece " + std::to_string(i), &intro->transform());
            intro->addComponent<typename V::Intro>()->g = b;
        }
    }

    gp::vec2 screenOf(gp::vec3 world) const {
        return gp::vec2(gp::Camera::main()->worldToScreenPoint(world));
    }
    void tapCell(int row, int col) { host.tap(screenOf(cellAt(row, col, side))); }
    /// A press and release away from the board (a release is what runs the board's check).
    void releaseAside() { host.tap(screenOf(cellAt(0, 0, side) + gp::vec3(0, 2.5f, 0))); }
    /// Leaves the markers in their order, so every tile flies home.
    void scriptIdentityDeal() {
        for (int i = 0; i < tiles; ++i) host.script({0});
    }
    void settle() { host.stepSeconds(1.2); }
    gp::Color spriteOf(int i) {
        return tile[i]->gameObject()->template getComponent<gp::SpriteRenderer>()->color;
    }
    gp::Color numberOf(int i) { return tileNumber(tile[i]->transform())->color; }
    bool panelShown() const { return panel->activeInHierarchy(); }
};

}  // namespace slidingtest
