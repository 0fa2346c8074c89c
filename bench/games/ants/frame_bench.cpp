// One frame of the ant smasher with 60 ants walking (every segment, foot and leg line) and a
// power-up in flight, beside a frame of the same engine with an empty scene.
#include <benchmark/benchmark.h>

#include "bench/games/empty_scene_floor.h"
#include "content/ants/scenes.h"
#include "games/ants/ant_game_manager.h"
#include "games/ants/power_ups.h"
#include "platform/host/headless.h"

namespace {

constexpr int kWalking = 60;

/// The real scene with ants added up to 60, all let out at once, and the knife thrown.
void buildBusyField() {
    content::ants::build();
    auto& engine = gp::Engine::current();
    gp::GameObject* start = engine.find("StartLine");
    gp::GameObject* end = engine.find("EndLine");
    std::vector<gp::GameObject*> ants;
    for (gp::GameObject* o : engine.roots())
        if (o->name.rfind("Ant", 0) == 0) ants.push_back(o);
    const content::ants::Kind kinds[4] = {content::ants::Kind::Red, content::ants::Kind::Black,
                                          content::ants::Kind::Brown, content::ants::Kind::Honey};
    for (int k = static_cast<int>(ants.size()); k < kWalking; ++k)
        ants.push_back(content::ants::makeAnt(kinds[k % 4], k, start, end));
    for (gp::GameObject* a : ants) a->setActive(true);
}

void BM_AntFieldFrame(benchmark::State& state) {
    gp::HeadlessHost host;
    host.run(buildBusyField, content::ants::kScene);
    host.step(120);  // spread the ants out over the ground
    auto* knife = host.engine().findObjectsOfType<games::ants::antChaku>(true).front();
    for (auto _ : state) {
        if (!knife->gameObject()->activeSelf()) knife->gameObject()->setActive(true);
        host.step(1);
    }
    state.SetLabel(std::to_string(host.engine().findObjectsOfType<games::ants::antChaku>().size()) +
                   " knife in flight, " + std::to_string(kWalking) + " ants");
}
BENCHMARK(BM_AntFieldFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
