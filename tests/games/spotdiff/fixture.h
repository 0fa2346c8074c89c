// The spot pack in the headless host, and the presses a player makes on a level.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "content/spotdiff/scenes.h"
#include "games/spotdiff/enemy.h"
#include "games/spotdiff/find30_manager.h"
#include "games/spotdiff/lumpixf30.h"
#include "platform/core/camera.h"
#include "platform/core/log.h"
#include "platform/host/headless.h"
#include "platform/media/render_data.h"
#include "platform/media/ui.h"
#include "platform/physics/physics2d.h"
#include "platform/services/download.h"

namespace spot_test {

using gp::GameObject;
using gp::vec2;
using gp::vec3;

struct Pack : ::testing::Test {
    gp::HeadlessHost host;

    void SetUp() override {
        gp::SceneList list;
        content::spotdiff::addScenes(list);
        host.setScenes(list);
    }

    /// Loads level n and waits for its picture (bounded, with no assertion on how long).
    bool openLevel(int n) {
        if (!host.load("spot" + std::to_string(n))) return false;
        return waitForEnd();
    }
    bool waitForEnd() {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < until) {
            host.step();
            if (gp::Log::contains("Operation has been finished.")) {
                host.step();
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

    GameObject* level() { return host.engine().find("Level"); }
    GameObject* child(int i) { return level()->transform().child(i)->gameObject(); }
    bool marked(int spot) { return child(spot)->getComponent<gp::SpriteRenderer>()->enabled(); }
    int litStars() {
        int n = 0;
        for (int i = 10; i <= 14; ++i) n += child(i)->activeSelf();
        return n;
    }
    games::spotdiff::find30Manager& manager() const {
        return *games::spotdiff::find30Manager::find30instance;
    }
    games::spotdiff::enemy& area() {
        return *host.engine().findObjectOfType<games::spotdiff::enemy>();
    }

    /// The screen point over a world point (camera at rest).
    vec2 screenOf(vec3 world) {
        vec3 s = gp::Camera::main()->worldToScreenPoint(world);
        return {s.x, s.y};
    }
    void tapWorld(vec3 world) { host.tap(screenOf(world)); }
    void tapSpot(int i) { tapWorld(child(i)->transform().position()); }
    void tapHint() { tapWorld({content::spotdiff::kHintButton, 0}); }
    /// Between the two copies: on the wrong-tap area, clear of every spot.
    void tapMiss() {
        tapWorld({0, (content::spotdiff::kTopCopyY + content::spotdiff::kBottomCopyY) / 2, 0});
    }
    /// Taps an interface button in the middle of its rectangle.
    void tapButton(const std::string& name) {
        GameObject* b = host.engine().find(name);
        ASSERT_NE(b, nullptr) << name;
        host.tap(gp::screenRect(b).center());
    }
};

}  // namespace spot_test
