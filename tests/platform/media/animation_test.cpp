// Animators: sampled values at fixed frames, the exact end on the last key, triggers recorded.
#include "platform/media/animation.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "platform/host/headless.h"
#include "platform/media/render_data.h"
#include "platform/media/ui.h"

using namespace gp;

namespace {

// 0.025 s frames: the keys below fall on whole frames.
struct AnimFixture : ::testing::Test {
    HeadlessHost host;
    Ref<Animator> anim;
    Ref<GameObject> cell, label;

    std::shared_ptr<AnimationClip> merge() {
        auto c = AnimationClip::make("merge");
        c->scale({{0.f, vec3(1)}, {0.1f, vec3(1.2f)}, {0.2f, vec3(1)}});
        return c;
    }

    void SetUp() override {
        host.frameTime = 0.025f;
        host.run([&] {
            cell = createObject("Cell");
            cell->addComponent<SpriteRenderer>();
            label = createObject("Label", &cell->transform());
            label->addComponent<Text>();
            anim = cell->addComponent<Animator>();
            anim->addTrigger("Merge", merge());
            auto appear = AnimationClip::make("appear");
            appear->scale({{0.f, vec3(0)}, {0.1f, vec3(1)}})
                .color({{0.f, Color(1, 1, 1, 0)}, {0.1f, Color(1, 0, 0, 1)}})
                .position({{0.f, vec3(0, -10, 0)}, {0.1f, vec3(0)}}, "Label")
                .rotation({{0.f, vec3(0, 0, 90)}, {0.1f, vec3(0, 0, 0)}}, "Label");
            anim->addTrigger("Appear", appear);
        });
        host.step();
    }
    float sx() const { return cell->transform().localScale().x; }
};

}  // namespace

TEST_F(AnimFixture, MergeFollowsItsKeysAndEndsExactlyOnTheLast) {
    anim->setTrigger("Merge");
    // Frame k samples t = k * 0.025 (linear between keys).
    const float expected[] = {1.05f, 1.1f, 1.15f, 1.2f, 1.15f, 1.1f, 1.05f};
    for (float want : expected) {
        host.step();
        EXPECT_NEAR(sx(), want, 1e-4);
        EXPECT_TRUE(anim->isPlaying());
    }
    host.step();
    EXPECT_EQ(cell->transform().localScale(), vec3(1));  // exactly, not nearly
    EXPECT_FALSE(anim->isPlaying());
    // Finished clips write nothing more: the game owns the scale again.
    cell->transform().setLocalScale(vec3(3));
    host.step(5);
    EXPECT_EQ(sx(), 3.f);
}

TEST_F(AnimFixture, ColourPositionAndRotationOnChildren) {
    anim->setTrigger("Appear");
    host.step(2);  // halfway
    auto* sr = cell->getComponent<SpriteRenderer>();
    EXPECT_NEAR(sx(), 0.5f, 1e-4);
    EXPECT_NEAR(sr->color.g, 0.5f, 1e-4);
    EXPECT_NEAR(sr->color.a, 0.5f, 1e-4);
    EXPECT_NEAR(label->transform().localPosition().y, -5.f, 1e-3);
    EXPECT_NEAR(label->transform().localEulerAngles().z, 45.f, 1e-2);
    host.step(2);
    EXPECT_EQ(sr->color, Color(1, 0, 0, 1));
    EXPECT_EQ(label->transform().localPosition(), vec3(0));
    // The label's own colour is not touched by a track on its parent.
    EXPECT_EQ(label->getComponent<Text>()->color, Text().color);
}

TEST_F(AnimFixture, RetriggerRestartsAndOnlyActiveAnimatorsAdvanceInGameTime) {
    anim->setTrigger("Merge");
    host.step(3);
    anim->setTrigger("Merge");
    host.step();
    EXPECT_NEAR(sx(), 1.05f, 1e-4);

    host.engine().setTimeScale(0);  // a paused game holds its animations
    host.step(3);
    EXPECT_NEAR(sx(), 1.05f, 1e-4);
    host.engine().setTimeScale(1);

    anim->setEnabled(false);
    host.step(3);
    EXPECT_NEAR(sx(), 1.05f, 1e-4);
    anim->setEnabled(true);
    host.step();
    EXPECT_NEAR(sx(), 1.1f, 1e-4);

    // A template copy keeps the triggers but starts idle.
    GameObject* copy = instantiate(cell.get(), vec3(0), quat(1, 0, 0, 0));
    auto* copyAnim = copy->getComponent<Animator>();
    EXPECT_FALSE(copyAnim->isPlaying());
    copyAnim->setTrigger("Appear");
    host.step();
    EXPECT_NEAR(copy->transform().localScale().x, 0.25f, 1e-4);
}

