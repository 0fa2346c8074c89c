// Start-up: the gamepack executable to its first frame, headless and in a window, beside
// `gamepack --help` and beside a bare SDL window with the same renderer.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/draw.h"
#include "bench/app/own_display.h"

extern char** environ;

namespace {

// The bare program: this benchmark executable started again with GP_BARE_WINDOW set opens a
// 540 x 960 window with the renderer the app would pick, presents one cleared frame and quits.
struct BareWindow {
    BareWindow() {
        if (!std::getenv("GP_BARE_WINDOW")) return;
        int code = 1;
        if (SDL_Init(SDL_INIT_VIDEO) == 0) {
            SDL_Window* w =
                SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540, 960,
                                 SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
            SDL_Renderer* r = w ? gp::app::createWindowRenderer(w, true) : nullptr;
            if (r) {
                SDL_SetRenderDrawColor(r, 30, 42, 58, 255);
                SDL_RenderClear(r);
                SDL_RenderPresent(r);
                SDL_DestroyRenderer(r);
                code = 0;
            }
            if (w) SDL_DestroyWindow(w);
            SDL_Quit();
        }
        std::_Exit(code);
    }
} bare;

std::string gamepack() {
    return std::string(GP_BINARY_DIR) + "/gamepack";
}

// Runs a program to its end; false when it could not start or failed.
bool run(const std::vector<std::string>& args, bool bareWindow = false) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    if (bareWindow) env.emplace_back("GP_BARE_WINDOW=1");
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid;
    int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0) return false;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void spawnLoop(benchmark::State& state, const std::vector<std::string>& args, bool bareWindow) {
    if (!run(args, bareWindow)) {
        state.SkipWithError(("cannot run " + args[0]).c_str());
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(run(args, bareWindow));
}

std::string dataDir() {
    return std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/gp_bench_start";
}

// The floor of a start: the executable loads, parses its options and prints them.
void BM_StartHelp(benchmark::State& state) {
    spawnLoop(state, {gamepack(), "--help"}, false);
}
BENCHMARK(BM_StartHelp)->Unit(benchmark::kMillisecond)->UseRealTime();

// Headless start to the first frame (goal: at most 2 x BM_StartHelp).
void BM_StartHeadlessFirstFrame(benchmark::State& state) {
    spawnLoop(state, {gamepack(), "--headless", "--frames", "1", "--data-dir", dataDir()}, false);
}
BENCHMARK(BM_StartHeadlessFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// A bare SDL window with the app's renderer, one frame presented.
void BM_StartBareSdlWindow(benchmark::State& state) {
    std::string why = benchapp::ensureDisplay();
    if (!why.empty()) {
        state.SkipWithError(("no display: " + why).c_str());
        return;
    }
    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) {
        state.SkipWithError("cannot find this program");
        return;
    }
    self[n] = 0;
    spawnLoop(state, {self}, true);
}
BENCHMARK(BM_StartBareSdlWindow)->Unit(benchmark::kMillisecond)->UseRealTime();

// Windowed start to the first presented frame (goal: at most 1.5 x BM_StartBareSdlWindow).
void BM_StartWindowFirstFrame(benchmark::State& state) {
    std::string why = benchapp::ensureDisplay();
    if (!why.empty()) {
        state.SkipWithError(("no display: " + why).c_str());
        return;
    }
    spawnLoop(state, {gamepack(), "--frames", "1", "--mute", "--data-dir", dataDir()}, false);
}
BENCHMARK(BM_StartWindowFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
