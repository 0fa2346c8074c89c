// Objects, handles, template copies, transforms, scene loads and the inspector's view.
#include <gtest/gtest.h>

#include "platform/core/camera.h"
#include "platform/host/headless.h"

namespace {

// Builds small scenes on a headless host and checks the object model through the engine's public
// calls: handle lifetime, template copies, lookup, parenting, scene changes, field listing and
// camera conversion. Scenes are built inside the function given to run or addScene, then inspected
// from outside. Destroys and scene loads are only requested by their calls and take effect at the
// end of a frame, so those tests step the host before checking the result. The small components
// here supply the kinds of field that copying and listing must handle.
struct Holder : gp::Component {
    int count = 3;
    gp::Ref<gp::GameObject> child;
    gp::Ref<Holder> self;
    gp::Ref<gp::GameObject> outside;
    std::vector<gp::Ref<gp::GameObject>> list;
    // The inspector test reads these fields by position and expects five of them, so a new or
    // moved field changes its numbers.
    GP_COMPONENT(Holder, count, child, self, outside, list)
};

TEST(Objects, HandlesReadEmptyOnceTheirObjectIsDestroyed) {
    gp::HeadlessHost host;
    host.run([] {
        auto* a = gp::createObject("a");
        a->addComponent<Holder>();
        gp::createObject("kid", &a->transform());
    });
    auto* a = host.engine().find("a");
    gp::Ref<gp::GameObject> ra = a;
    gp::Ref<Holder> rh = a->getComponent<Holder>();
    gp::Ref<gp::GameObject> rk = host.engine().find("kid");
    host.engine().destroy(a);
    EXPECT_TRUE(ra && rh && rk);  // destroy waits for the end of the frame
    host.step();
    // Reading through a stale handle would be caught by the sanitizer build.
    EXPECT_FALSE(ra);
    EXPECT_FALSE(rh);
    EXPECT_FALSE(rk);  // children go with their parent
    EXPECT_EQ(rh.get(), nullptr);
    EXPECT_EQ(host.engine().objects().size(), 0u);
}

TEST(Objects, ComponentDestroyedAloneLeavesItsObject) {
    gp::HeadlessHost host;
    host.run([] { gp::createObject("a")->addComponent<Holder>(); });
    auto* a = host.engine().find("a");
    gp::Ref<Holder> h = a->getComponent<Holder>();
    // The delay is 0.5 s: the component is still there after 0.4 s and gone after 0.6 s, while its
    // object stays.
    host.engine().destroy(h.get(), 0.5f);
    host.stepSeconds(0.4);
    EXPECT_TRUE(h);
    host.stepSeconds(0.2);
    EXPECT_FALSE(h);
    EXPECT_EQ(a->getComponent<Holder>(), nullptr);
    EXPECT_EQ(host.engine().find("a"), a);
}

TEST(Objects, TemplateCopyRemapsHandlesInsideTheTree) {
    gp::HeadlessHost host;
    host.run([] {
        // Stands outside the template's tree, so a handle to it must come through the copy
        // unchanged.
        gp::createObject("elsewhere");
        auto* t = gp::createObject("tpl");
        auto* h = t->addComponent<Holder>();
        auto* kid = gp::createObject("kid", &t->transform());
        kid->tag = "Piece";
        h->count = 7;
        h->child = kid;
        h->self = h;
        h->outside = gp::Engine::current().find("elsewhere");
        // Holds both the child and the root, so handles inside a vector are remapped as well as
        // single ones.
        h->list = {kid, t};
    });
    auto& e = host.engine();
    auto* tpl = e.find("tpl");
    auto* copy = e.instantiate(tpl, {3, 4, 0}, gp::maths::euler({0, 0, 90}));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name, "tpl(Clone)");
    auto* h = copy->getComponent<Holder>();
    EXPECT_EQ(h->count, 7);
    // The copied handle must name the copy's own child, not the template's.
    EXPECT_EQ(h->child.get(), copy->transform().child(0)->gameObject());
    EXPECT_EQ(h->child->tag, "Piece");
    EXPECT_EQ(h->self.get(), h);
    EXPECT_EQ(h->outside.get(), e.find("elsewhere"));  // outside the tree: unchanged
    // The second entry was the template's root, so here it is the root of the copy.
    EXPECT_EQ(h->list[1].get(), copy);
    EXPECT_EQ(copy->transform().position(), gp::vec3(3, 4, 0));
    EXPECT_NEAR(copy->transform().eulerAngles().z, 90.f, 1e-3f);
    // Remapping must touch the copy alone: the template's handle still names its own child.
    EXPECT_EQ(tpl->getComponent<Holder>()->child.get(), tpl->transform().child(0)->gameObject());
}

