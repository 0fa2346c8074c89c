// One frame of the last word level while its tiles come up and while the first swaps run,
// beside a frame of an empty scene in the same run.
#include <benchmark/benchmark.h>

#include "bench/games/empty_scene_floor.h"
#include "content/words/scenes.h"
#include "games/words/j8i1.h"
#include "platform/core/camera.h"
#include "platform/host/headless.h"
#include "platform/physics/physics2d.h"

namespace {

using games::words::j8i1;

gp::SceneList wordScenes() {
    gp::SceneList list;
    list.add("start", [] {});
    list.add("mainmenu", [] {});
    content::words::addScenes(list);
    return list;
}

// Loads level 51 and steps until its picture is shown and the setup has begun.
j8i1* loadUntilSetup(gp::HeadlessHost& host) {
    host.setScenes(wordScenes());
    host.load("words51");
    j8i1* board = host.engine().findObjectOfType<j8i1>();
    if (!board) return nullptr;
    host.stepUntil([&] { return !board->chkString.empty(); }, 20000);
    return board->chkString.empty() ? nullptr : board;
}

void BM_LevelFrameDuringTheReveal(benchmark::State& state) {
    gp::HeadlessHost host;
    j8i1* board = loadUntilSetup(host);
    if (!board) {
        state.SkipWithError("level 51 did not reach its setup");
        return;
    }
    // The reveal lasts 0.1 s a tile; reload and start over when it ends.
    const int frames = static_cast<int>(board->chkString.size() * 6);
    int frame = 0;
    for (auto _ : state) {
        host.step(1);
        if (++frame == frames) {
            state.PauseTiming();
            board = loadUntilSetup(host);
            frame = 0;
            state.ResumeTiming();
            if (!board) break;
        }
    }
}
BENCHMARK(BM_LevelFrameDuringTheReveal)->Unit(benchmark::kMicrosecond);

void BM_LevelFrameDuringSwaps(benchmark::State& state) {
    gp::HeadlessHost host;
    j8i1* board = loadUntilSetup(host);
    if (!board) {
        state.SkipWithError("level 51 did not reach its setup");
        return;
    }
    host.stepSeconds(0.1 * board->chkString.size() + 0.2);
    // Drag the tile on one letter cell onto another and back, over and over.
    gp::Camera* cam = gp::Camera::main();
    auto screen = [cam](gp::vec3 w) {
        gp::vec3 s = cam->worldToScreenPoint(w);
        return gp::vec2{s.x, s.y};
    };
    const size_t L = board->chkString.size();
    size_t a = 0;
    int frame = 0;
    for (auto _ : state) {
        if (frame % 30 == 0) {
            gp::vec3 from = board->helpChkPos[a % L], to = board->helpChkPos[(a + 1) % L];
            host.press(screen(from));
            host.moveTo(screen(to));
            host.release(screen(to));
            ++a;
        }
        host.step(1);
        ++frame;
    }
}
BENCHMARK(BM_LevelFrameDuringSwaps)->Unit(benchmark::kMicrosecond);

}  // namespace
