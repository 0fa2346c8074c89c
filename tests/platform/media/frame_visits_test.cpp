// Which animators and grid layouts the frame services visit, and in what order, when they are
// enabled, disabled, hidden, moved, made or destroyed during a frame or during the visit itself.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/host/headless.h"
#include "platform/media/animation.h"
#include "platform/media/ui.h"

using namespace gp;

namespace {

// Each test builds its scene inside host.run, steps once so that a first frame passes undisturbed,
// then arranges for one change to happen in the middle of the second frame. Job makes that change
// from its update, ahead of the animators' turn, while Probe makes it from inside the layout pass
// itself. Animator visits are read back from clip time. Grid visits are read from the shared
// visits() list, which has to be cleared before each step whose visits are compared.
constexpr float kFrame = 0.025f;

/// Runs its job in the every-frame calls of the next frame, once.
class Job : public Component {
public:
    std::function<void()> job;
    void update() override {
        // The job is moved out and the member emptied before the call, so it can't run again next
        // frame, and a job that sets a new one doesn't have it wiped. A moved-from std::function
        // has an unspecified state, hence the explicit null.
        if (auto j = std::move(job)) {
            job = nullptr;
            j();
        }
    }
    GP_COMPONENT(Job)
};

/// A clip far longer than the test, so an animator's clip time counts the frames it advanced.
std::shared_ptr<AnimationClip> slide(float to) {
    auto c = AnimationClip::make("slide");
    // The sign of x shows which clip wrote last: slide(1) takes x above zero from the first frame,
    // slide(-1) below it.
    c->position({{0.f, vec3(0)}, {1000.f, vec3(to * 1000.f, 0, 0)}});
    c->loop = true;
    return c;
}

// Adding 0.5 before the cast rounds to the nearest frame. Summed float time may fall just short:
// 0.04999 / 0.025 is 1.9996, which would truncate to 1 instead of 2.
int framesAdvanced(const Animator& a) {
    return static_cast<int>(a.clipTime() / kFrame + 0.5f);
}

/// Writes down each layout pass it takes part in; its hook may run one job during the pass.
std::vector<std::string>& visits() {
    // One list for the whole program: it outlives each host, so entries of an earlier case stay
    // until someone clears them.
    static std::vector<std::string> v;
    return v;
}

class Probe : public GridLayoutGroup {
public:
    std::function<void()> duringPass;
    void calculateLayoutInputHorizontal() override {
        // The name goes in before the hook runs, so the actor is listed ahead of whatever its
        // change causes. The base method isn't called.
        visits().push_back(name());
        if (auto j = std::move(duringPass)) {
            duringPass = nullptr;
            j();
        }
    }
    GP_COMPONENT(Probe, cellSize)
};

}  // namespace

