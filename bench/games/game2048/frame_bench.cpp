// Speed of the 2048 scene: a player's move with its frame, saved in the SQLite store the app
// uses beside the same with the memory store (goal: at most 1.3 x), and the move engine alone.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>

#include "content/game2048/scenes.h"
#include "games/game2048/game_manager.h"
#include "platform/core/log.h"
#include "platform/host/headless.h"
#include "platform/media/animation.h"
#include "platform/store/store_sqlite.h"

namespace {

// A board with something to do in every direction: slides, merges and a few full lines.
constexpr int kBusy[4][4] = {{2, 4, 8, 16}, {2, 4, 8, 16}, {0, 2, 2, 4}, {4, 0, 4, 8}};

void layBusy(games::game2048::GameManager2048& gm) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) gm.AllTiles[r][c]->setNumber(kBusy[r][c]);
    gm.UpdateEmptyTiles();
}

// Moves in turn round the four directions on a board kept busy: it starts from the busy layout
// and is laid again only when four moves in a row change nothing.
void runMoves(benchmark::State& state, bool animators) {
    gp::HeadlessHost host;
    host.run([] { content::game2048::build(0); }, "2048");
    host.step();
    auto* gm = host.engine().findObjectOfType<games::game2048::GameManager2048>();
    if (!animators)
        for (auto* a : host.engine().findObjectsOfType<gp::Animator>()) host.engine().destroy(a);
    host.step();
    gp::Log::setCapacity(1 << 16);
    layBusy(*gm);
    const games::game2048::MoveDirection dirs[] = {
        games::game2048::MoveDirection::Left, games::game2048::MoveDirection::Down,
        games::game2048::MoveDirection::Right, games::game2048::MoveDirection::Up};
    int i = 0, idle = 0;
    int64_t relaid = 0, changed = 0;
    for (auto _ : state) {
        gm->Move(dirs[i++ & 3]);
        if (gm->moveMade) {
            idle = 0;
            ++changed;
        } else if (++idle == 4) {
            layBusy(*gm);
            idle = 0;
            ++relaid;
        }
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["changed"] =
        benchmark::Counter(static_cast<double>(changed) / state.iterations());
    state.counters["relaid"] = benchmark::Counter(static_cast<double>(relaid) / state.iterations());
    gp::Log::clear();
}

// A move on the real scene's board, cells with their animators.
void BM_MoveBusyBoard(benchmark::State& state) {
    runMoves(state, true);
}
BENCHMARK(BM_MoveBusyBoard);

// The same with the cells' animators removed: the move engine and the cells alone.
void BM_MoveBusyBoardNoAnimators(benchmark::State& state) {
    runMoves(state, false);
}
BENCHMARK(BM_MoveBusyBoardNoAnimators);

// Moves as a player makes them: a new game (the scene loaded again) every 1000 moves, so every
// cell's animator holds no more than one game's triggers. Loading is left out of the time.
void BM_MoveFreshGames(benchmark::State& state) {
    gp::HeadlessHost host;
    host.run([] { content::game2048::build(0); }, "2048");
    host.step();
    gp::Log::setCapacity(1 << 16);
    const games::game2048::MoveDirection dirs[] = {
        games::game2048::MoveDirection::Left, games::game2048::MoveDirection::Down,
        games::game2048::MoveDirection::Right, games::game2048::MoveDirection::Up};
    games::game2048::GameManager2048* gm = nullptr;
    int i = 0, idle = 0;
    for (auto _ : state) {
        if (i % 1000 == 0) {
            state.PauseTiming();
            host.load("2048");
            host.step();
            gm = host.engine().findObjectOfType<games::game2048::GameManager2048>();
            layBusy(*gm);
            state.ResumeTiming();
        }
        gm->Move(dirs[i++ & 3]);
        if (gm->moveMade)
            idle = 0;
        else if (++idle == 4) {
            layBusy(*gm);
            idle = 0;
        }
    }
    state.SetItemsProcessed(state.iterations());
    gp::Log::clear();
}
BENCHMARK(BM_MoveFreshGames);

// Laying the board alone, to read the move's own share off the two figures above.
void BM_LayBusyBoardOnly(benchmark::State& state) {
    gp::HeadlessHost host;
    host.run([] { content::game2048::build(0); }, "2048");
    host.step();
    auto* gm = host.engine().findObjectOfType<games::game2048::GameManager2048>();
    for (auto _ : state) layBusy(*gm);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LayBusyBoardOnly);

// One headless frame of the 2048 scene in play (layout, animators, input, every component).
void BM_SceneFrame(benchmark::State& state) {
    gp::HeadlessHost host;
    host.run([] { content::game2048::build(0); }, "2048");
    host.step(2);
    auto* gm = host.engine().findObjectOfType<games::game2048::GameManager2048>();
    layBusy(*gm);
    for (auto _ : state) host.step();
}
BENCHMARK(BM_SceneFrame)->Unit(benchmark::kMicrosecond);

// A move and the frame it is shown in, as a player makes them: one move per frame round the
// four directions on a busy board, so nearly every move merges and raises the best score,
// which the store writes. With the SQLite store, in a temporary folder on the disk the
// temporary folder uses.
void moveAndFrame(benchmark::State& state, bool sqlite) {
    namespace fs = std::filesystem;
    std::string folder = (fs::temp_directory_path() / "gp-2048-bench-XXXXXX").string();
    std::unique_ptr<gp::Store> store;
    if (sqlite) {
        if (!mkdtemp(folder.data())) {
            state.SkipWithError("cannot make a temporary folder");
            return;
        }
        store = gp::openSqliteStore(gp::storePath(folder));
    } else {
        store = gp::makeMemoryStore();
    }
    {
        gp::HeadlessHost host;
        host.engine().setStore(store.get());
        host.run([] { content::game2048::build(0); }, "2048");
        host.step(2);
        gp::Log::setCapacity(1 << 16);
        auto* gm = host.engine().findObjectOfType<games::game2048::GameManager2048>();
        layBusy(*gm);
        const games::game2048::MoveDirection dirs[] = {
            games::game2048::MoveDirection::Left, games::game2048::MoveDirection::Down,
            games::game2048::MoveDirection::Right, games::game2048::MoveDirection::Up};
        int i = 0, idle = 0;
        int64_t changed = 0, bestWrites = 0;
        uint64_t stamp = store->stamp();
        for (auto _ : state) {
            gm->Move(dirs[i++ & 3]);
            if (store->stamp() != stamp) {
                stamp = store->stamp();
                ++bestWrites;
            }
            if (gm->moveMade) {
                idle = 0;
                ++changed;
            } else if (++idle == 4) {
                layBusy(*gm);
                idle = 0;
            }
            host.step();
        }
        // The share of moves that changed the board, and of those that wrote a new best.
        const auto n = static_cast<double>(state.iterations());
        state.counters["changed"] = benchmark::Counter(static_cast<double>(changed) / n);
        state.counters["best_writes"] = benchmark::Counter(static_cast<double>(bestWrites) / n);
        host.engine().setStore(nullptr);
        gp::Log::clear();
    }
    store.reset();
    if (sqlite) {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
}

void BM_MoveAndFrameMemoryStore(benchmark::State& state) {
    moveAndFrame(state, false);
}
BENCHMARK(BM_MoveAndFrameMemoryStore)->Unit(benchmark::kMicrosecond);

void BM_MoveAndFrameSqliteStore(benchmark::State& state) {
    moveAndFrame(state, true);
}
BENCHMARK(BM_MoveAndFrameSqliteStore)->Unit(benchmark::kMicrosecond);

}  // namespace
