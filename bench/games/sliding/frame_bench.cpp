// One frame of the normal sliding board while all 15 tiles glide, beside a frame of an empty
// scene in the same run.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/games/empty_scene_floor.h"
#include "content/sliding/scenes.h"
#include "games/sliding/tile_manager.h"
#include "games/sliding/tiles_script.h"
#include "platform/host/headless.h"
#include "platform/physics/physics2d.h"

namespace {

using games::sliding::TilesScript;

// Every tile takes the next tile's target, so all 15 are on their way to another cell.
void sendAllOnTheirWay(std::vector<TilesScript*>& tiles) {
    gp::vec3 first = tiles.front()->targetPosition;
    for (size_t i = 0; i + 1 < tiles.size(); ++i)
        tiles[i]->targetPosition = tiles[i + 1]->targetPosition;
    tiles.back()->targetPosition = first;
}

void BM_NormalBoardFrameWhileFifteenTilesGlide(benchmark::State& state) {
    gp::HeadlessHost host;
    gp::SceneList list;
    list.add("start", [] {});
    list.add("mainmenu", [] {});
    content::sliding::addScenes(list);
    host.setScenes(list);
    host.load("sliding");
    // The intro and the flight: then every tile follows its target.
    host.stepUntil([&] {
        auto all = host.engine().findObjectsOfType<TilesScript>();
        if (all.size() != 15) return false;
        for (auto* t : all)
            if (!t->getComponent<gp::BoxCollider2D>()->enabled()) return false;
        return true;
    });
    std::vector<TilesScript*> tiles = host.engine().findObjectsOfType<TilesScript>();
    if (tiles.size() != 15) {
        state.SkipWithError("the normal board has no 15 tiles in play");
        return;
    }
    // Halving the distance each frame, a tile is still visibly moving for about 8 frames.
    constexpr int window = 8;
    int frame = 0;
    sendAllOnTheirWay(tiles);
    for (auto _ : state) {
        host.step(1);
        if (++frame == window) {
            state.PauseTiming();
            sendAllOnTheirWay(tiles);
            frame = 0;
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_NormalBoardFrameWhileFifteenTilesGlide)->Unit(benchmark::kMicrosecond);

}  // namespace
