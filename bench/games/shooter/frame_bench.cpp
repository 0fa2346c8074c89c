// One frame of the busiest shooter level with its jumpers hopping and 30 bullets in the air.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bench/games/empty_scene_floor.h"
#include "content/shooter/levels.h"
#include "content/shooter/scenes.h"
#include "games/shooter/bullet_die.h"
#include "games/shooter/plr_die.h"
#include "platform/core/random.h"
#include "platform/host/headless.h"
#include "platform/physics/physics3d.h"

namespace {

constexpr int kBullets = 30;

/// The level with the most jumpers.
int busiestLevel() {
    const auto& list = content::shooter::levels();
    auto it = std::max_element(list.begin(), list.end(),
                               [](auto& a, auto& b) { return a.jumpers() < b.jumpers(); });
    return static_cast<int>(it - list.begin()) + 1;
}

/// Loads the level, lets every spawner make its jumper, and puts 30 bullet copies in the air
/// above the jumpers, drifting, so they stay live (no robot in reach, no lifetime).
void setUp(gp::HeadlessHost& host, const std::string& scene, bool bullets) {
    host.load(scene);
    host.step(30);
    if (!bullets) return;
    gp::GameObject* tmpl = nullptr;
    for (auto* b : host.engine().findObjectsOfType<games::shooter::bulletDie>(true))
        if (!b->gameObject()->activeInHierarchy()) tmpl = b->gameObject();
    for (int k = 0; k < kBullets; ++k) {
        gp::vec3 at{gp::Random::range(-3.5f, 3.5f), gp::Random::range(5.5f, 7.5f),
                    gp::Random::range(0.f, 7.f)};
        gp::GameObject* copy = host.engine().instantiate(tmpl, at, gp::quat(1, 0, 0, 0));
        auto* body = copy->getComponent<gp::Rigidbody>();
        body->useGravity = false;
        body->setVelocity({gp::Random::range(-1.f, 1.f), 0, gp::Random::range(-1.f, 1.f)});
    }
    host.step();
}

int live(gp::HeadlessHost& host, bool jumpers) {
    int n = 0;
    if (jumpers)
        return static_cast<int>(host.engine().findObjectsOfType<games::shooter::plrDie>().size());
    for (auto* b : host.engine().findObjectsOfType<games::shooter::bulletDie>())
        if (!b->gameObject()->destroying()) ++n;
    return n;
}

void levelFrame(benchmark::State& state, bool bullets) {
    gp::HeadlessHost host;
    gp::SceneList list;
    content::shooter::addScenes(list);
    host.setScenes(list);
    const std::string scene = "shooter" + std::to_string(busiestLevel());
    // Reloaded now and then, so the blade's bursts do not thin the field out.
    constexpr int window = 240;
    int frame = 0;
    setUp(host, scene, bullets);
    int jumpers = live(host, true), flying = live(host, false);
    for (auto _ : state) {
        host.step(1);
        if (++frame == window) {
            state.PauseTiming();
            setUp(host, scene, bullets);
            frame = 0;
            state.ResumeTiming();
        }
    }
    state.SetLabel(scene + ", " + std::to_string(jumpers) + " jumpers, " + std::to_string(flying) +
                   " bullets");
}

void BM_BusiestLevelFrameWith30Bullets(benchmark::State& state) {
    levelFrame(state, true);
}
BENCHMARK(BM_BusiestLevelFrameWith30Bullets)->Unit(benchmark::kMicrosecond);

// The same level with no bullets, beside it for reference.
void BM_BusiestLevelFrameNoBullets(benchmark::State& state) {
    levelFrame(state, false);
}
BENCHMARK(BM_BusiestLevelFrameNoBullets)->Unit(benchmark::kMicrosecond);

}  // namespace
