// Pipe board speed: dealing the largest board, and one frame of the busiest board scene.
#include <benchmark/benchmark.h>

#include "content/game_table.h"
#include "games/pipe/game_manager.h"
#include "games/pipe/piece.h"
#include "platform/host/headless.h"
#include "platform/media/render_data.h"
#include "platform/physics/physics2d.h"

namespace {

using games::pipe::GameManager;

// A deal as a player gets it: generate, scramble and measure 8 x 15, then the first frame, in
// which the physics step makes the pieces' bodies and every piece starts (goal: at most 80 us,
// and at most 1.3 times BM_InstantiateFloor8x15/1). Clearing the copies is not timed.
// Frames last one fixed step, so every timed frame runs the physics step that makes the bodies
// (at 60 frames a second one frame in six has none, and its bodies would be made untimed).
void BM_DealWithFirstFrame8x15(benchmark::State& state) {
    gp::HeadlessHost host;
    host.frameTime = host.engine().fixedDeltaTime();
    gp::Ref<GameManager> gm;
    host.run([&] {
        gp::GameObject* o = gp::createObject("GameManager");
        o->tag = "GameController";
        auto* g = o->addComponent<GameManager>();
        static const std::vector<int> shapes[6] = {{0, 0, 0, 0}, {1, 0, 0, 0}, {1, 0, 1, 0},
                                                   {1, 1, 1, 0}, {1, 1, 1, 1}, {1, 1, 0, 0}};
        for (const auto& v : shapes) {
            gp::GameObject* t = gp::createObject("template");
            t->tag = "Piece";
            t->addComponent<gp::SpriteRenderer>();
            t->addComponent<games::pipe::piece>()->values = v;
            t->addComponent<gp::BoxCollider2D>();
            t->setActive(false);
            g->pieceTemplates.push_back(t);
        }
        g->puzzle.width = 8;
        g->puzzle.height = 15;
        gm = g;
    });
    host.step();
    for (auto _ : state) {
        state.PauseTiming();
        // Cleared in the order the deal made them, as a scene unload takes them and as the floor
        // clears its copies (the order things are freed in decides where the next ones land).
        for (int y = 0; y < gm->puzzle.height; ++y)
            for (int x = 0; x < gm->puzzle.width; ++x)
                if (games::pipe::piece* p = gm->puzzle.at(x, y)) gp::destroy(p->gameObject());
        host.step();
        state.ResumeTiming();
        gm->GeneratePuzzle();
        gm->puzzle.winValue = gm->GetWinValue();
        gm->Shuffle();
        gm->puzzle.curValue = gm->Sweep();
        benchmark::DoNotOptimize(gm->puzzle.curValue);
        host.step();
    }
}
BENCHMARK(BM_DealWithFirstFrame8x15)->Unit(benchmark::kMicrosecond);

// The same without making objects: scramble and measure an existing board.
void BM_ScrambleMeasure8x15(benchmark::State& state) {
    gp::HeadlessHost host;
    host.setScenes(content::gamepackScenes());
    host.load("8x15");
    host.step();
    GameManager* gm = GameManager::gamemanagerinstance.get();
    for (auto _ : state) {
        gm->Shuffle();
        gm->puzzle.curValue = gm->Sweep();
        benchmark::DoNotOptimize(gm->puzzle.curValue);
    }
}
BENCHMARK(BM_ScrambleMeasure8x15)->Unit(benchmark::kMicrosecond);

// One frame of the water board 8 x 15: water, bulbs, switches, the spark, scrolling (goal: 200 us).
void BM_Frame8x153(benchmark::State& state) {
    gp::HeadlessHost host;
    host.setScenes(content::gamepackScenes());
    host.load("8x153");
    host.step(120);
    for (auto _ : state) host.step();
    state.counters["objects"] = static_cast<double>(host.engine().objects().size());
}
BENCHMARK(BM_Frame8x153)->Unit(benchmark::kMicrosecond);

}  // namespace
namespace {
// The floor of a deal: what the engine alone spends copying 120 piece templates (argument 1:
// with their box colliders) and on their first frame, in which the bodies are made and the
// pieces start. As in a deal, every frame runs one physics step, and the pieces find the board's
// controller first when they start (without it each start would search the whole scene).
void BM_InstantiateFloor8x15(benchmark::State& state) {
    gp::HeadlessHost host;
    host.frameTime = host.engine().fixedDeltaTime();
    gp::Ref<gp::GameObject> tmpl;
    host.run([&] {
        gp::createObject("GameManager")->tag = "GameController";
        gp::GameObject* t = gp::createObject("template");
        t->tag = "Piece";
        t->addComponent<gp::SpriteRenderer>();
        t->addComponent<games::pipe::piece>()->values = {1, 0, 1, 0};
        if (state.range(0)) t->addComponent<gp::BoxCollider2D>();
        t->setActive(false);
        tmpl = t;
    });
    host.step();
    std::vector<gp::GameObject*> made;
    for (auto _ : state) {
        state.PauseTiming();
        for (auto* o : made) gp::destroy(o);
        made.clear();
        host.step();
        state.ResumeTiming();
        for (int i = 0; i < 120; ++i) {
            gp::GameObject* c = host.engine().instantiate(tmpl.get(), gp::vec3(i % 8, i / 8, 0),
                                                          gp::quat(1, 0, 0, 0));
            c->setActive(true);
            made.push_back(c);
        }
        host.step();  // bodies are made and the pieces start, as after a deal
    }
}
BENCHMARK(BM_InstantiateFloor8x15)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
}  // namespace
