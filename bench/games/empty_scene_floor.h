// The floor every game's frame benchmark stands beside: the engine's own cost of one frame of a
// scene that holds only a camera. Include it in one file of a benchmark executable.
#pragma once

#include <benchmark/benchmark.h>

#include "platform/host/headless.h"

namespace benchfloor {

inline void BM_EmptySceneFrame(benchmark::State& state) {
    gp::HeadlessHost host;
    host.run([] { gp::createObject("Main Camera")->tag = "MainCamera"; });
    for (auto _ : state) host.step(1);
}
BENCHMARK(BM_EmptySceneFrame)->Unit(benchmark::kMicrosecond);

}  // namespace benchfloor
