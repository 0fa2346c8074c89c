// One frame of the busiest collect level: its pickups on triggers and the sweeper turning.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "bench/games/empty_scene_floor.h"
#include "content/walker/levels.h"
#include "content/walker/scenes.h"
#include "games/walker/nxt_lvl.h"
#include "platform/host/headless.h"

namespace {

/// The collect level with the most pickups (its build index).
int busiestCollectIndex() {
    const auto& list = content::walker::collectLevels();
    auto it = std::max_element(list.begin(), list.end(),
                               [](auto& a, auto& b) { return a.pickups() < b.pickups(); });
    return static_cast<int>(it - list.begin()) + 11;
}

int livePickups(gp::HeadlessHost& host) {
    int n = 0;
    for (auto* p : host.engine().findObjectsOfType<games::walker::nxtLvl>())
        if (!p->gameObject()->destroying()) ++n;
    return n;
}

/// Loads the level and holds the screen, so the sweeper turns from the next frame on.
void setUp(gp::HeadlessHost& host, int index, bool held) {
    host.release();
    host.load(index);
    host.step();
    if (held) host.press({270, 960});
    host.step();
}

void collectFrame(benchmark::State& state, bool held) {
    gp::HeadlessHost host;
    gp::SceneList list;
    content::walker::addScenes(list);
    host.setScenes(list);
    const int index = busiestCollectIndex();
    setUp(host, index, held);
    const int pickups = livePickups(host);
    for (auto _ : state) {
        host.step(1);
        // Started over before the sweeper takes the field below 49 pickups.
        if (games::walker::nxtLvl::bt >= pickups - games::walker::nxtLvl::winCount) {
            state.PauseTiming();
            setUp(host, index, held);
            state.ResumeTiming();
        }
    }
    state.SetLabel(list.at(index)->name + ", " + std::to_string(pickups) + " pickups");
}

void BM_BusiestCollectFrameSweeping(benchmark::State& state) {
    collectFrame(state, true);
}
BENCHMARK(BM_BusiestCollectFrameSweeping)->Unit(benchmark::kMicrosecond);

// The same field with the sweeper at rest, beside it for reference.
void BM_BusiestCollectFrameAtRest(benchmark::State& state) {
    collectFrame(state, false);
}
BENCHMARK(BM_BusiestCollectFrameAtRest)->Unit(benchmark::kMicrosecond);

}  // namespace