struct Pair : gp::Component {
    // A plain C array of handles, a different case from Holder's single handles and vector.
    gp::Ref<gp::GameObject> ends[2];
    GP_COMPONENT(Pair, ends)
};
// Has no field that can hold a handle, so a copy must carry its values over without the search for
// handles.
struct Plain : gp::Component {
    int a = 1;
    std::string s = "x";
    std::vector<int> v;
    GP_COMPONENT(Plain, a, s, v)
};

TEST(Objects, TemplateCopyRemapsHandlesInArraysAndCopiesPlainComponents) {
    gp::HeadlessHost host;
    host.run([] {
        auto* t = gp::createObject("tpl");
        auto* kid = gp::createObject("kid", &t->transform());
        auto* pr = t->addComponent<Pair>();
        pr->ends[0] = t;
        pr->ends[1] = kid;
        auto* pl = kid->addComponent<Plain>();
        pl->a = 5;
        pl->v = {1, 2};
    });
    auto& e = host.engine();
    auto* tpl = e.find("tpl");
    // Only components whose fields can hold a handle are searched for handles to remap.
    EXPECT_TRUE(tpl->getComponent<Pair>()->holdsHandles());
    EXPECT_FALSE(e.find("kid")->getComponent<Plain>()->holdsHandles());
    auto* copy = e.instantiate(tpl, {1, 0, 0}, gp::quat(1, 0, 0, 0));
    auto* pr = copy->getComponent<Pair>();
    EXPECT_EQ(pr->ends[0].get(), copy);
    // The second end pointed at the template's child and must now point at the child made for the
    // copy.
    EXPECT_EQ(pr->ends[1].get(), copy->transform().child(0)->gameObject());
    auto* pl = copy->transform().child(0)->gameObject()->getComponent<Plain>();
    ASSERT_NE(pl, nullptr);
    EXPECT_EQ(pl->a, 5);
    EXPECT_EQ(pl->s, "x");
    EXPECT_EQ(pl->v, (std::vector<int>{1, 2}));
}

// Many component classes on one object: more than the per-type lookup remembers.
struct Marked : gp::Component {
    // Reached through the base class, so one list of Marked can tell which Many each entry is.
    virtual int mark() const = 0;
};
// Each N makes a separate class, which gives the lookup by type as many distinct keys as wanted.
template <int N>
struct Many : Marked {
    int mark() const override { return N; }
    GP_COMPONENT(Many)
};

// The comma fold adds the components from left to right, so they sit on the object in the order of
// their numbers.
template <int... N>
void addMany(gp::GameObject* o, std::integer_sequence<int, N...>) {
    (o->addComponent<Many<N>>(), ...);
}
// Looks each class up by its exact type; a mixed-up answer shows as a mark out of place.
template <int... N>
std::vector<int> marksByType(gp::GameObject* o, std::integer_sequence<int, N...>) {
    return {o->getComponent<Many<N>>()->mark()...};
}

TEST(Objects, ComponentLookupByTypeHoldsForManyClasses) {
    gp::HeadlessHost host;
    gp::GameObject* o = nullptr;
    host.run([&] {
        o = gp::createObject("many");
        addMany(o, std::make_integer_sequence<int, 48>{});
    });
    for (int round = 0; round < 2; ++round) {  // first answers, then remembered ones
        std::vector<int> marks = marksByType(o, std::make_integer_sequence<int, 48>{});
        for (int i = 0; i < 48; ++i) EXPECT_EQ(marks[static_cast<size_t>(i)], i);
        // Marked is only a base, so this has to find all 48 derived components, in the order they
        // were added.
        auto marked = o->getComponents<Marked>();
        ASSERT_EQ(marked.size(), 48u);
        for (int i = 0; i < 48; ++i) EXPECT_EQ(marked[static_cast<size_t>(i)]->mark(), i);
        // An absent class must give null in both rounds, also once the lookup has been asked for
        // it before.
        EXPECT_EQ(o->getComponent<Holder>(), nullptr);
        EXPECT_EQ(host.engine().findObjectsOfType<Many<47>>().size(), 1u);
    }
}

