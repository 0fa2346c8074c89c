// One frame of the hardest barrel level while its stack falls (physics, pieces, jelly, stars),
// beside the empty-scene floor.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "bench/games/empty_scene_floor.h"
#include "content/barrel/levels.h"
#include "content/barrel/scenes.h"
#include "games/barrel/game_manager_barrel_hit.h"
#include "platform/core/camera.h"
#include "platform/host/headless.h"

namespace {

/// Loads the last level and knocks out the lowest piece nearest the camera, so the stack comes
/// down.
void startCollapse(gp::HeadlessHost& host, const std::string& scene) {
    host.load(scene);
    host.step(5);
    auto pieces = host.engine().findObjectsOfType<games::barrel::GameManagerBarrelHit>();
    auto* low = *std::min_element(pieces.begin(), pieces.end(), [](auto* a, auto* b) {
        gp::vec3 p = a->transform().position(), q = b->transform().position();
        return p.y < q.y - 0.1f || (std::abs(p.y - q.y) <= 0.1f && std::abs(p.x) < std::abs(q.x));
    });
    gp::vec3 s = gp::Camera::main()->worldToScreenPoint(low->transform().position());
    host.tap({s.x, s.y});
}

void BM_HardestLevelFrameWhileTheStackFalls(benchmark::State& state) {
    gp::HeadlessHost host;
    gp::SceneList list;
    list.add("start", [] {});
    list.add("mainmenu", [] {});
    content::barrel::addScenes(list);
    host.setScenes(list);
    const std::string scene = "barrel" + std::to_string(content::barrel::levels().size());
    // The first 90 frames after the hit are the busy part: many bodies in contact and moving.
    constexpr int window = 90;
    int frame = 0;
    startCollapse(host, scene);
    for (auto _ : state) {
        host.step(1);
        if (++frame == window) {
            state.PauseTiming();
            startCollapse(host, scene);
            frame = 0;
            state.ResumeTiming();
        }
    }
    state.SetLabel(scene + ", " + std::to_string(content::barrel::levels().back().pieces()) +
                   " pieces");
}
BENCHMARK(BM_HardestLevelFrameWhileTheStackFalls)->Unit(benchmark::kMicrosecond);

}  // namespace
