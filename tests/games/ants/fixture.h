// A small ant field for the tests: camera, manager, lines, a splat pool, power-up slots and ants.
#pragma once

#include <string>
#include <vector>

#include "games/ants/ant_game_manager.h"
#include "games/ants/hed.h"
#include "games/ants/pachak.h"
#include "platform/core/camera.h"
#include "platform/host/headless.h"
#include "platform/media/ui.h"
#include "platform/physics/physics2d.h"

namespace ants_test {

using games::ants::antGameManager;
using games::ants::hed;

/// An orthographic camera at z = -10 looking along +z, 5 units to the top edge.
inline gp::GameObject* camera() {
    auto* o = gp::createObject("Main Camera");
    o->tag = "MainCamera";
    o->addComponent<gp::Camera>()->orthographicSize = 5;
    o->transform().setPosition({0, 0, -10});
    return o;
}

struct Field {
    gp::Ref<antGameManager> gm;
    gp::Ref<gp::GameObject> startLine, endLine, winPanel;
    gp::Ref<gp::Text> score;
    gp::Ref<gp::Image> health;
    std::vector<gp::Ref<gp::GameObject>> splats;

    /// Builds the manager first, so its every-frame call runs before the ants'.
    Field(gp::vec3 start, gp::vec3 end, int splatCount) {
        camera();
        auto* m = gp::createObject("manager");
        gm = m->addComponent<antGameManager>();
        startLine = gp::createObject("start");
        startLine->transform().setPosition(start);
        endLine = gp::createObject("end");
        endLine->transform().setPosition(end);
        auto* canvas = gp::createObject("canvas");
        canvas->addComponent<gp::Canvas>();
        score = gp::createObject("score", &canvas->transform())->addComponent<gp::Text>();
        health = gp::createObject("health", &canvas->transform())->addComponent<gp::Image>();
        health->fillMethod = gp::FillMethod::Horizontal;
        winPanel = gp::createObject("win", &canvas->transform());
        winPanel->setActive(false);
        for (int k = 0; k < 4; ++k) {
            auto* p = gp::createObject("powerup" + std::to_string(k));
            p->setActive(false);
            gm->powerup.push_back(p);
        }
        for (int k = 0; k < splatCount; ++k) {
            auto* s = gp::createObject("splat" + std::to_string(k));
            auto* c0 = gp::createObject("c0", &s->transform());
            gp::createObject("c00", &c0->transform());
            for (int i = 1; i <= 8; ++i) gp::createObject("piece", &s->transform());
            s->addComponent<games::ants::pachak>();
            s->setActive(false);
            splats.push_back(s);
            gm->pachak.push_back(s);
        }
        gm->winPanl = winPanel.get();
        gm->killScore = score.get();
        gm->healthbar = health.get();
        gm->startline = startLine.get();
    }

    /// An ant root with its head (child 0: hed, a kinematic body, a trigger circle) and seven
    /// plain segments. The root stands on the start line, so a new size leaves a returned ant
    /// where it is.
    hed* ant(const std::string& name = "ant") {
        auto* root = gp::createObject(name);
        root->transform().setPosition(startLine->transform().position());
        auto* head = gp::createObject("head", &root->transform());
        head->addComponent<gp::Rigidbody2D>()->bodyType = gp::RigidbodyType2D::Kinematic;
        auto* col = head->addComponent<gp::CircleCollider2D>();
        col->isTrigger = true;
        col->radius = 0.1f;
        for (int k = 1; k <= 7; ++k)
            gp::createObject("segment" + std::to_string(k), &root->transform());
        auto* h = head->addComponent<hed>();
        h->start_ = startLine.get();
        h->end = endLine.get();
        return h;
    }

    int shownSplats() const {
        int n = 0;
        for (auto& s : splats) n += s->activeSelf() ? 1 : 0;
        return n;
    }
};

/// A kinematic trigger circle tagged "Finish", parked far away.
inline gp::GameObject* finisher(float radius = 0.2f) {
    auto* o = gp::createObject("killer");
    o->tag = "Finish";
    o->transform().setPosition({50, 50, 0});
    o->addComponent<gp::Rigidbody2D>()->bodyType = gp::RigidbodyType2D::Kinematic;
    auto* c = o->addComponent<gp::CircleCollider2D>();
    c->isTrigger = true;
    c->radius = radius;
    return o;
}

inline gp::vec2 screenOf(gp::vec3 world) {
    return gp::vec2(gp::Camera::main()->worldToScreenPoint(world));
}

}  // namespace ants_test