TEST_F(AnimFixture, TriggersAreRecordedAndUnknownOnesLogged) {
    anim->setTrigger("Appear");
    anim->setTrigger("Merge");
    anim->setTrigger("Nope");
    EXPECT_EQ(anim->triggerHistory(), (std::vector<std::string>{"Appear", "Merge", "Nope"}));
    EXPECT_EQ(anim->currentClip(), "merge");  // the unknown trigger changed nothing
    auto* sys = host.engine().service<AnimationSystem>();
    ASSERT_NE(sys, nullptr);
    ASSERT_EQ(sys->triggers().size(), 3u);
    EXPECT_EQ(sys->triggers()[1].object, "Cell");
    EXPECT_EQ(sys->triggers()[1].trigger, "Merge");
    EXPECT_TRUE(Log::contains("Animator on Cell has no trigger \"Nope\""));
}

TEST_F(AnimFixture, LongHistoryKeepsTheNewestTriggersInOrder) {
    // Past the bound the older half goes; what is kept must match a plain list of the same calls.
    std::vector<std::string> model;
    for (int i = 0; i < 9000; ++i) {
        std::string name = i % 7 == 0 ? "Merge" : "t" + std::to_string(i % 300);
        anim->setTrigger(name);
        model.push_back(name);
    }
    const auto& kept = anim->triggerHistory();
    ASSERT_FALSE(kept.empty());
    ASSERT_LE(kept.size(), model.size());
    std::vector<std::string> tail(model.end() - static_cast<long>(kept.size()), model.end());
    EXPECT_EQ(kept, tail);
    EXPECT_EQ(kept.back(), model.back());
}

TEST(AnimationClip, SamplingEdgesAndLoops) {
    AnimationTrack tr;
    tr.keys = {{0.2f, vec4(2)}, {0.4f, vec4(4)}, {0.4f, vec4(8)}, {1.f, vec4(0)}};
    struct Case {
        float t, want;
    } cases[] = {{-1.f, 2}, {0.2f, 2}, {0.3f, 3}, {0.4f, 8}, {0.7f, 4}, {1.f, 0}, {5.f, 0}};
    for (auto c : cases) EXPECT_NEAR(tr.sample(c.t).x, c.want, 1e-5) << "t " << c.t;
    EXPECT_EQ(AnimationTrack{}.sample(0.5f), vec4(0));

    HeadlessHost host;
    host.frameTime = 0.25f;
    Ref<Animator> a;
    host.run([&] {
        auto spin = AnimationClip::make("spin");
        spin->loop = true;
        spin->rotation({{0.f, vec3(0)}, {1.f, vec3(0, 0, 80)}});
        a = createObject("Wheel")->addComponent<Animator>();
        a->addTrigger("Spin", spin);
        a->entryClip = "Spin";  // plays as soon as it is enabled
    });
    EXPECT_TRUE(a->isPlaying());
    host.step(5);  // 1.25 s: wrapped to 0.25
    EXPECT_TRUE(a->isPlaying());
    EXPECT_NEAR(a->transform().localEulerAngles().z, 20.f, 1e-2);
}

// The engine's record keeps the newest triggers in order, with each animator's object and the
// frame, however many were set and however many names and objects were seen.
TEST_F(AnimFixture, EngineRecordKeepsTheNewestTriggersInOrder) {
    auto* sys = host.engine().service<AnimationSystem>();
    ASSERT_NE(sys, nullptr);
    Animator* other = label->addComponent<Animator>();
    struct Rec {
        std::string object, trigger;
        uint64_t frame;
        bool operator==(const Rec&) const = default;
    };
    std::vector<Rec> model;
    auto check = [&] {
        const auto& kept = sys->triggers();
        ASSERT_EQ(kept.size(), std::min<size_t>(model.size(), 4096));
        size_t first = model.size() - kept.size();
        for (size_t i = 0; i < kept.size(); ++i)
            ASSERT_EQ((Rec{kept[i].object, kept[i].trigger, kept[i].frame}), model[first + i])
                << "record " << i;
    };
    for (int i = 0; i < 100000; ++i) {
        Animator* a = i % 3 ? anim.get() : other;
        // Mostly the usual two, now and then a run of names never seen before.
        std::string name = i % 5 ? (i % 2 ? "Merge" : "Appear") : "n" + std::to_string(i);
        a->setTrigger(name);
        model.push_back({a == other ? "Cell/Label" : "Cell", name, host.engine().frameCount()});
        if (i % 997 == 0) host.step();
        if (i % 15000 == 0) check();
    }
    check();
    sys->clear();
    EXPECT_TRUE(sys->triggers().empty());
    anim->setTrigger("Merge");
    ASSERT_EQ(sys->triggers().size(), 1u);
    EXPECT_EQ(sys->triggers()[0].trigger, "Merge");
    Log::clear();
}

