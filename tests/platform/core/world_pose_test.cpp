// World positions through a chain of rotated, unevenly scaled parents agree with the matrices.
#include <gtest/gtest.h>

#include "platform/core/maths.h"
#include "platform/host/headless.h"
#include "platform/scene.h"

namespace {

// Checks each axis by itself, so a failure shows which coordinate is off.
void expectNear(gp::vec3 a, gp::vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(WorldPose, PointsThroughAChainMatchTheMatricesBothWays) {
    gp::HeadlessHost host;
    // Filled in by the callback through reference capture, so the callback must have run before
    // the poses below are set.
    gp::Transform *top = nullptr, *mid = nullptr, *leaf = nullptr;
    host.run([&] {
        top = &gp::createObject("top")->transform();
        mid = &gp::createObject("mid", top)->transform();
        leaf = &gp::createObject("leaf", mid)->transform();
    });
    // Uneven scales combined with rotations shear the space, which one position, rotation and
    // scale cannot express; a shortcut that merges the parents that way would disagree with the
    // matrices.
    top->setLocalPosition({1, -2, 3});
    top->setLocalEulerAngles({10, 20, 30});
    top->setLocalScale({2, 0.5f, 1.5f});
    mid->setLocalPosition({-0.5f, 4, 1});
    mid->setLocalEulerAngles({0, 0, -75});
    mid->setLocalScale({0.7f, 1.3f, 1});
    leaf->setLocalPosition({0.25f, -1, 2});

    // The w of 1 makes the matrix apply its translation as well.
    gp::vec3 byMatrix = gp::vec3(mid->localToWorldMatrix() * gp::vec4(leaf->localPosition(), 1));
    expectNear(leaf->position(), byMatrix);
    gp::vec3 local{0.3f, 0.1f, -0.2f};
    expectNear(leaf->transformPoint(local),
               gp::vec3(leaf->localToWorldMatrix() * gp::vec4(local, 1)));
    gp::vec3 world{5, 6, -7};
    expectNear(leaf->inverseTransformPoint(world),
               gp::vec3(glm::inverse(leaf->localToWorldMatrix()) * gp::vec4(world, 1)));

    leaf->setPosition(world);
    expectNear(leaf->position(), world);
    // Only the parent's matrix is inverted, because a local position is expressed in the parent's
    // space.
    expectNear(leaf->localPosition(),
               gp::vec3(glm::inverse(mid->localToWorldMatrix()) * gp::vec4(world, 1)));
}

TEST(WorldPose, AFlatParentKeepsItsChildsPlaneAndGivesNoNonNumbers) {
    gp::HeadlessHost host;
    gp::Transform *flat = nullptr, *child = nullptr;
    host.run([&] {
        flat = &gp::createObject("flat")->transform();
        child = &gp::createObject("child", flat)->transform();
    });
    flat->setLocalScale({2, 2, 0});
    child->setPosition({4, 2, 9});
    gp::vec3 l = child->localPosition();
    // The x and y divide by 2, while z has no inverse under zero scale and must become 0. Exact
    // equality also rejects NaN, which equals nothing.
    EXPECT_EQ(l, gp::vec3(2, 1, 0));
    // The requested depth of 9 cannot be reached, so the child lands on the plane at z 0.
    EXPECT_EQ(child->position(), gp::vec3(4, 2, 0));
}

}  // namespace
