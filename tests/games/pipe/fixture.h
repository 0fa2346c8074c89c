// Small pipe boards for the tests: templates, a board manager, a win panel and helpers to read
// them.
#pragma once

#include <string>
#include <vector>

#include "games/pipe/game_manager.h"
#include "games/pipe/piece.h"
#include "platform/core/camera.h"
#include "platform/host/headless.h"
#include "platform/media/ui.h"
#include "platform/physics/physics2d.h"

namespace pipetest {

using games::pipe::GameManager;
using games::pipe::piece;

// Builds small pipe scenes in code and reads their state back for the tests. buildBoard turns each
// opening list into an inactive template through makePiece, hands the templates, size, progress
// bar and win panel to a GameManager, and returns handles to what the tests look at. countJoints
// and textOf only read, so they can be called at any point once the scene exists. Both the
// templates and the joint count rest on one order of openings: top, right, bottom, left.
inline const std::vector<std::vector<int>>& shapeValues() {
    // A 1 is an opening, so {1, 0, 1, 0} is a straight pipe and {1, 1, 0, 0} a corner joining top
    // and right. The position in this list becomes the number in the template's name.
    static const std::vector<std::vector<int>> v = {{0, 0, 0, 0}, {1, 0, 0, 0}, {1, 0, 1, 0},
                                                    {1, 1, 1, 0}, {1, 1, 1, 1}, {1, 1, 0, 0}};
    return v;
}

inline gp::GameObject* makePiece(const std::string& name, std::vector<int> values) {
    gp::GameObject* o = gp::createObject(name);
    o->tag = "Piece";
    auto* p = o->addComponent<piece>();
    // The list came in by value, so it can be moved into the piece without touching the caller's
    // copy.
    p->values = std::move(values);
    p->speed = 0.5f;
    o->addComponent<gp::BoxCollider2D>();
    return o;
}

struct Board {
    // These are references that read empty once their object is destroyed, so a test can keep a
    // Board across a scene change and ask whether its parts still exist.
    gp::Ref<GameManager> gm;
    gp::Ref<gp::GameObject> panel;
    gp::Ref<gp::Image> bar;
};

/// A board scene: camera, board manager tagged "GameController", progress bar and win panel.
/// `templates` replaces the standard six shapes (for a wrong-template case).
inline Board buildBoard(int w, int h, bool generate = true,
                        std::vector<std::vector<int>> templates = shapeValues()) {
    Board b;
    gp::GameObject* cam = gp::createObject("Main Camera");
    cam->tag = "MainCamera";
    cam->addComponent<gp::Camera>()->orthographicSize = 10;
    // Puts the camera over the middle of the board, at (1, 1) for a 2x2 one, and 10 units in front
    // of the pieces' plane at z 0.
    cam->transform().setPosition({w / 2.f, h / 2.f, -10});

    gp::GameObject* gmObj = gp::createObject("GameManager");
    gmObj->tag = "GameController";
    auto* gm = gmObj->addComponent<GameManager>();
    gm->GenerateRandom = generate;
    gm->mode = "Classic";
    gm->puzzle.width = w;
    gm->puzzle.height = h;
    for (size_t s = 0; s < templates.size(); ++s) {
        gp::GameObject* t = makePiece("shape " + std::to_string(s), templates[s]);
        // A template is a pattern and not a piece in play, so it is switched off before the
        // manager gets it.
        t->setActive(false);
        gm->pieceTemplates.push_back(t);
    }

    gp::GameObject* canvas = gp::createObject("Canvas");
    canvas->addComponent<gp::Canvas>();
    canvas->addComponent<gp::UiRect>()->stretch();
    gp::GameObject* barObj = gp::createObject("bar", &canvas->transform());
    barObj->addComponent<gp::UiRect>();
    auto* bar = barObj->addComponent<gp::Image>();
    bar->fillMethod = gp::FillMethod::Horizontal;
    // Starts neither empty nor full, so a test can tell a value written later from the initial
    // one.
    bar->setFillAmount(0.25f);
    gp::GameObject* panel = gp::createObject("winPanl", &canvas->transform());
    panel->addComponent<gp::UiRect>();
    // Creation order makes these children 0 and 1 of the panel. Code that addresses the win texts
    // by index depends on that order.
    for (const char* n : {"text0", "text1"}) {
        gp::GameObject* t = gp::createObject(n, &panel->transform());
        t->addComponent<gp::UiRect>();
        t->addComponent<gp::Text>();
    }
    gm->progressBar = bar;
    gm->winPanl = panel;
    b.gm = gm;
    b.panel = panel;
    b.bar = bar;
    return b;
}

inline std::string textOf(gp::GameObject* o) {
    // A null object and one without a Text both end in "<no text>", so a failed comparison prints
    // something readable instead of crashing.
    auto* t = o ? o->getComponent<gp::Text>() : nullptr;
    return t ? t->text : std::string("<no text>");
}

/// Matched joints counted from scratch, pair by pair, independent of the board manager.
inline int countJoints(const GameManager& gm) {
    const auto& p = gm.puzzle;
    int n = 0;
    for (int x = 0; x < p.width; ++x)
        for (int y = 0; y < p.height; ++y) {
            // Every cell looks only to its right and upwards, so a joint between two neighbours is
            // counted once. A 2x2 board of four-way pieces gives 2 joints across and 2 upwards, 4
            // in all.
            piece* a = p.at(x, y);
            if (!a) continue;
            // In the last column x + 1 is off the board, so the count relies on at() giving null
            // there. A joint needs this piece's right opening, index 1, to meet the neighbour's
            // left one, index 3.
            if (piece* r = p.at(x + 1, y); r && a->values[1] && r->values[3]) ++n;
            if (piece* u = p.at(x, y + 1); u && a->values[0] && u->values[2]) ++n;
        }
    return n;
}

}  // namespace pipetest
