// Start-up, each program started as a process and run to its end: gamepack headless to the
// first frame of every scene, with a fresh data folder, beside `gamepack --help`; and gamepack
// in a window to its first presented frame beside a bare SDL2 program of its own
// (bench_bare_window) that opens the same window and presents one frame.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "bench/app/own_display.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::string gamepack() {
    return std::string(GP_BINARY_DIR) + "/gamepack";
}

// Runs a program to its end; false when it could not start or failed.
bool run(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid;
    int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0) return false;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A data folder made new for every start (outside the timing), as on a first run.
struct FreshFolder {
    FreshFolder() {
        std::string tmpl = (fs::temp_directory_path() / "gp-start-bench-XXXXXX").string();
        if (mkdtemp(tmpl.data())) path = tmpl;
    }
    ~FreshFolder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    std::string path;
};

// Times the runs of args; with a data folder, each run gets a fresh one after "--data-dir".
void spawnLoop(benchmark::State& state, std::vector<std::string> args, bool dataFolder) {
    std::optional<FreshFolder> folder;
    auto prepare = [&] {
        if (!dataFolder) return;
        folder.reset();
        folder.emplace();
        args.back() = folder->path;
    };
    if (dataFolder) args.insert(args.end(), {"--data-dir", ""});
    prepare();
    if (!run(args)) {
        state.SkipWithError(("cannot run " + args[0]).c_str());
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        prepare();
        state.ResumeTiming();
        benchmark::DoNotOptimize(run(args));
    }
}

// The floor of a headless start: the executable loads, parses its options and prints them.
void BM_StartHelp(benchmark::State& state) {
    spawnLoop(state, {gamepack(), "--help"}, false);
}
BENCHMARK(BM_StartHelp)->Unit(benchmark::kMillisecond)->UseRealTime();

// Headless start to the first frame of one scene (goal: every scene at most 2 x BM_StartHelp).
void startScene(benchmark::State& state, const std::string& pack, const std::string& scene) {
    spawnLoop(state, {gamepack(), "--headless", "--frames", "1", "--pack", pack, "--scene", scene},
              true);
}

// The slowest scene's start on a later run: the data folder is kept from the run before.
void BM_StartHeadlessAntsKeptFolder(benchmark::State& state) {
    FreshFolder folder;
    spawnLoop(
        state,
        {gamepack(), "--headless", "--frames", "1", "--scene", "ants", "--data-dir", folder.path},
        false);
}
BENCHMARK(BM_StartHeadlessAntsKeptFolder)->Unit(benchmark::kMillisecond)->UseRealTime();

// One benchmark per scene, as `gamepack --list-scenes` gives them.
const bool scenesRegistered = [] {
    std::string cmd = gamepack() + " --list-scenes 2>/dev/null";
    FILE* list = popen(cmd.c_str(), "r");
    if (!list) return false;
    char line[512];
    std::string pack;
    while (fgets(line, sizeof line, list)) {
        char first[256], second[256];
        if (sscanf(line, "%255s %255s", first, second) != 2) continue;
        if (std::string(first) == "pack") {
            pack = second;
            continue;
        }
        std::string name = "BM_StartHeadlessScene/" + pack + "/" + second;
        benchmark::RegisterBenchmark(name.c_str(), startScene, pack, std::string(second))
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    pclose(list);
    return true;
}();

bool gpuPresent() {
    std::error_code ec;
    for (auto& entry : fs::directory_iterator("/dev/dri", ec))
        if (entry.path().filename().string().rfind("renderD", 0) == 0) return true;
    return false;
}

// The floor of a windowed start: the bare SDL2 program, with the renderer gamepack would pick.
void BM_StartBareSdlWindow(benchmark::State& state) {
    std::string why = benchapp::ensureDisplay();
    if (!why.empty()) {
        state.SkipWithError(("no display: " + why).c_str());
        return;
    }
    std::vector<std::string> args = {std::string(GP_BINARY_DIR) + "/bench_bare_window"};
    if (!gpuPresent()) args.push_back("software");
    spawnLoop(state, args, false);
}
BENCHMARK(BM_StartBareSdlWindow)->Unit(benchmark::kMillisecond)->UseRealTime();

// Windowed start to the first presented frame, fresh data folder (goal: at most 1.3 x
// BM_StartBareSdlWindow).
void BM_StartWindowFirstFrame(benchmark::State& state) {
    std::string why = benchapp::ensureDisplay();
    if (!why.empty()) {
        state.SkipWithError(("no display: " + why).c_str());
        return;
    }
    spawnLoop(state, {gamepack(), "--frames", "1", "--mute"}, true);
}
BENCHMARK(BM_StartWindowFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The windowed start and its floor in turn, iteration by iteration, so both meet the same load
// on a shared machine (the two benchmarks above run one after the other). The time is
// gamepack's; the counters give each program's median start over the iterations and their
// ratio (goal: ratio at most 1.3).
void BM_StartWindowBesideBare(benchmark::State& state) {
    std::string why = benchapp::ensureDisplay();
    if (!why.empty()) {
        state.SkipWithError(("no display: " + why).c_str());
        return;
    }
    std::vector<std::string> bare = {std::string(GP_BINARY_DIR) + "/bench_bare_window"};
    if (!gpuPresent()) bare.push_back("software");
    std::vector<std::string> game = {gamepack(), "--frames", "1", "--mute", "--data-dir", ""};
    std::optional<FreshFolder> folder;
    auto timed = [](const std::vector<std::string>& args, bool& ok) {
        auto begin = std::chrono::steady_clock::now();
        ok = run(args);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    };
    std::vector<double> bareTimes, gameTimes;
    for (auto _ : state) {
        folder.reset();
        folder.emplace();
        game.back() = folder->path;
        // Each goes first every other time: a start right after another one's exit meets the
        // display still closing that client.
        bool bareOk = false, gameOk = false;
        const bool bareFirst = bareTimes.size() % 2 == 0;
        double b = bareFirst ? timed(bare, bareOk) : 0;
        double g = timed(game, gameOk);
        if (!bareFirst) b = timed(bare, bareOk);
        if (!bareOk || !gameOk) {
            state.SkipWithError(bareOk ? "cannot run gamepack" : "cannot run bench_bare_window");
            return;
        }
        state.SetIterationTime(g);
        bareTimes.push_back(b);
        gameTimes.push_back(g);
    }
    double b = median(bareTimes), g = median(gameTimes);
    state.counters["bare_ms"] = b * 1e3;
    state.counters["gamepack_ms"] = g * 1e3;
    state.counters["ratio"] = b > 0 ? g / b : 0;
}
BENCHMARK(BM_StartWindowBesideBare)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
