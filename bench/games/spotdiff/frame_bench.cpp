// One frame of a level with both flying-star effects running (a star bursting and a life
// popping), beside the same level's frame at rest.
#include <benchmark/benchmark.h>

#include "content/spotdiff/scenes.h"
#include "games/spotdiff/effects.h"
#include "games/spotdiff/enemy.h"
#include "platform/host/headless.h"

namespace {

struct Level {
    gp::HeadlessHost host;
    Level() {
        gp::SceneList list;
        content::spotdiff::addScenes(list);
        host.setScenes(list);
        host.load("spot1");
        host.step(2);
    }
    // Lights every star and takes a life, so every flying star and one life pop run.
    void startEffects() {
        gp::Transform& root = host.engine().find("Level")->transform();
        for (int i = 10; i <= 14; ++i) root.child(i)->gameObject()->setActive(true);
        for (auto* s : host.engine().findObjectsOfType<games::spotdiff::starAnim>(true)) {
            s->support = false;
            s->transform().setLocalScale(gp::vec3(1));
            s->gameObject()->setActive(true);
        }
        auto* area = host.engine().findObjectOfType<games::spotdiff::enemy>();
        area->live1->setActive(false);
        for (auto* p : host.engine().findObjectsOfType<games::spotdiff::lockGayb>(true))
            if (p->lck == area->live1.get()) {
                p->support = false;
                p->transform().setLocalScale(gp::vec3(1));
                p->gameObject()->setActive(true);
            }
    }
};

void BM_LevelFrameWithBothStarEffects(benchmark::State& state) {
    Level level;
    level.startEffects();
    int frames = 0;
    for (auto _ : state) {
        level.host.step();
        // The effects last 42 frames: start them over before they end.
        if (++frames == 30) {
            state.PauseTiming();
            level.startEffects();
            frames = 0;
            state.ResumeTiming();
        }
    }
    state.SetLabel("goal: at most 50 us");
}
BENCHMARK(BM_LevelFrameWithBothStarEffects);

void BM_LevelFrameAtRest(benchmark::State& state) {
    Level level;
    for (auto _ : state) level.host.step();
    state.SetLabel("reference");
}
BENCHMARK(BM_LevelFrameAtRest);

}  // namespace