TEST(Objects, FindByNameTagTypeSeesActiveObjectsOnly) {
    gp::HeadlessHost host;
    host.run([] {
        auto* a = gp::createObject("a");
        a->tag = "Finish";
        a->addComponent<Holder>();
        auto* b = gp::createObject("b");
        b->tag = "Finish";
        b->setActive(false);
        gp::createObject("c", &a->transform())->tag = "Finish";
    });
    auto& e = host.engine();
    EXPECT_EQ(e.find("b"), nullptr);
    EXPECT_EQ(e.find("a/c")->name, "c");
    // Counts a and its child c; b carries the tag too but is inactive.
    EXPECT_EQ(e.findObjectsWithTag("Finish").size(), 2u);
    EXPECT_NE(e.findObjectOfType<Holder>(), nullptr);
    // Turning a off hides its child c as well, and b was off already, so no tagged object is left
    // to find.
    e.find("a")->setActive(false);
    EXPECT_EQ(e.findWithTag("Finish"), nullptr);
    EXPECT_EQ(e.findObjectOfType<Holder>(), nullptr);
    // With true, inactive objects are searched too.
    EXPECT_EQ(e.findObjectsOfType<Holder>(true).size(), 1u);
}

TEST(Transforms, ParentingKeepsOrDropsTheWorldPoseAndSiblingOrderHolds) {
    gp::HeadlessHost host;
    host.run([] {
        auto* p = gp::createObject("p");
        p->transform().setPosition({10, 0, 0});
        p->transform().setLocalScale({2, 2, 2});
        p->transform().setEulerAngles({0, 0, 90});
        gp::createObject("x");
        gp::createObject("y");
    });
    auto& e = host.engine();
    auto& p = e.find("p")->transform();
    auto& x = e.find("x")->transform();
    auto& y = e.find("y")->transform();
    x.setPosition({10, 2, 0});
    // Keeps the world pose. The offset from p is (0, 2, 0); undoing the 90 degree turn gives (2,
    // 0, 0), and dividing by the scale of 2 gives the local position (1, 0, 0).
    x.setParent(&p, true);
    EXPECT_NEAR(glm::length(x.position() - gp::vec3(10, 2, 0)), 0.f, 1e-5f);
    EXPECT_NEAR(glm::length(x.localPosition() - gp::vec3(1, 0, 0)), 0.f, 1e-5f);
    // The world scale stays 1 under a parent of scale 2, so the local scale has to be halved.
    EXPECT_NEAR(x.lossyScale().x, 1.f, 1e-5f);
    y.setLocalPosition({1, 0, 0});
    // Keeps the local pose instead: (1, 0, 0) is doubled, turned to (0, 2, 0) and moved by 10
    // along x, which puts y where x already is.
    y.setParent(&p, false);
    EXPECT_NEAR(glm::length(y.position() - gp::vec3(10, 2, 0)), 0.f, 1e-5f);
    EXPECT_EQ(p.child(0), &x);
    y.setAsFirstSibling();
    EXPECT_EQ(p.child(0), &y);
    EXPECT_EQ(x.siblingIndex(), 1);
    // An index past the last child gives null.
    EXPECT_EQ(p.child(5), nullptr);
    EXPECT_EQ(y.gameObject()->path(), "p/y");
    // With two siblings of one name, a path needs the sibling index to tell them apart.
    y.gameObject()->name = "x";
    EXPECT_EQ(y.gameObject()->path(), "p/x[0]");
    EXPECT_EQ(x.gameObject()->path(), "p/x[1]");
    p.gameObject()->setActive(false);
    EXPECT_FALSE(x.gameObject()->activeInHierarchy());
    // The parent's switch doesn't alter the child's own flag, which is why leaving the parent
    // makes x active again below.
    EXPECT_TRUE(x.gameObject()->activeSelf());
    x.setParent(nullptr);
    EXPECT_TRUE(x.gameObject()->activeInHierarchy());
}

TEST(Scenes, LoadByNameAndIndexAtTheEndOfTheFrameAndKeepPersistentObjects) {
    gp::HeadlessHost host;
    host.addScene("zero", [] {
        auto* keep = gp::createObject("keeper");
        // Marks the object to outlive the scene that made it; "local" is left unmarked for
        // contrast.
        gp::Engine::current().dontDestroyOnLoad(keep);
        gp::createObject("local");
    });
    host.addScene("one", [] { gp::createObject("fresh"); });
    host.load(0);
    auto& e = host.engine();
    e.loadScene("one");
    e.loadScene(0);  // the last request wins
    e.loadScene("one");
    // Three requests have been made by now, yet the old scene remains until the frame ends.
    EXPECT_EQ(e.activeSceneName(), "zero");
    host.step();
    EXPECT_EQ(e.activeSceneName(), "one");
    EXPECT_EQ(e.activeSceneIndex(), 1);
    EXPECT_NE(e.find("keeper"), nullptr);
    EXPECT_EQ(e.find("local"), nullptr);
    EXPECT_NE(e.find("fresh"), nullptr);
}

