// The ant smasher scene played through the pointer: the finger killer smashes walking ants.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "content/ants/scenes.h"
#include "content/game_table.h"
#include "fixture.h"
#include "games/ants/ant_game_manager.h"
#include "games/ants/ant_rani.h"
#include "games/ants/end_score.h"
#include "games/ants/hed.h"
#include "platform/core/camera.h"
#include "platform/core/prefs.h"
#include "platform/host/headless.h"
#include "platform/media/sound.h"
#include "platform/media/ui.h"
#include "platform/physics/physics2d.h"

namespace {

using games::ants::antGameManager;
using games::ants::hed;

// Loads the real ant scene into a headless host and plays it through the pointer, with helpers
// that find texts and ants or run the game until it is lost. Saved values are wiped on
// construction, so a test must store its own after creating the scene. The manager is looked up on
// each call because a replay builds a new one. Ants walk down from the start line, so the lowest
// one is the farthest, and that search gives null when there are no ants.
struct AntScene {
    gp::HeadlessHost host;
    AntScene() {
        gp::Prefs::deleteAll();
        host.addScene("start", [] {});
        host.addScene("mainmenu", [] {});
        gp::SceneList& list = host.scenes();
        content::ants::addScenes(list);
        host.setScenes(list);
        // EXPECT is used because a fatal gtest assertion returns from its function and cannot be
        // used in a constructor.
        EXPECT_TRUE(host.load(content::ants::kScene));
    }
    antGameManager* gm() { return antGameManager::antinstance.get(); }
    gp::RecordingAudioOutput& audio() { return *gp::RecordingAudioOutput::of(host.engine()); }
    gp::Text* text(const std::string& name) {
        for (gp::Text* t : host.engine().findObjectsOfType<gp::Text>(true))
            if (t->gameObject()->name == name) return t;
        // Null means that no text has this name, so callers check the result where a missing label
        // should fail clearly.
        return nullptr;
    }
    /// Plays with no hand until the picnic is lost; the end panel is then up.
    void loseThePicnic() {
        gp::Image* health = gm()->healthbar.get();
        // The limit is 36000 frames, ten minutes of play at 60 frames a second, so a bar that
        // stops draining fails the test and does not hang it.
        ASSERT_TRUE(host.stepUntil([&] { return health->fillAmount() <= 0; }, 60 * 600));
        // The panel opens on the frame after the bar reaches zero, so one more step is needed
        // before looking for it.
        host.step(1);
        ASSERT_TRUE(gm()->winPanl->activeInHierarchy());
    }
    /// The walking ant farthest from the start line (and so well out on the ground).
    hed* farthestAnt() {
        hed* best = nullptr;
        for (hed* h : host.engine().findObjectsOfType<hed>())
            if (!best || h->transform().position().y < best->transform().position().y) best = h;
        return best;
    }
};

TEST(AntPlay, DraggingTheFingerKillerOverWalkingAntsRaisesTheScore) {
    AntScene scene;
    // Four seconds of play give the queen time to release several ants, which the chase below
    // needs.
    scene.host.step(240);
    ASSERT_TRUE(scene.gm());
    EXPECT_GE(scene.host.engine().findObjectsOfType<hed>().size(), 3u) << "the queen let ants out";
    gp::Text* score = scene.gm()->killScore.get();
    ASSERT_TRUE(score);
    EXPECT_EQ(score->text, "High Score: 0");

    hed* target = scene.farthestAnt();
    ASSERT_TRUE(target);
    scene.host.press(ants_test::screenOf(target->transform().position()));
    int frames = 0;
    // The chase ends at three kills or after 1200 frames, 20 seconds, so a killer that misses
    // cannot loop without end.
    while (scene.gm()->total() < 3 && frames < 1200) {
        // Chase the farthest ant; the killer follows the finger a tenth of the way a frame.
        target = scene.farthestAnt();
        // The target is chosen again each frame because a smashed ant jumps back to the start
        // line, which makes another one the farthest.
        scene.host.moveTo(ants_test::screenOf(target->transform().position()));
        scene.host.step(1);
        ++frames;
    }
    scene.host.release();
    // The score text is written in the manager's frame call, so one more frame lets it catch up
    // with the last kill before the two are compared.
    scene.host.step(1);
    EXPECT_GE(scene.gm()->total(), 3);
    EXPECT_EQ(score->text, "High Score: " + std::to_string(scene.gm()->total()));
    EXPECT_GE(scene.audio().playCount("squash"), 1) << "a smashed ant is heard";
    EXPECT_FALSE(scene.gm()->winPanl->activeSelf());
}

TEST(AntPlay, UnopposedAntsEmptyThePicnicBarAndTheEndPanelOffersReplayAndMenu) {
    AntScene scene;
    gp::Image* health = scene.gm()->healthbar.get();
    ASSERT_TRUE(scene.host.stepUntil([&] { return health->fillAmount() <= 0; }, 60 * 600));
    scene.host.step(1);
    gp::GameObject* panel = scene.gm()->winPanl.get();
    ASSERT_TRUE(panel->activeInHierarchy());
    gp::GameObject* replay = nullptr;
    // The button is looked for only now that the panel is up, and the tap goes to the centre of
    // its rectangle on screen, as a finger would.
    for (gp::Button* b : scene.host.engine().findObjectsOfType<gp::Button>())
        if (b->gameObject()->name == "Replay") replay = b->gameObject();
    ASSERT_TRUE(replay);
    gp::Rect r = gp::screenRect(replay);
    scene.host.tap(r.center());
    scene.host.step(1);
    // Replay loads the same scene, so the name alone does not show a reload. The hidden panel and
    // the full bar below do, and both are read through a fresh manager.
    EXPECT_EQ(scene.host.engine().activeSceneName(), content::ants::kScene);
    EXPECT_FALSE(scene.gm()->winPanl->activeSelf()) << "a fresh game";
    EXPECT_EQ(scene.gm()->healthbar->fillAmount(), 1);
}

TEST(AntPlay, TheEndPanelShowsTheScoreAndTheSavedBestWithTheLossJingle) {
    AntScene scene;
    // The best is stored after the scene is built, because the constructor deletes saved values.
    gp::Prefs::setInt(games::ants::kBestKey, 100000);  // a best no game here beats
    scene.loseThePicnic();
    // The total is read once the panel is up and before any further frame, so the expected text
    // and the shown score describe the same moment.
    const int total = scene.gm()->total();
    gp::Text* score = scene.text("Score");
    gp::Text* best = scene.text("Best");
    ASSERT_TRUE(score && best);
    EXPECT_EQ(score->text,
              "You smashed " + std::to_string(total) + (total == 1 ? " ant" : " ants"));
    EXPECT_EQ(best->text, "Best: 100000");
    EXPECT_EQ(gp::Prefs::getInt(games::ants::kBestKey), 100000) << "a lower score keeps the best";
    EXPECT_EQ(scene.audio().playCount("loss"), 1);
    EXPECT_EQ(scene.audio().playCount("win"), 0) << "losing the picnic is no win";

    // A fresh best: saved, called new, and the main menu's tile shows it.
    gp::Prefs::setInt(games::ants::kBestKey, 0);
    AntScene again;
    again.loseThePicnic();
    const int second = again.gm()->total();
    // The score must be above zero to beat an empty best. It also makes the later total at least
    // 2, so the plural "ants" is always right there.
    ASSERT_GT(second, 0) << "the run smashed no ant to count";
    EXPECT_EQ(again.text("Best")->text, "New best: " + std::to_string(second));
    EXPECT_EQ(gp::Prefs::getInt(games::ants::kBestKey), second);
    // Ants smashed while the panel is up still count, on the panel and in the best.
    hed* target = again.farthestAnt();
    ASSERT_TRUE(target);
    // The kill is called directly and raises the score by exactly one, without having to steer a
    // finger past the open panel.
    target->kill();
    again.host.step(1);
    EXPECT_EQ(again.text("Score")->text, "You smashed " + std::to_string(second + 1) + " ants");
    EXPECT_EQ(gp::Prefs::getInt(games::ants::kBestKey), second + 1);

    again.host.setScenes(content::gamepackScenes());
    ASSERT_TRUE(again.host.load("mainmenu"));
    again.host.step(1);
    gp::GameObject* tile = again.host.engine().find("Go ants");
    ASSERT_TRUE(tile);
    gp::Transform* line = tile->transform().find("Progress");
    ASSERT_TRUE(line);
    EXPECT_EQ(line->gameObject()->getComponent<gp::Text>()->text,
              "Best " + std::to_string(second + 1));
}

TEST(AntPlay, EachPowerUpIsHeardWhenItFliesUpAndWhenItIsPressed) {
    const std::map<std::string, std::string> soundOf = {
        {"Bomb", "blast"}, {"Bomb2", "blast"}, {"Freeze", "freeze"}, {"Knife", "knife"}};
    // Sounds are collected, not power-up names. The two bombs share one sound, so the four
    // power-ups give three entries and three is a full set.
    std::set<std::string> pressed;
    // Which power-up flies first depends on the seed. New seeds are tried until the three sounds
    // have been heard, with 40 as the limit.
    for (uint64_t seed = 1; seed <= 40 && pressed.size() < 3; ++seed) {
        AntScene scene;
        scene.host.seed(seed);
        gp::GameObject* up = nullptr;
        // The search leaves the active power-up in the outer pointer, which stays null until one
        // flies. That pointer is what gets stopped and pressed below.
        auto flying = [&] {
            for (auto& p : scene.gm()->powerup)
                if (p && p->activeSelf()) up = p.get();
            return up != nullptr;
        };
        scene.host.step(1);
        EXPECT_EQ(scene.audio().playCount("toss"), 0) << "nothing is thrown as the game starts";
        ASSERT_TRUE(scene.host.stepUntil(flying, 60 * 40));
        EXPECT_GE(scene.audio().playCount("toss"), 1) << up->name;
        // Hold it in the air where the finger can find it, and press it.
        scene.host.step(10);
        auto* rb = up->getComponent<gp::Rigidbody2D>();
        // Gravity, speed and spin are all removed, as any one left would let the power-up move
        // between reading its position and tapping it.
        rb->gravityScale = 0;
        rb->setVelocity({0, 0});
        rb->setAngularVelocity(0);
        scene.host.step(1);
        // An unlisted power-up name makes at throw and fails the test, so a new power-up has to be
        // added to the table.
        const std::string sound = soundOf.at(up->name);
        // The count is taken just before the tap, so the check sees only the sound made by this
        // press.
        const int before = scene.audio().playCount(sound);
        scene.host.tap(ants_test::screenOf(up->transform().position()));
        scene.host.step(1);
        EXPECT_EQ(scene.audio().playCount(sound), before + 1) << up->name;
        pressed.insert(sound);
    }
    EXPECT_EQ(pressed.size(), 3u) << "the bomb, the freeze and the knife were all tried";
}

}  // namespace
