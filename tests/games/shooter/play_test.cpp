// The shooter levels played through pointer taps on their guns: each is won within a minute.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/game_table.h"
#include "content/shooter/levels.h"
#include "content/shooter/scenes.h"
#include "games/shooter/effects.h"
#include "games/shooter/guns.h"
#include "games/shooter/plr_die.h"
#include "games/shooter/tomato_manager.h"
#include "platform/core/camera.h"
#include "platform/core/log.h"
#include "platform/host/headless.h"
#include "platform/media/sound.h"
#include "platform/media/ui.h"

namespace {

using games::shooter::tomatoManager;

// Loads one shooter level by number into its own headless host. The tests then drive it as a
// player would: guns() gives the screen points to tap, the host taps and steps, and the outcome is
// read back from the manager's count, the win panel and the targets that remain. A failed load is
// recorded with EXPECT, because ASSERT returns from its function and cannot be used in a
// constructor.
struct Level {
    gp::HeadlessHost host;
    explicit Level(int number) {
        gp::SceneList list;
        content::shooter::addScenes(list);
        host.setScenes(list);
        EXPECT_TRUE(host.load("shooter" + std::to_string(number)));
        host.step();
    }
    /// The guns' screen points: the middle of the body a player would tap.
    std::vector<gp::vec2> guns() {
        std::vector<gp::vec2> out;
        for (gp::Component* c : host.engine().components()) {
            // Guns come in two component types, and either one qualifies. The result keeps the
            // engine's component order, which fixes what an index such as guns[1] refers to.
            if (!dynamic_cast<games::shooter::firing*>(c) &&
                !dynamic_cast<games::shooter::firing3*>(c))
                continue;
            // The offset is in the gun's local space, so the point follows its position, rotation
            // and scale. The vec2 conversion below drops the depth.
            gp::vec3 body = c->transform().transformPoint({0, 0.75f, 0});
            out.push_back(gp::vec2(gp::Camera::main()->worldToScreenPoint(body)));
        }
        return out;
    }
    tomatoManager* manager() { return tomatoManager::tomatoinstance.get(); }
    // A panel that find() does not return counts as not won, so this can be polled from the first
    // frame.
    bool won() {
        gp::GameObject* panel = host.engine().find("WinPanel");
        return panel && panel->activeInHierarchy();
    }
    int jumpers() {
        return static_cast<int>(host.engine().findObjectsOfType<games::shooter::plrDie>().size());
    }
};

TEST(ShooterLevels, EveryLevelIsWonWithinAMinuteOfTapping) {
    const int count = static_cast<int>(content::shooter::levels().size());
    ASSERT_GE(count, 3);
    for (int n = 1; n <= count; ++n) {
        SCOPED_TRACE("level " + std::to_string(n));
        // A new level is built on each pass, so no count or time carries over. Scene numbers start
        // at 1 while the table starts at 0, hence n - 1 below.
        Level level(n);
        const auto& data = content::shooter::levels()[static_cast<size_t>(n - 1)];
        level.host.step(2);
        EXPECT_EQ(level.jumpers(), data.jumpers());
        // There are more targets than the goal needs, so a level can be won with some left
        // standing.
        EXPECT_GT(data.jumpers(), tomatoManager::winCount);
        std::vector<gp::vec2> guns = level.guns();
        // This must stop the test, since the size is the divisor in the modulo below.
        ASSERT_FALSE(guns.empty());
        // Five taps a second, round the guns, for at most 60 s of play.
        size_t next = 0;
        // The loop ends on a win or when time runs out, so the checks after it tell the two apart.
        // With three guns the taps go 0, 1, 2, 0 and so on.
        while (!level.won() && level.host.engine().time() < 60) {
            level.host.tap(guns[next++ % guns.size()]);
            level.host.step(10);
        }
        EXPECT_TRUE(level.won());
        // At least, not exactly: several targets may burst between two looks at the panel.
        EXPECT_GE(level.manager()->count, tomatoManager::winCount);
        EXPECT_LT(level.host.engine().time(), 60);
        // Targets burst behind the open panel still count, but the caption stops at the goal.
        level.manager()->count = tomatoManager::winCount + 2;
        // The caption needs a frame to pick up the count of 18 just set by hand.
        level.host.step();
        EXPECT_EQ(level.host.engine().find("BurstText")->getComponent<gp::Text>()->text,
                  "Bursts: 16 / 16");
    }
}

TEST(ShooterLevels, TappingAGunFiresAndBurstsATargetOnScreen) {
    Level level(1);
    std::vector<gp::vec2> guns = level.guns();
    ASSERT_EQ(guns.size(), 3u);
    auto* text = level.host.engine().find("BurstText")->getComponent<gp::Text>();
    EXPECT_EQ(text->text, "Bursts: 0 / 16");
    int before = level.jumpers();
    level.host.tap(guns[1]);
    // No step comes between, so the flash must exist by the time the tap returns.
    EXPECT_FALSE(level.host.engine().findObjectsOfType<games::shooter::muzzleFlash>().empty());
    // One shot may miss, so up to 30 more follow, and the loop stops at the first burst.
    for (int k = 0; k < 30 && level.manager()->count == 0; ++k) {
        level.host.tap(guns[1]);
        level.host.step(20);
    }
    EXPECT_GE(gp::Log::count("just pressed"), 1);
    ASSERT_GE(level.manager()->count, 1);
    // Each shot sounds and flashes; a burst sounds too.
    auto* audio = gp::RecordingAudioOutput::of(level.host.engine());
    ASSERT_TRUE(audio);
    EXPECT_GE(audio->playCount("shot"), 1);
    // A burst may play either sound, so the two counts are added.
    EXPECT_GE(audio->playCount("splat") + audio->playCount("squish"), 1);
    EXPECT_LT(level.jumpers(), before);
    EXPECT_EQ(text->text, "Bursts: " + std::to_string(level.manager()->count) + " / 16");
    EXPECT_FALSE(level.won());
}

// Same seed, same taps: every body ends where it ended before, and the count agrees.
TEST(ShooterLevels, ALevelPlaysTheSameWayTwice) {
    // Each call builds and drops its own level, so the second run inherits nothing from the first.
    auto play = [] {
        Level level(3);
        std::vector<gp::vec2> guns = level.guns();
        for (int k = 0; k < 12; ++k) {
            level.host.tap(guns[static_cast<size_t>(k) % guns.size()]);
            level.host.step(20);
        }
        std::vector<float> poses;
        // Positions are appended in object order, so a changed order or number of bodies fails the
        // comparison too.
        for (gp::GameObject* o : level.host.engine().objects())
            if (o->getComponent<gp::Rigidbody>()) {
                gp::vec3 p = o->transform().position();
                poses.insert(poses.end(), {p.x, p.y, p.z});
            }
        poses.push_back(static_cast<float>(level.manager()->count));
        return poses;
    };
    std::vector<float> first = play();
    // Three floats a body plus the count: more than 30 values means at least ten bodies, so the
    // comparison cannot pass on an almost empty scene.
    EXPECT_GT(first.size(), 30u);
    // The floats are compared exactly, with no tolerance.
    EXPECT_EQ(first, play());
}

// The panel opens on the 16th burst with its buttons held for a moment, so a tap meant for a
// gun cannot press them; then replay, next and menu lead where they say.
TEST(ShooterLevels, WinPanelReplaysGoesOnAndGoesToTheMenu) {
    struct Case {
        const char* button;
        int level;
        const char* scene;
    };
    // Next leads from level 1 to level 2, but from level 3 to the shooter menu.
    const Case cases[] = {
        {"Replay", 2, "shooter2"},
        {"Next", 1, "shooter2"},
        {"Next", 3, "shootermenu"},
        {"Menu", 2, "mainmenu"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " from level " + std::to_string(c.level));
        gp::HeadlessHost host;
        host.setScenes(content::gamepackScenes());
        ASSERT_TRUE(host.load("shooter" + std::to_string(c.level)));
        host.step(2);
        auto* manager = tomatoManager::tomatoinstance.get();
        ASSERT_TRUE(manager);
        // Starting one short of the goal lets a single burst() open the panel without playing the
        // level.
        manager->count = tomatoManager::winCount - 1;
        manager->burst();
        host.step();
        gp::GameObject* panel = host.engine().find("WinPanel");
        ASSERT_TRUE(panel);
        gp::Button* button = nullptr;
        // Only the panel's own children are searched, so a button of the same name elsewhere is
        // not picked.
        for (auto* b : panel->getComponentsInChildren<gp::Button>())
            if (b->gameObject()->name == c.button) button = b;
        ASSERT_TRUE(button);
        EXPECT_FALSE(button->interactable);
        // Still held after 0.8 s and free after 1.1 s in all, which brackets the length of the
        // hold.
        host.stepSeconds(0.8);
        EXPECT_FALSE(button->interactable);
        host.stepSeconds(0.3);
        EXPECT_TRUE(button->interactable);
        button->click();
        // The scene change may take some frames, so the name is read only once a load has
        // happened.
        EXPECT_TRUE(host.stepUntil([&] { return host.engine().loadedThisFrame(); }, 600));
        EXPECT_EQ(host.engine().activeSceneName(), c.scene);
    }
}

}  // namespace
