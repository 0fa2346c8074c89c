// Transform operations that move objects around a point or within their parent's children.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host/headless.h"

namespace {

// Compares the distance between the two points with a single tolerance, so errors on several axes
// add up instead of each being allowed 1e-4.
void expectNear(gp::vec3 got, gp::vec3 want) {
    EXPECT_NEAR(glm::length(got - want), 0.f, 1e-4f)
        << "got (" << got.x << ", " << got.y << ", " << got.z << ")";
}

// A quaternion and its negation describe the same rotation, so the sign of the dot product is
// dropped; for unit quaternions the result is 1 when the rotations match. The tolerance lets
// through a difference of about half a degree.
void expectSameRotation(gp::quat got, gp::quat want) {
    EXPECT_NEAR(std::abs(glm::dot(got, want)), 1.f, 1e-5f);
}

TEST(Transforms, RotateAroundMovesThePositionAndTurnsTheObject) {
    // World values, for an object turned 30 degrees about z under a moved and scaled parent.
    struct Case {
        const char* what;
        gp::vec3 position, point, axis;
        float degrees;
        gp::vec3 want;
    };
    // Each wanted position is the point plus the turned offset. In "backwards" the offset is (0,
    // 3, 0), which -90 degrees about z turns into (3, 0, 0), giving (13, 0, 0).
    const Case cases[] = {
        {"quarter turn about z", {12, 0, 0}, {11, 0, 0}, {0, 0, 1}, 90, {11, 1, 0}},
        {"quarter turn about y", {10, 0, 5}, {10, 0, 0}, {0, 1, 0}, 90, {15, 0, 0}},
        {"half turn", {13, 0, 0}, {10, 0, 0}, {0, 0, 1}, 180, {7, 0, 0}},
        {"backwards", {10, 3, 0}, {10, 0, 0}, {0, 0, 1}, -90, {13, 0, 0}},
        {"point on the object", {4, 4, 0}, {4, 4, 0}, {0, 0, 1}, 45, {4, 4, 0}},
        {"axis through the point", {10, 0, 4}, {10, 0, 0}, {0, 0, 1}, 90, {10, 0, 4}},
    };
    const gp::quat turned = glm::angleAxis(glm::radians(30.f), gp::vec3(0, 0, 1));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        gp::HeadlessHost host;
        host.run([] {
            auto* p = gp::createObject("parent");
            gp::createObject("object", &p->transform());
        });
        auto& parent = host.engine().find("parent")->transform();
        auto& t = host.engine().find("parent/object")->transform();
        // The parent is placed and scaled before the child gets its world position; moving it
        // afterwards would carry the child away from the case's starting point.
        parent.setPosition({10, 0, 0});
        parent.setLocalScale({2, 2, 2});
        t.setPosition(c.position);
        t.setRotation(turned);
        t.rotateAround(c.point, c.axis, c.degrees);
        expectNear(t.position(), c.want);
        // The new turn multiplies from the left because the axis is in world space. The order
        // matters for the y axis case, where the two rotations do not commute.
        expectSameRotation(
            t.rotation(), glm::angleAxis(glm::radians(c.degrees), glm::normalize(c.axis)) * turned);
        EXPECT_EQ(t.parent(), &parent);
    }
}

TEST(Transforms, SetSiblingIndexMovesOneChildAndClampsTheIndex) {
    struct Case {
        const char* moved;
        int index;
        std::string order;
    };
    // The index is where the child ends up once it has been taken out of the list: "a" to 2 gives
    // "bcad". Out of range values clamp to the ends, so 99 acts as 3 and -5 as 0.
    const Case cases[] = {
        {"d", 0, "dabc"},  {"a", 2, "bcad"}, {"a", 3, "bcda"}, {"a", 99, "bcda"},
        {"c", -5, "cabd"}, {"b", 1, "abcd"}, {"d", 3, "abcd"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.moved) + " to " + std::to_string(c.index));
        gp::HeadlessHost host;
        host.run([] {
            auto* p = gp::createObject("p");
            for (const char* n : {"a", "b", "c", "d"}) gp::createObject(n, &p->transform());
        });
        auto& p = host.engine().find("p")->transform();
        auto& moved = *p.find(c.moved);
        moved.setLocalPosition({1, 2, 3});
        moved.setSiblingIndex(c.index);
        std::string order;
        for (int i = 0; i < p.childCount(); ++i) {
            order += p.child(i)->gameObject()->name;
            // Each child's own index must agree with its place in the parent's list, including the
            // siblings that shifted to make room.
            EXPECT_EQ(p.child(i)->siblingIndex(), i);
        }
        EXPECT_EQ(order, c.order);
        // The parent stays at the origin without scale, so the world position equals the local one
        // set before the move.
        expectNear(moved.position(), {1, 2, 3});
    }
}

// Counts each callback separately, so the test can tell a missing call from a repeated one and see
// that start comes later than awake and onEnable.
struct Woken : gp::Component {
    int created = 0, enabled = 0, started = 0;
    void awake() override { ++created; }
    void onEnable() override { ++enabled; }
    void start() override { ++started; }
    GP_COMPONENT(Woken)
};

TEST(Transforms, DetachChildrenKeepsTheirWorldPoseAndWakesThoseAHiddenParentHeldBack) {
    gp::HeadlessHost host;
    host.run([] {
        auto* p = gp::createObject("p");
        p->transform().setPosition({5, 0, 0});
        p->transform().setEulerAngles({0, 0, 90});
        p->transform().setLocalScale({2, 2, 2});
        for (const char* n : {"x", "y"}) {
            auto* k = gp::createObject(n, &p->transform());
            k->transform().setLocalPosition({1, 0, 0});
            k->addComponent<Woken>();
        }
        gp::createObject("g", p->transform().child(0))->addComponent<Woken>();
        // The components were added while p was still active, so the zero count checked below also
        // relies on awake not running during addComponent in this callback.
        p->setActive(false);
    });
    auto& e = host.engine();
    auto* p = &e.roots()[0]->transform();
    // Pointers to the children are taken now, since p no longer leads to them after the detach.
    auto* x = p->child(0);
    auto* y = p->child(1);
    auto* g = x->child(0);
    EXPECT_EQ(x->gameObject()->getComponent<Woken>()->created, 0);

    p->detachChildren();
    EXPECT_EQ(p->childCount(), 0);
    for (auto* k : {x, y}) {
        EXPECT_EQ(k->parent(), nullptr);
        // The local (1, 0, 0) doubles to (2, 0, 0), turns 90 degrees to (0, 2, 0) and shifts by
        // p's (5, 0, 0) to (5, 2, 0).
        expectNear(k->position(), {5, 2, 0});
        expectSameRotation(k->rotation(), gp::maths::euler({0, 0, 90}));
        expectNear(k->lossyScale(), {2, 2, 2});
        EXPECT_TRUE(k->gameObject()->activeInHierarchy());
    }
    // Only direct children leave; g stays under x and wakes with it.
    EXPECT_EQ(g->parent(), x);
    // Detaching wakes and enables at once, exactly one time each, while start waits for the next
    // step.
    for (auto* k : {x, y, g}) {
        auto* w = k->gameObject()->getComponent<Woken>();
        EXPECT_EQ(w->created, 1);
        EXPECT_EQ(w->enabled, 1);
        EXPECT_EQ(w->started, 0);
    }
    host.step();
    for (auto* k : {x, y, g}) EXPECT_EQ(k->gameObject()->getComponent<Woken>()->started, 1);
    EXPECT_FALSE(p->gameObject()->activeInHierarchy());
}

}  // namespace