// The expected count is one for the first frame if the animator starts enabled, plus one for the
// second if it is enabled and shown when its turn comes. "disabled" gives 1 + 0 = 1, and "enabled
// after a frame off" gives 0 + 1 = 1.
TEST(FrameVisits, AnimatorsChangedDuringAFrameAdvanceAsTheirStateAtTheVisitSays) {
    struct Case {
        const char* name;
        bool enabledAtFirst;
        std::function<void(GameObject* o, GameObject* hiddenParent)> change;
        int advancedAfterTwoFrames;
    };
    const Case cases[] = {
        {"left alone", true, [](GameObject*, GameObject*) {}, 2},
        {"disabled", true,
         [](GameObject* o, GameObject*) { o->getComponent<Animator>()->setEnabled(false); }, 1},
        {"disabled and enabled again", true,
         [](GameObject* o, GameObject*) {
             // Off and on within one frame must neither lose the visit nor double it: 1 + 1 = 2,
             // not 1 or 3.
             o->getComponent<Animator>()->setEnabled(false);
             o->getComponent<Animator>()->setEnabled(true);
         },
         2},
        {"enabled after a frame off", false,
         [](GameObject* o, GameObject*) { o->getComponent<Animator>()->setEnabled(true); }, 1},
        {"hidden", true, [](GameObject* o, GameObject*) { o->setActive(false); }, 1},
        {"hidden and shown again", true,
         [](GameObject* o, GameObject*) {
             o->setActive(false);
             o->setActive(true);
         },
         2},
        {"moved under a hidden parent", true,
         [](GameObject* o, GameObject* hidden) {
             // The object's own active flag stays on; only its inactive parent keeps the animator
             // from advancing.
             o->transform().setParent(&hidden->transform(), false);
         },
         1},
        {"moved under a hidden parent and back", true,
         [](GameObject* o, GameObject* hidden) {
             o->transform().setParent(&hidden->transform(), false);
             o->transform().setParent(nullptr, false);
         },
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessHost host;
        host.frameTime = kFrame;
        Ref<Job> job;
        Ref<Animator> anim;
        GameObject *o = nullptr, *hidden = nullptr;
        host.run([&] {
            job = createObject("job")->addComponent<Job>();
            hidden = createObject("hidden");
            hidden->setActive(false);
            o = createObject("moving");
            anim = o->addComponent<Animator>();
            anim->addTrigger("Slide", slide(1));
            anim->setTrigger("Slide");
            // Disabled after the trigger is set: the case that starts off sets no second trigger,
            // so the pending one has to last until the animator is enabled.
            anim->setEnabled(c.enabledAtFirst);
        });
        host.step();
        // Set between the steps, so the change falls in the second frame.
        job->job = [&c, o, hidden] { c.change(o, hidden); };
        host.step();
        EXPECT_EQ(framesAdvanced(*anim), c.advancedAfterTwoFrames);
    }
}

TEST(FrameVisits, AnimatorsAdvanceInCreationOrderWhateverOrderTheyWereEnabledIn) {
    HeadlessHost host;
    host.frameTime = kFrame;
    Ref<GameObject> child;
    Ref<Animator> older, newer, copy;
    Ref<Job> job;
    Ref<GameObject> tmpl;
    host.run([&] {
        job = createObject("job")->addComponent<Job>();
        // Both write the child's position; the later writer of a frame wins.
        child = createObject("child");
        older = child->addComponent<Animator>();
        older->addTrigger("Slide", slide(1));
        older->setTrigger("Slide");
        // Off for the first frame, so that it is enabled after the newer one, the reverse of their
        // creation order.
        older->setEnabled(false);
        GameObject* parent = createObject("parent");
        child->transform().setParent(&parent->transform(), false);
        newer = parent->addComponent<Animator>();
        auto other = slide(-1);
        // Aims the track at the child by its path from the parent, so both animators write the
        // same position.
        other->tracks[0].path = "child";
        newer->addTrigger("Slide", other);
        newer->setTrigger("Slide");
        tmpl = createObject("template");
        tmpl->addComponent<Animator>()->addTrigger("Slide", slide(1));
        tmpl->setActive(false);
    });
    host.step();
    // Only the newer one has run so far, so x is negative.
    EXPECT_LT(child->transform().localPosition().x, 0.f);
    // Enabled after the newer one, it still goes first: the newer one's value stands.
    job->job = [&] {
        older->setEnabled(true);
        GameObject* c = instantiate(tmpl.get(), vec3(0), quat(1, 0, 0, 0));
        c->setActive(true);
        copy = c->getComponent<Animator>();
        copy->setTrigger("Slide");
    };
    host.step();
    EXPECT_EQ(framesAdvanced(*older), 1);
    EXPECT_EQ(framesAdvanced(*newer), 2);
    EXPECT_LT(child->transform().localPosition().x, 0.f);
    // The job fills this in, so it is checked before being dereferenced below.
    ASSERT_TRUE(copy);
    EXPECT_EQ(framesAdvanced(*copy), 1);  // made in the frame's calls, advanced the same frame
}

// A change counts in the running pass only if the target's turn is still to come. When c enables
// a, a's turn has gone by: the second pass is b, c and the third a, b, c. A copy made during the
// pass waits for the next one and comes last.
TEST(FrameVisits, GridsChangedDuringTheLayoutPassAreJudgedWhenTheirTurnComes) {
    // Grids a, b and c are made in that order; during the second pass one of them (the actor)
    // changes another (the target).
    enum class Change { Enable, Disable, DisableAndEnable, MakeACopy };
    struct Case {
        const char* name;
        // Indexes into grids: 0 is a, 1 is b, 2 is c.
        int actor, target;
        Change change;
        bool targetEnabledAtFirst;
        std::vector<std::string> secondPass, thirdPass;
    };
    const Case cases[] = {
        {"a later one enabled", 0, 2, Change::Enable, false, {"a", "b", "c"}, {"a", "b", "c"}},
        {"an earlier one enabled", 2, 0, Change::Enable, false, {"b", "c"}, {"a", "b", "c"}},
        {"a later one disabled", 0, 2, Change::Disable, true, {"a", "b"}, {"a", "b"}},
        {"an earlier one disabled", 2, 0, Change::Disable, true, {"a", "b", "c"}, {"b", "c"}},
        {"a later one disabled and enabled again",
         0,
         2,
         Change::DisableAndEnable,
         true,
         {"a", "b", "c"},
         {"a", "b", "c"}},
        {"an earlier one disabled and enabled again",
         2,
         0,
         Change::DisableAndEnable,
         true,
         {"a", "b", "c"},
         {"a", "b", "c"}},
        {"a copy made",
         0,
         1,
         Change::MakeACopy,
         true,
         {"a", "b", "c"},
         {"a", "b", "c", "b(Clone)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessHost host;
        std::vector<Ref<Probe>> grids;
        host.run([&] {
            for (const char* n : {"a", "b", "c"})
                grids.push_back(createObject(n)->addComponent<Probe>());
            grids[c.target]->setEnabled(c.targetEnabledAtFirst);
        });
        host.step();
        Probe* target = grids[c.target].get();
        grids[c.actor]->duringPass = [target, change = c.change] {
            switch (change) {
                case Change::Enable:
                    target->setEnabled(true);
                    break;
                case Change::Disable:
                    target->setEnabled(false);
                    break;
                case Change::DisableAndEnable:
                    // A grid already visited in this pass must not be visited again for having
                    // been switched back on.
                    target->setEnabled(false);
                    target->setEnabled(true);
                    break;
                case Change::MakeACopy:
                    instantiate(target->gameObject(), vec3(0), quat(1, 0, 0, 0));
                    break;
            }
        };
        // Drops the first frame's visits.
        visits().clear();
        host.step();
        EXPECT_EQ(visits(), c.secondPass);
        visits().clear();
        // The hook has been used up, so this pass shows the lasting effect of the change.
        host.step();
        EXPECT_EQ(visits(), c.thirdPass);
    }
}
