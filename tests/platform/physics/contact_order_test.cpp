// The order of contact calls within a step: by pair (the older collider's pair first), the older
// collider's side first, each side's collider object before its body's object, and components in
// their order on the object; enter, stay and exit keep to that order whatever their mix.
#include <gtest/gtest.h>

#include "support.h"

using namespace gp;
using namespace physics_test;

namespace {

struct Scene {
    GameObject* crate = nullptr;
    GameObject* ball = nullptr;
};

/// A static floor and a static trigger zone, a kinematic crate sunk into the floor and a kinematic
/// ball whose collider sits on a child inside the zone. Made in this order, so the floor-crate
/// pair is older than the zone-ball pair.
Scene build(bool threeD) {
    Scene s;
    GameObject* floor = make("floor", {0, -0.5f, 0}, "ground");
    GameObject* zone = make("zone", {10, 0, 0}, "zone");
    s.crate = make("crate", {0, 0.4f, 0}, "crate");
    s.ball = make("ball", {10, 0, 0}, "Player");
    GameObject* skin = make("skin", {10, 0, 0}, "Player");
    skin->transform().setParent(&s.ball->transform());
    if (threeD) {
        floor->addComponent<BoxCollider>()->size = {4, 1, 4};
        auto* z = zone->addComponent<BoxCollider>();
        z->isTrigger = true;
        z->size = {2, 2, 2};
        s.crate->addComponent<Rigidbody>()->isKinematic = true;
        s.crate->addComponent<BoxCollider>();
        s.ball->addComponent<Rigidbody>()->isKinematic = true;
        skin->addComponent<SphereCollider>()->radius = 0.25f;
    } else {
        floor->addComponent<BoxCollider2D>()->size = {4, 1};
        auto* z = zone->addComponent<BoxCollider2D>();
        z->isTrigger = true;
        z->size = {2, 2};
        s.crate->addComponent<Rigidbody2D>()->bodyType = RigidbodyType2D::Kinematic;
        s.crate->addComponent<BoxCollider2D>();
        s.ball->addComponent<Rigidbody2D>()->bodyType = RigidbodyType2D::Kinematic;
        skin->addComponent<CircleCollider2D>()->radius = 0.25f;
    }
    floor->addComponent<Recorder>();
    floor->addComponent<Recorder>()->label = "floor#2";
    for (GameObject* o : {zone, s.crate, s.ball, skin}) o->addComponent<Recorder>();
    return s;
}

}  // namespace

TEST(ContactOrder, CallsOfAStepFollowPairThenSideThenObjectThenComponent) {
    for (bool threeD : {true, false}) {
        SCOPED_TRACE(threeD ? "3D" : "2D");
        std::string d = threeD ? "" : "2D";
        auto solid = [&](const std::string& who, const char* phase, const std::string& tag) {
            return who + ":collision" + phase + d + ":" + tag;
        };
        auto trigger = [&](const std::string& who, const char* phase, const std::string& tag) {
            return who + ":trigger" + phase + d + ":" + tag;
        };
        auto pairs = [&](const char* crate, const char* ball) {
            std::vector<std::string> out;
            if (crate)
                out = {solid("floor", crate, "crate"), solid("floor#2", crate, "crate"),
                       solid("crate", crate, "ground")};
            if (ball)
                for (const std::string& line :
                     {trigger("zone", ball, "Player"), trigger("skin", ball, "zone"),
                      trigger("ball", ball, "zone")})
                    out.push_back(line);
            return out;
        };

        StepHost host;
        Scene s;
        host.run([&] { s = build(threeD); });
        host.step();
        EXPECT_EQ(calls(), pairs("Enter", "Enter"));

        calls().clear();
        host.step();
        EXPECT_EQ(calls(), pairs("Stay", "Stay"));

        // The older pair comes first whether it leaves or stays.
        calls().clear();
        s.crate->transform().setPosition({0, 5, 0});
        host.step();
        EXPECT_EQ(calls(), pairs("Exit", "Stay"));

        calls().clear();
        s.crate->transform().setPosition({0, 0.4f, 0});
        s.ball->transform().setPosition({10, 5, 0});
        host.step();
        EXPECT_EQ(calls(), pairs("Enter", "Exit"));

        calls().clear();
        host.step();
        EXPECT_EQ(calls(), pairs("Stay", nullptr));
    }
}

TEST(ContactOrder, TwoDimensionalCallsOfAStepComeBeforeThreeDimensionalOnes) {
    StepHost host;
    host.run([&] {
        // The 3D pair is made first, so only the world decides the order.
        for (bool threeD : {true, false}) {
            std::string d = threeD ? "3d" : "2d";
            GameObject* floor = make("floor" + d, {0, -0.5f, threeD ? 50.f : 0.f}, "ground");
            GameObject* crate = make("crate" + d, {0, 0.4f, threeD ? 50.f : 0.f}, "crate");
            if (threeD) {
                floor->addComponent<BoxCollider>()->size = {4, 1, 4};
                crate->addComponent<Rigidbody>()->isKinematic = true;
                crate->addComponent<BoxCollider>();
            } else {
                floor->addComponent<BoxCollider2D>()->size = {4, 1};
                crate->addComponent<Rigidbody2D>()->bodyType = RigidbodyType2D::Kinematic;
                crate->addComponent<BoxCollider2D>();
            }
            floor->addComponent<Recorder>();
        }
    });
    host.step(2);
    EXPECT_EQ(calls(), (std::vector<std::string>{
                           "floor2d:collisionEnter2D:crate", "floor3d:collisionEnter:crate",
                           "floor2d:collisionStay2D:crate", "floor3d:collisionStay:crate"}));
}
