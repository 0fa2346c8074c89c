// Barrel hit scenes as shipped: every button's target, and levels played by real taps to the win.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "content/barrel/levels.h"
#include "content/barrel/scenes.h"
#include "games/barrel/buttons.h"
#include "games/barrel/game_manager_barrel_hit.h"
#include "games/barrel/jelly.h"
#include "platform/core/camera.h"
#include "platform/core/prefs.h"
#include "platform/host/headless.h"
#include "platform/media/sound.h"
#include "platform/media/ui.h"
#include "platform/physics/physics3d.h"

namespace {

using games::barrel::GameManagerBarrelHit;

/// The barrel scenes behind a start scene and the main menu, as in the app.
gp::SceneList barrelScenes() {
    gp::SceneList list;
    list.add("start", [] {});
    list.add("mainmenu", [] {});
    content::barrel::addScenes(list);
    return list;
}

std::vector<GameManagerBarrelHit*> pieces(gp::Engine& e) {
    return e.findObjectsOfType<GameManagerBarrelHit>();
}

/// Still on the table (the same bounds the scenes give their pieces).
bool standing(GameManagerBarrelHit* p) {
    gp::vec3 q = p->transform().position();
    return q.y > -0.5f && q.x > p->minX && q.x < p->maxX && q.z < p->z;
}

/// Waits for the stack to come to rest, at most `maxFrames`.
void settle(gp::HeadlessHost& host, int maxFrames) {
    for (int f = 0; f < maxFrames; ++f) {
        host.step(1);
        bool moving = false;
        for (auto* p : pieces(host.engine()))
            if (standing(p))
                if (auto* b = p->getComponent<gp::Rigidbody>();
                    b && glm::length(b->velocity()) > 0.5f)
                    moving = true;
        if (!moving && f > 10) return;
    }
}

/// How a player picks the standing piece to tap next.
enum class Pick {
    LowestNearest,  // the lowest, then the nearest the camera, then the one nearest the middle
    NearestLowest,  // the nearest the camera, then the lowest
    HighestNearest  // the highest, then the nearest
};

GameManagerBarrelHit* nextTarget(gp::Engine& e, Pick pick) {
    GameManagerBarrelHit* target = nullptr;
    for (auto* p : pieces(e)) {
        if (!standing(p)) continue;
        if (!target) {
            target = p;
            continue;
        }
        gp::vec3 a = p->transform().position(), b = target->transform().position();
        bool sameRow = std::abs(a.y - b.y) <= 2, sameDepth = std::abs(a.z - b.z) <= 2;
        bool better = false;
        switch (pick) {
            case Pick::LowestNearest:
                better = a.y < b.y - 2 || (sameRow && a.z < b.z - 2) ||
                         (sameRow && sameDepth && std::abs(a.x) < std::abs(b.x));
                break;
            case Pick::NearestLowest:
                better = a.z < b.z - 2 || (sameDepth && a.y < b.y);
                break;
            case Pick::HighestNearest:
                better = a.y > b.y + 2 || (sameRow && a.z < b.z);
                break;
        }
        if (better) target = p;
    }
    return target;
}

int standingCount(gp::Engine& e) {
    int n = 0;
    for (auto* p : pieces(e)) n += standing(p);
    return n;
}

/// Plays the loaded level through the real pointer: taps the next target (twice in quick
/// succession when `doubleTaps`, as a hasty player does), waits for the stack to settle, and
/// repeats until nothing stands or `taps` taps are made. Returns the taps made.
int play(gp::HeadlessHost& host, int taps, bool doubleTaps = false,
         Pick pick = Pick::LowestNearest) {
    int made = 0;
    settle(host, 30);
    while (made < taps) {
        GameManagerBarrelHit* target = nextTarget(host.engine(), pick);
        if (!target) break;
        gp::vec3 s = gp::Camera::main()->worldToScreenPoint(target->transform().position());
        host.tap({s.x, s.y});
        ++made;
        if (doubleTaps && made < taps) {
            host.step(2);
            host.tap({s.x, s.y});
            ++made;
        }
        settle(host, 150);
    }
    return made;
}

bool shownPanel(gp::HeadlessHost& host, const char* name) {
    auto* o = host.engine().find(name);
    return o && o->activeInHierarchy();
}

TEST(BarrelScenes, LevelsAreConsecutiveAndTheSelectFollowsTheLast) {
    gp::SceneList list = barrelScenes();
    int first = list.indexOf("barrel1");
    ASSERT_GE(first, 2);
    int count = static_cast<int>(content::barrel::levels().size());
    ASSERT_EQ(count, 12);
    for (int n = 1; n <= count; ++n)
        EXPECT_EQ(list.indexOf("barrel" + std::to_string(n)), first + n - 1);
    EXPECT_EQ(list.indexOf("barrelmenu"), first + count);
    // Harder as they go: never fewer pieces than the level before, and a taller stack at the end.
    for (int n = 1; n < count; ++n)
        EXPECT_GE(content::barrel::levels()[n].pieces(), content::barrel::levels()[n - 1].pieces())
            << n + 1;
    EXPECT_GT(content::barrel::levels().back().rows(), content::barrel::levels().front().rows());
}

TEST(BarrelScenes, EveryButtonLeadsWhereItSays) {
    gp::SceneList list = barrelScenes();
    int count = static_cast<int>(content::barrel::levels().size());
    for (const auto& entry : list.entries()) {
        if (entry.name == "start" || entry.name == "mainmenu") continue;
        gp::HeadlessHost probe;
        probe.setScenes(list);
        probe.load(entry.name);
        probe.step(1);
        // Panels start hidden: show them all so their buttons wire themselves.
        for (auto* o : probe.engine().objects()) o->setActive(true);
        probe.step(1);
        auto buttons = probe.engine().findObjectsOfType<gp::Button>();
        ASSERT_FALSE(buttons.empty()) << entry.name;
        for (size_t k = 0; k < buttons.size(); ++k) {
            gp::HeadlessHost host;
            host.setScenes(list);
            host.load(entry.name);
            host.step(1);
            for (auto* o : host.engine().objects()) o->setActive(true);
            host.step(1);
            auto* b = host.engine().findObjectsOfType<gp::Button>()[k];
            std::string expected;
            int level = entry.name == "barrelmenu" ? 0 : std::stoi(entry.name.substr(6));
            if (b->getComponent<games::barrel::lvlBtnBarrelHit>())
                expected = "barrel" + std::to_string(b->transform().siblingIndex() + 1);
            else if (b->getComponent<games::barrel::nextBarrelHit>())
                expected = level == count ? "barrelmenu" : "barrel" + std::to_string(level + 1);
            else if (b->getComponent<games::barrel::reloadBarrelHit>())
                expected = entry.name;
            else if (auto* m = b->getComponent<games::barrel::menuBarrelHit>())
                expected = m->sceneName;
            else if (auto* o = b->getComponent<games::barrel::onClickBarrelHit>())
                expected = o->sin;
            ASSERT_FALSE(expected.empty()) << entry.name << " button " << b->gameObject()->path();
            EXPECT_EQ(b->onClick.listenerCount(), 1u) << b->gameObject()->path();
            b->click();
            host.step(1);
            EXPECT_EQ(host.engine().activeSceneName(), expected)
                << entry.name << " " << b->gameObject()->path();
        }
        if (entry.name != "barrelmenu") continue;
        // The select's targets: one button per level, the back button to the main menu.
        int levelButtons = 0;
        for (auto* b : buttons)
            levelButtons += b->getComponent<games::barrel::lvlBtnBarrelHit>() != nullptr;
        EXPECT_EQ(levelButtons, count);
    }
}

TEST(BarrelScenes, EveryLevelHasASoftPieceAndABudgetBelowItsPieceCount) {
    gp::SceneList list = barrelScenes();
    for (int n = 1; n <= 12; ++n) {
        gp::HeadlessHost host;
        host.setScenes(list);
        host.load("barrel" + std::to_string(n));
        host.step(1);
        auto ps = pieces(host.engine());
        ASSERT_EQ(static_cast<int>(ps.size()), content::barrel::levels()[n - 1].pieces());
        gp::Transform* stack = ps[0]->transform().parent();
        EXPECT_EQ(stack->childCount(), static_cast<int>(ps.size()));
        bool soft = false;
        for (auto* p : ps) {
            EXPECT_EQ(p->transform().parent(), stack);
            auto* body = p->getComponent<gp::Rigidbody>();
            EXPECT_TRUE(body && p->getComponent<gp::Collider>() &&
                        p->getComponent<gp::AudioSource>());
            if (body) {
                EXPECT_EQ(body->collisionDetectionMode, gp::CollisionDetectionMode::Continuous);
            }
            soft = soft || p->getComponent<games::barrel::jelly>();
        }
        EXPECT_TRUE(soft) << n;
        if (n > 3) {
            EXPECT_LT(ps[0]->maxclk, static_cast<int>(ps.size())) << n;
        }
    }
}

TEST(BarrelScenes, TappingTheStackThroughTheCameraWinsTheLevel) {
    gp::HeadlessHost host;
    host.setScenes(barrelScenes());
    ASSERT_TRUE(host.load("barrel1"));
    int index = host.engine().activeSceneIndex();
    int budget = content::barrel::levels()[0].hits;
    int taps = play(host, budget);
    EXPECT_LE(taps, budget);
    for (auto* p : pieces(host.engine())) EXPECT_FALSE(standing(p)) << p->gameObject()->path();
    host.step(110);
    auto* win = host.engine().find("WinPanl");
    ASSERT_TRUE(win);
    EXPECT_TRUE(win->activeInHierarchy());
    EXPECT_EQ(gp::Prefs::getInt("btn"), index);
    EXPECT_EQ(gp::Prefs::getInt("barrel1"), 1);  // its menu and next buttons were shown
}

TEST(BarrelScenes, TheSameTapsBringTheStackDownTheSameWay) {
    auto run = [] {
        gp::HeadlessHost host;
        host.setScenes(barrelScenes());
        host.load("barrel12");
        play(host, 4);
        host.step(60);
        std::vector<gp::vec3> where;
        for (auto* p : pieces(host.engine())) where.push_back(p->transform().position());
        return where;
    };
    EXPECT_EQ(run(), run());
}

TEST(BarrelScenes, ALevelHasRealGravityAtItsScaleAndGivesTheOldOneBack) {
    gp::HeadlessHost host;
    host.setScenes(barrelScenes());
    host.load("barrel1");
    host.step(1);
    EXPECT_NEAR(gp::Physics::gravity().y, -98.1f, 1e-3f);  // 10 units to the metre
    host.load("mainmenu");
    host.step(1);
    EXPECT_NEAR(gp::Physics::gravity().y, -9.81f, 1e-4f);
}

TEST(BarrelScenes, APieceIsDrawnUnlessTheTableTopHidesIt) {
    // The top is drawn before the pieces, so a piece it hides must not be drawn at all.
    struct Case {
        const char* where;
        gp::vec3 pos;
        bool drawn;
    } cases[] = {
        {"on the table", {0, 4, 0}, true},
        {"just behind the table, below its top", {0, -8, 16}, false},
        {"far behind, seen past the back edge", {0, -8, 200}, true},
        {"fallen off the front", {0, -8, -20}, true},
        {"half below the top behind the table", {0, -1, 16}, true},
    };
    for (const Case& c : cases) {
        gp::HeadlessHost host;
        host.setScenes(barrelScenes());
        host.load("barrel9");
        host.step(1);
        GameManagerBarrelHit* lying = nullptr;
        for (auto* p : pieces(host.engine()))
            if (p->gameObject()->name == "Barrel lying") lying = p;
        ASSERT_TRUE(lying);
        auto* body = lying->getComponent<gp::Rigidbody>();
        body->isKinematic = true;  // held in place
        lying->transform().setPosition(c.pos);
        host.step(2);
        for (auto* r : lying->gameObject()->getComponentsInChildren<gp::MeshRenderer>())
            EXPECT_EQ(r->enabled(), c.drawn) << c.where << " " << r->gameObject()->path();
    }
}

TEST(BarrelScenes, AStackLeftAloneStaysStanding) {
    // Nothing falls, rolls or creeps off on its own: every piece down is a player's doing.
    gp::SceneList list = barrelScenes();
    for (int n = 1; n <= 12; ++n) {
        gp::HeadlessHost host;
        host.setScenes(list);
        host.load("barrel" + std::to_string(n));
        host.step(1);
        std::vector<gp::vec3> start;
        for (auto* p : pieces(host.engine())) start.push_back(p->transform().position());
        host.step(600);
        auto ps = pieces(host.engine());
        for (size_t k = 0; k < ps.size(); ++k)
            EXPECT_LT(glm::length(ps[k]->transform().position() - start[k]), 1.f)
                << "barrel" << n << " " << ps[k]->gameObject()->path();
        EXPECT_EQ(GameManagerBarrelHit::maxBoxCount, 0) << n;
    }
}

TEST(BarrelScenes, APushedPieceKnocksTheOneBehindOffTheTableToo) {
    // Level 10's outer front crate of the bottom row has a crate right behind it.
    gp::HeadlessHost host;
    host.setScenes(barrelScenes());
    host.load("barrel10");
    settle(host, 30);
    GameManagerBarrelHit *front = nullptr, *behind = nullptr;
    for (auto* p : pieces(host.engine())) {
        gp::vec3 q = p->transform().position();
        if (q.y > 5) continue;
        if (q.z < 0 && (!front || std::abs(q.x) > std::abs(front->transform().position().x) + 1))
            front = p;
    }
    ASSERT_TRUE(front);
    for (auto* p : pieces(host.engine())) {
        gp::vec3 q = p->transform().position(), f = front->transform().position();
        if (q.y < 5 && q.z > 0 && std::abs(q.x - f.x) < 2) behind = p;
    }
    ASSERT_TRUE(behind);
    gp::vec3 s = gp::Camera::main()->worldToScreenPoint(front->transform().position());
    host.tap({s.x, s.y});
    settle(host, 150);
    EXPECT_FALSE(standing(front));
    EXPECT_FALSE(standing(behind));
}

TEST(BarrelScenes, EveryLevelIsWonByRealTapsWithinItsBudget) {
    // The stacks fall chaotically, so a level counts as won within its budget when one of a few
    // plain ways of playing it (which piece first, how long the player looks before the first
    // tap) clears the table; the careful way of tapping the lowest pieces first is tried first.
    gp::SceneList list = barrelScenes();
    for (int n = 1; n <= 12; ++n) {
        SCOPED_TRACE("barrel" + std::to_string(n));
        const content::barrel::LevelData& level = content::barrel::levels()[n - 1];
        bool won = false;
        for (Pick pick : {Pick::LowestNearest, Pick::NearestLowest, Pick::HighestNearest}) {
            for (int wait : {0, 20}) {
                gp::HeadlessHost host;
                host.setScenes(list);
                host.load("barrel" + std::to_string(n));
                int index = host.engine().activeSceneIndex();
                host.step(wait);
                int taps = play(host, level.hits, false, pick);
                host.step(110);
                won = shownPanel(host, "WinPanl");
                if (!won) continue;
                EXPECT_LE(taps, level.hits);
                EXPECT_EQ(standingCount(host.engine()), 0);
                EXPECT_FALSE(shownPanel(host, "LosePanl"));
                EXPECT_EQ(gp::Prefs::getInt("btn"), index);
                break;
            }
            if (won) break;
        }
        EXPECT_TRUE(won);
    }
}

TEST(BarrelScenes, EveryLevelIsLostWhenTheHitsAreSpentWithAPieceStanding) {
    // The hasty player taps every target twice and runs out of hits with the stack half down.
    gp::SceneList list = barrelScenes();
    for (int n = 1; n <= 12; ++n) {
        SCOPED_TRACE("barrel" + std::to_string(n));
        const content::barrel::LevelData& level = content::barrel::levels()[n - 1];
        gp::HeadlessHost host;
        host.setScenes(list);
        host.load("barrel" + std::to_string(n));
        play(host, level.hits, true);
        EXPECT_EQ(GameManagerBarrelHit::i, level.hits);
        EXPECT_GT(standingCount(host.engine()), 0);
        host.step(130);
        EXPECT_TRUE(shownPanel(host, "LosePanl"));
        EXPECT_FALSE(shownPanel(host, "WinPanl"));
        host.step(200);
        EXPECT_FALSE(shownPanel(host, "WinPanl"));
    }
}

}  // namespace
