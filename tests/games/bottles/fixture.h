// A small throw scene for the tests: the ball and the second ball, the target box, the texts,
// the score panel and the one-more-chance button, optionally the ad manager.
#pragma once

#include <string>

#include "ads/ad_manager.h"
#include "games/bottles/ball1.h"
#include "games/bottles/ball2.h"
#include "games/bottles/bottle.h"
#include "platform/core/camera.h"
#include "platform/host/headless.h"
#include "platform/media/ui.h"
#include "platform/physics/physics3d.h"
#include "platform/services/ads_scripted.h"

namespace bottles_test {

using gp::GameObject;
using gp::vec3;
namespace gb = games::bottles;

// Built for tests that set the components' fields or call their trigger methods and then step
// frames, without playing through the pointer.
struct Throw {
    gp::HeadlessHost host;
    gp::Ref<gb::ball1> ball;
    gp::Ref<gb::ball2> second;
    gp::Ref<gb::bottle> box;
    gp::Ref<GameObject> panel, chance, broken;

    explicit Throw(bool withAds = false) {
        host.run([this, withAds] {
            if (withAds) gp::createObject("ads")->addComponent<ads::adManager>();
            auto* cam = gp::createObject("cam");
            cam->tag = "MainCamera";
            cam->addComponent<gp::Camera>()->orthographic = false;
            // A side view: the throw runs along +z, and the camera stands at x = -40, turned 90
            // degrees to look along +x.
            cam->transform().setPosition({-40, 0, 20});
            cam->transform().setEulerAngles({0, 90, 0});
            auto* canvas = gp::createObject("canvas");
            canvas->addComponent<gp::Canvas>();
            auto text = [&](const char* name) {
                return gp::createObject(name, &canvas->transform())->addComponent<gp::Text>();
            };
            panel = gp::createObject("scorepanel", &canvas->transform());
            panel->setActive(false);
            chance = gp::createObject("onemorechancebtn", &canvas->transform());
            // The button sits on the chance object itself, so hiding the object behind the ball's
            // button field is what chance shows to the tests.
            auto* button = chance->addComponent<gp::Button>();
            chance->setActive(false);

            auto* b = gp::createObject("ball");
            b->tag = gb::kPlayerTag;
            b->addComponent<gp::SphereCollider>();
            // Kinematic, so physics leaves the ball at the origin and it does not fall while a
            // test steps frames.
            b->addComponent<gp::Rigidbody>()->isKinematic = true;
            ball = b->addComponent<gb::ball1>();
            ball->score = text("score");
            ball->highscore = text("highscore");
            ball->stars = text("stars");
            ball->scorepanel = panel;
            ball->onemorechancebtn = button;

            auto* s = gp::createObject("second");
            s->transform().setPosition({0, -2, 0});
            s->addComponent<gp::SphereCollider>();
            auto* body = s->addComponent<gp::Rigidbody>();
            body->isKinematic = true;
            body->useGravity = false;
            second = s->addComponent<gb::ball2>();
            second->sp1 = b;
            // The two balls refer to each other, so this half of the link has to wait until the
            // second ball exists.
            ball->sp2 = s;

            broken = gp::createObject("broken");
            broken->setActive(false);
            auto* x = gp::createObject("box");
            x->tag = gb::kBottleTag;
            // A trigger, so the ball's entry arrives through onTriggerEnter and not as a solid
            // collision.
            x->addComponent<gp::BoxCollider>()->isTrigger = true;
            box = x->addComponent<gb::bottle>();
            box->sp1 = b;
            box->woodenboxcracked = broken;
            box->wodenboxpos = x;
        });
        // One frame runs before a test gets the scene, so that first-frame setup such as the start
        // texts is done.
        host.step(1);
    }

    gp::ScriptedAdNetwork& ads() {
        // The host's ad service has to be the scripted one, since the result of the cast is
        // dereferenced directly.
        return *dynamic_cast<gp::ScriptedAdNetwork*>(host.engine().service<gp::AdNetwork>());
    }
    /// Frames until the level count rises (at most `limit`).
    int framesToLevelChange(int limit = 200) {
        int before = ball->levelCounter;
        for (int n = 1; n <= limit; ++n) {
            host.step(1);
            // n counts from 1, so 38 means the count changed during the 38th step.
            if (ball->levelCounter != before) return n;
        }
        // Tests also use -1 as an expected result: the limit passed and the level count stayed the
        // same.
        return -1;
    }
};

}  // namespace bottles_test