// A trigger id is resolved once on an animator; whatever happens to the animator afterwards, the
// id must play and record exactly what its name does. Each case runs one script twice, by name
// and by id, on two animators, and compares all that can be seen of them and of the engine.
TEST(AnimatorTriggerId, PlaysAndRecordsAsItsNameDoes) {
    struct Seen {
        std::vector<std::string> historyA, historyB;
        std::string clipA, clipB;
        std::vector<std::string> records;  // object, trigger and frame of every engine record
        int unknownLogged = 0;
        bool operator==(const Seen&) const = default;
    };
    using Set = std::function<void(Animator&, const std::string&)>;
    struct Case {
        const char* name;
        std::function<void(HeadlessHost&, Animator& a, Animator& b, const Set& set)> script;
    };
    const Case cases[] = {
        {"the usual two, turn about",
         [](HeadlessHost&, Animator& a, Animator&, const Set& set) {
             for (int i = 0; i < 10; ++i) set(a, i % 3 ? "Merge" : "Appear");
         }},
        {"an unknown name, then one added",
         [](HeadlessHost&, Animator& a, Animator&, const Set& set) {
             set(a, "Nope");
             a.addTrigger("Nope", AnimationClip::make("late"));
             set(a, "Nope");
         }},
        {"one id on two animators",
         [](HeadlessHost& host, Animator& a, Animator& b, const Set& set) {
             for (int i = 0; i < 6; ++i) {
                 set(i % 2 ? a : b, "Merge");
                 if (i == 3) host.step();
             }
         }},
        {"triggers renamed, reordered and replaced after the first use",
         [](HeadlessHost&, Animator& a, Animator&, const Set& set) {
             set(a, "Appear");
             set(a, "Merge");
             a.triggers[1].name = "Merge";  // now two named Merge: the first wins
             set(a, "Merge");
             set(a, "Appear");
             std::swap(a.triggers[0], a.triggers[1]);
             set(a, "Merge");
             a.addTrigger("Merge", AnimationClip::make("other"));
             set(a, "Merge");
             a.triggers.clear();
             set(a, "Merge");
         }},
        {"a history table renumbered by many new names",
         [](HeadlessHost&, Animator& a, Animator&, const Set& set) {
             set(a, "Merge");
             for (int i = 0; i < 9000; ++i) set(a, i % 50 ? "n" + std::to_string(i) : "Appear");
             set(a, "Merge");
             set(a, "Appear");
         }},
        {"the engine's record cleared between uses",
         [](HeadlessHost& host, Animator& a, Animator& b, const Set& set) {
             set(a, "Merge");
             host.engine().service<AnimationSystem>()->clear();
             set(a, "Merge");
             set(b, "Appear");
         }},
    };
    for (const Case& c : cases) {
        auto run = [&](bool byId) {
            HeadlessHost host;
            Ref<Animator> a, b;
            host.run([&] {
                for (auto* slot : {&a, &b}) {
                    *slot = createObject(slot == &a ? "A" : "B")->addComponent<Animator>();
                    (*slot)->addTrigger("Merge", AnimationClip::make("merge"));
                    (*slot)->addTrigger("Appear", AnimationClip::make("appear"));
                }
            });
            Log::clear();
            std::map<std::string, AnimatorTriggerId> ids;
            Set set = [&](Animator& on, const std::string& name) {
                if (!byId) return on.setTrigger(name);
                on.setTrigger(ids.try_emplace(name, name).first->second);
            };
            c.script(host, *a, *b, set);
            Seen seen{
                a->triggerHistory(), b->triggerHistory(), a->currentClip(), b->currentClip(), {}};
            for (const auto& r : host.engine().service<AnimationSystem>()->triggers())
                seen.records.push_back(r.object + " " + r.trigger + " " + std::to_string(r.frame));
            for (const auto& line : Log::lines())
                seen.unknownLogged += line.text.find("has no trigger") != std::string::npos;
            Log::clear();
            return seen;
        };
        Seen byName = run(false), byId = run(true);
        EXPECT_TRUE(byName == byId) << c.name;
        EXPECT_FALSE(byName.historyA.empty() && byName.historyB.empty()) << c.name;
    }
}