TEST(Scenes, UnknownNameOrIndexLogsAnErrorAndTheSceneGoesOn) {
    gp::HeadlessHost host;
    // The scene is given a name, so the test can tell that it is still the active one.
    host.run([] { gp::createObject("still"); }, "only");
    auto& e = host.engine();
    e.loadScene("nowhere");
    e.loadScene(7);
    e.loadScene(-1);
    host.step(2);
    EXPECT_EQ(e.activeSceneName(), "only");
    EXPECT_NE(e.find("still"), nullptr);
    int errors = 0;
    // The comparison adds 1 for each error line, one for each of the three bad requests.
    for (auto& l : gp::Log::lines()) errors += l.level == gp::LogLevel::Error;
    EXPECT_EQ(errors, 3);
    EXPECT_TRUE(gp::Log::contains(
        "Scene 'nowhere' couldn't be loaded because it is not in the scene list"));
}

TEST(Inspector, ListsFieldsInDeclarationOrderWithValues) {
    gp::HeadlessHost host;
    host.run([] {
        auto* a = gp::createObject("a");
        auto* h = a->addComponent<Holder>();
        h->child = gp::createObject("k", &a->transform());
        auto* cam = gp::createObject("cam")->addComponent<gp::Camera>();
        cam->orthographicSize = 7.5f;
    });
    auto fields = gp::listFields(*host.engine().findObjectOfType<Holder>());
    ASSERT_EQ(fields.size(), 5u);
    EXPECT_EQ(fields[0], (std::pair<std::string, std::string>{"count", "3"}));
    // A handle is shown as the quoted path of its object, and one that was never set as null.
    EXPECT_EQ(fields[1], (std::pair<std::string, std::string>{"child", "\"a/k\""}));
    EXPECT_EQ(fields[2].second, "null");
    auto cam = gp::listFields(*host.engine().findObjectOfType<gp::Camera>());
    EXPECT_EQ(cam[1], (std::pair<std::string, std::string>{"orthographicSize", "7.5"}));
}

TEST(Camera, ScreenAndWorldConvertBothWaysInBothProjections) {
    gp::HeadlessHost host;
    host.run([] {
        auto* c = gp::createObject("cam");
        c->tag = "MainCamera";
        c->transform().setPosition({1, 2, -10});
        // The view reaches 8 units above and below the camera's height of 2, so the top edge is at
        // y = 10.
        c->addComponent<gp::Camera>()->orthographicSize = 8;
    });
    auto* cam = gp::Camera::main();
    ASSERT_NE(cam, nullptr);
    // The screen centre is the camera's position; the top edge is orthographicSize above it.
    EXPECT_NEAR(glm::length(cam->screenToWorldPoint({540, 960, 10}) - gp::vec3(1, 2, 0)), 0, 1e-4f);
    EXPECT_NEAR(cam->screenToWorldPoint({540, 1920, 10}).y, 10.f, 1e-4f);
    // Projects a point to the screen and takes it back at depth 10, the distance from the camera
    // at z = -10 to the plane z = 0.
    gp::vec3 s = cam->worldToScreenPoint({3, -1, 0});
    EXPECT_NEAR(glm::length(cam->screenToWorldPoint({s.x, s.y, 10}) - gp::vec3(3, -1, 0)), 0,
                1e-3f);
    // The same camera now switches to perspective, where the depth also affects x and y.
    cam->orthographic = false;
    cam->fieldOfView = 60;
    gp::vec3 w(2, 3, 5);
    gp::vec3 sp = cam->worldToScreenPoint(w);
    // The z of a screen point is the distance along the view: 5 - (-10) = 15. Passing it back lets
    // the next check recover the world point.
    EXPECT_NEAR(sp.z, 15.f, 1e-3f);
    EXPECT_NEAR(glm::length(cam->screenToWorldPoint(sp) - w), 0, 1e-3f);
    gp::Ray r = cam->screenPointToRay({sp.x, sp.y});
    // Walking along the ray by the distance from its origin to w must end at w, which ties the ray
    // to the projection.
    EXPECT_NEAR(glm::length(r.at(glm::length(w - r.origin)) - w), 0, 1e-3f);
}

}  // namespace
