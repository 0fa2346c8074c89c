// Frame, load, routine and tween costs of the engine core.
#include <benchmark/benchmark.h>

#include "platform/core/routine.h"
#include "platform/core/tween.h"
#include "platform/host/headless.h"

namespace {

struct Mover : gp::Component {
    float speed = 1;
    void update() override { transform().translate({speed * gp::Time::deltaTime(), 0, 0}); }
    GP_COMPONENT(Mover, speed)
};

void buildMovers() {
    for (int i = 0; i < 1000; ++i) {
        auto* o = gp::createObject("m");
        o->transform().setPosition({static_cast<float>(i % 40), static_cast<float>(i / 40), 0});
        // Speeds run from 0.5 to 1.1 in seven steps: i = 6 gives 0.5 + 6 * 0.1.
        o->addComponent<Mover>()->speed = 0.5f + (i % 7) * 0.1f;
    }
}

void BM_FrameOf1000Movers(benchmark::State& state) {
    gp::HeadlessHost host;
    host.run(buildMovers);
    // Two frames go untimed, so whatever the movers cost on their first frame stays out of the
    // result.
    host.step(2);
    for (auto _ : state) host.step();
}
BENCHMARK(BM_FrameOf1000Movers)->Unit(benchmark::kMicrosecond);

void BM_LoadSceneOf1000Movers(benchmark::State& state) {
    gp::HeadlessHost host;
    host.addScene("movers", buildMovers);
    for (auto _ : state) host.load("movers");  // includes tearing down the previous copy
}
BENCHMARK(BM_LoadSceneOf1000Movers)->Unit(benchmark::kMicrosecond);

struct Waiter : gp::Component {
    long resumed = 0;
    // Never returns: each pass suspends for the given time and counts one wake-up, so a started
    // routine stays in play for the whole run.
    gp::Routine loop(float seconds) {
        for (;;) {
            co_await gp::wait(seconds);
            ++resumed;
        }
    }
    GP_COMPONENT(Waiter)
};

void BM_FrameWith10000Routines(benchmark::State& state) {
    gp::HeadlessHost host;
    host.run([] { gp::createObject("w")->addComponent<Waiter>(); });
    auto* w = host.engine().findObjectOfType<Waiter>();
    // Waits run from 0.01 s to 0.1 s, 1000 routines on each of the ten lengths, so they do not all
    // share one wait.
    for (int i = 0; i < 10000; ++i) w->startRoutine(w->loop(0.01f + (i % 10) * 0.01f));
    host.step(2);
    for (auto _ : state) host.step();
    // resumed also counts the two frames stepped before the loop, so they join the divisor: 100
    // iterations divide by 102.
    state.counters["resumed/frame"] =
        benchmark::Counter(static_cast<double>(w->resumed) / (state.iterations() + 2));
}
BENCHMARK(BM_FrameWith10000Routines)->Unit(benchmark::kMicrosecond);

void BM_FrameWith1000Tweens(benchmark::State& state) {
    gp::HeadlessHost host;
    host.run([] {
        for (int i = 0; i < 1000; ++i) gp::createObject("t");
    });
    auto objs = host.engine().objects();
    for (size_t i = 0; i < objs.size(); ++i) {
        auto& t = objs[i]->transform();
        // Odd objects move and even ones turn. At 1e6 s a leg, looping without end, no tween runs
        // out while frames are timed.
        if (i % 2)
            gp::Tween::move(t, {5, 5, 0}, 1e6f).setLoops(-1, true);
        else
            gp::Tween::rotate(t, {0, 0, 90}, 1e6f).setLoops(-1, true);
    }
    host.step(2);
    for (auto _ : state) host.step();
}
BENCHMARK(BM_FrameWith1000Tweens)->Unit(benchmark::kMicrosecond);

}  // namespace
