// Barrel hit decorations: the caption cycle, the cup's swing, the star's pulse and the jelly
// springs.
#include "games/barrel/effects.h"

#include <gtest/gtest.h>

#include <cmath>

#include "games/barrel/jelly.h"
#include "platform/host/headless.h"
#include "platform/media/render_data.h"
#include "platform/media/ui.h"

namespace {

using games::barrel::jelly;
using games::barrel::starsBarrelHit;
using games::barrel::tryAgainBarrelHit;
using games::barrel::winCupBarrelHit;

// The wrap is at four dots: "Try Again...." goes back to the bare words, not to one dot. Text that
// is none of the five captions, the empty string included, is treated like the bare "Try Again"
// and gets one dot.
TEST(TryAgainCaption, CyclesThroughTheDotsAndAnyOtherTextRestarts) {
    struct Case {
        const char* from;
        const char* to;
    } cases[] = {{"Try Again", "Try Again."},
                 {"Try Again.", "Try Again.."},
                 {"Try Again..", "Try Again..."},
                 {"Try Again...", "Try Again...."},
                 {"Try Again....", "Try Again"},
                 {"Game Over", "Try Again."},
                 {"", "Try Again."}};
    for (auto& c : cases) EXPECT_EQ(tryAgainBarrelHit::nextCaption(c.from), c.to) << c.from;
}

TEST(TryAgainCaption, FirstChangeComesSixToTenFramesInThenSixteenToFifty) {
    // 5 and 9 are the two ends of the first wait. A wait of n leaves the text alone for n frames
    // and changes it on frame n + 1, so 5 gives a change on the sixth frame and 9 on the tenth.
    // The scripted 15 is the second wait and ends on its 16th frame in the same way.
    for (int first : {5, 9}) {
        gp::HeadlessHost host;
        gp::Text* text = nullptr;
        host.run([&] {
            auto* o = gp::createObject("caption");
            text = o->addComponent<gp::Text>();
            text->text = "as the scene set it";
            o->addComponent<tryAgainBarrelHit>();
        });
        host.script({static_cast<double>(first), 15});
        host.step(first);
        EXPECT_EQ(text->text, "as the scene set it") << first;
        host.step(1);
        EXPECT_EQ(text->text, "Try Again.") << first;
        host.step(15);
        EXPECT_EQ(text->text, "Try Again.");
        host.step(1);
        EXPECT_EQ(text->text, "Try Again..");
    }
}

TEST(WinCup, SwingsTwentySixFramesEachWay) {
    gp::HeadlessHost host;
    gp::GameObject* cup = nullptr;
    host.run([&] {
        cup = gp::createObject("cup");
        cup->addComponent<winCupBarrelHit>();
    });
    // The swing is negative, and an Euler angle may read back as 345.7 instead of -14.3. The
    // difference from 0 brings it to the signed form the checks use.
    auto z = [&] { return gp::maths::deltaAngle(0, cup->transform().localEulerAngles().z); };
    host.step(26);
    EXPECT_NEAR(z(), -26 * 0.55f, 1e-3);
    EXPECT_TRUE(cup->getComponent<winCupBarrelHit>()->gogo);
    // gogo turned true after 26 frames of -0.55 degrees (-14.3). The same step now runs the other
    // way: 13 frames leave -7.15, 13 more reach 0, and gogo is false again.
    host.step(13);
    EXPECT_NEAR(z(), -13 * 0.55f, 1e-3);
    host.step(13);
    EXPECT_NEAR(z(), 0, 1e-3);
    EXPECT_FALSE(cup->getComponent<winCupBarrelHit>()->gogo);
}

TEST(Star, PulsesWithGameTimeAndJumpsWhenItsCounterRunsOut) {
    gp::HeadlessHost host;
    // At 60 frames a second, 15 steps are 0.25 s, half of the scripted 0.5 s half pulse, so the
    // scale checks land on the middle and the ends of the pulse.
    host.frameTime = 1.f / 60.f;
    gp::GameObject* star = nullptr;
    host.run([&] {
        star = gp::createObject("star");
        star->addComponent<starsBarrelHit>();
    });
    // Start: x, y, frames until the jump, seconds per half pulse.
    host.script({10, 20, 49, 0.5});
    host.step(15);  // t = 0.25: half way up
    auto* s = star->getComponent<starsBarrelHit>();
    EXPECT_EQ(star->transform().position(), gp::vec3(10, 20, 350));
    EXPECT_NEAR(star->transform().localScale().x, 1.f, 1e-3);
    host.step(15);  // t = 0.5: full size
    EXPECT_NEAR(star->transform().localScale().y, 2.f, 1e-3);
    host.step(15);  // t = 0.75: half way down
    EXPECT_NEAR(star->transform().localScale().z, 1.f, 1e-3);
    EXPECT_EQ(star->transform().localRotation(), gp::quat(1, 0, 0, 0));

    // The 50th frame jumps: new size, new timings, then a new place, turned by the old length.
    host.script({1.5, 30, 1.0, -50, 100});
    // 45 frames have run; these four make 49, the scripted count, and the star must still be in
    // its old place.
    host.step(4);
    EXPECT_EQ(star->transform().position(), gp::vec3(10, 20, 350));
    host.step(1);
    EXPECT_EQ(s->wantscale, gp::vec3(1.5f));
    EXPECT_EQ(s->maxbt, 30);
    EXPECT_FLOAT_EQ(s->secondsForOneLength, 1.0f);
    EXPECT_EQ(s->bt, 0);
    EXPECT_EQ(star->transform().position(), gp::vec3(-50, 100, 350));
    // The turn is 0.5 degrees about each axis, the half-pulse length in force before the jump. The
    // new length of 1.0 would show up here as 1.
    gp::vec3 e = star->transform().localEulerAngles();
    EXPECT_NEAR(e.x, 0.5f, 1e-2);
    EXPECT_NEAR(e.y, 0.5f, 1e-2);
    EXPECT_NEAR(e.z, 0.5f, 1e-2);
}

struct JellyScene {
    gp::HeadlessHost host;
    gp::GameObject* obj = nullptr;
    jelly* j = nullptr;
    std::vector<gp::vec3> original;
    explicit JellyScene(float intensity) {
        host.run([&, intensity] {
            obj = gp::createObject("jelly");
            obj->transform().setPosition({1, 2, 3});
            auto mesh = gp::Mesh::box({1, 2, 1});
            // A copy taken before the jelly component exists, so it keeps the undeformed shape to
            // compare against.
            original = mesh->vertices;
            obj->addComponent<gp::MeshFilter>()->mesh = mesh;
            obj->addComponent<gp::MeshRenderer>();
            j = obj->addComponent<jelly>();
            j->Intensity = intensity;
            j->stiffness = 0.3f;
            j->damping = 0.8f;
        });
    }
    // Looks the mesh up through the filter on each call because jelly works with a clone, so a
    // mesh pointer kept from the setup could be the wrong one to read.
    const std::vector<gp::vec3>& drawn() {
        return obj->getComponent<gp::MeshFilter>()->mesh->vertices;
    }
};

TEST(Jelly, ShakesWhenMovedAndSettlesBackOntoItsShape) {
    JellyScene s(1);
    s.host.step(3);
    EXPECT_NE(s.j->MeshClone, s.j->OriginalMesh);
    EXPECT_EQ(s.drawn(), s.original);  // at rest from the start
    s.obj->transform().setPosition({3, 2, 3});
    float maxOffset = 0, bottomOffset = 0;
    for (int f = 0; f < 20; ++f) {
        s.host.step(1);
        for (size_t k = 0; k < s.original.size(); ++k) {
            float d = glm::length(s.drawn()[k] - s.original[k]);
            maxOffset = std::max(maxOffset, d);
            if (s.original[k].y < 0) bottomOffset = std::max(bottomOffset, d);
        }
    }
    EXPECT_GT(maxOffset, 0.05f);   // the top lags behind the move
    EXPECT_EQ(bottomOffset, 0.f);  // the bottom stays rigid
    s.host.stepSeconds(10);
    EXPECT_EQ(s.drawn(), s.original);  // every record snapped onto its target
    // Position is in world space while the mesh vertices are local, so the target has to go
    // through transformPoint. ID tells which vertex a record belongs to.
    for (auto& v : s.j->jv)
        EXPECT_EQ(v.Position, s.obj->transform().transformPoint(s.original[v.ID]));
}

TEST(Jelly, IntensityZeroNeverDeforms) {
    JellyScene s(0);
    for (int k = 0; k < 60; ++k) {
        s.obj->transform().setPosition({std::sin(k * 0.7f) * 3, 2, 3});
        s.obj->transform().rotate({0, 0, 7});
        s.host.step(1);
        ASSERT_EQ(s.drawn(), s.original) << k;
    }
}

}  // namespace
