// A headless run is the same run on a busy machine as on an idle one: pictures read on the
// worker land on fixed frames, so many copies of one replay, run side by side under load, all
// write the dump that a lone run writes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include "spawn.h"

namespace {

namespace fs = std::filesystem;
using apptest::slurp;

struct Case {
    const char* pack;
    const char* scene;
    int frames;
};
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.pack << "/" << c.scene;
}

class LockstepRuns : public ::testing::TestWithParam<Case> {};

TEST_P(LockstepRuns, ManyCopiesOfAReplayUnderLoadWriteTheSameDump) {
    const Case& c = GetParam();
    fs::path dir =
        fs::temp_directory_path() / ("gp_lockstep_" + std::to_string(::getpid()) + "_" + c.scene);
    fs::remove_all(dir);
    fs::create_directories(dir);
    // Taps in the middle of the screen while the picture fades in.
    std::ofstream(dir / "replay.txt") << "2 down 270 480\n3 up 270 480\n6 down 200 300\n"
                                         "7 up 200 300\n";
    auto run = [&](int i) {
        fs::path data = dir / ("data" + std::to_string(i));
        fs::create_directories(data);
        return apptest::spawnGame(
            {"--headless", "--mute", "--offline", "--seed", "1", "--pack", c.pack, "--scene",
             c.scene, "--frames", std::to_string(c.frames), "--replay",
             (dir / "replay.txt").string(), "--data-dir", data.string(), "--dump",
             (dir / ("dump" + std::to_string(i))).string()},
            (dir / ("err" + std::to_string(i))).string());
    };
    ASSERT_EQ(apptest::waitGame(run(0)), 0) << slurp((dir / "err0").string());
    const std::string alone = slurp((dir / "dump0").string());
    ASSERT_NE(alone.find("\"scene\""), std::string::npos) << "a dump was written";

    // Every core busy, and more copies than cores.
    std::atomic<bool> stop{false};
    std::vector<std::thread> load;
    unsigned cores = std::max(2u, std::thread::hardware_concurrency());
    for (unsigned i = 0; i < cores; ++i)
        load.emplace_back([&] {
            volatile uint64_t x = 0;
            while (!stop.load(std::memory_order_relaxed)) x = x + 1;
        });
    const int copies = static_cast<int>(std::min(24u, 2 * cores));
    std::vector<pid_t> pids;
    for (int i = 1; i <= copies; ++i) pids.push_back(run(i));
    std::vector<int> codes;
    for (pid_t p : pids) codes.push_back(apptest::waitGame(p));
    stop = true;
    for (auto& t : load) t.join();

    for (int i = 1; i <= copies; ++i) {
        ASSERT_EQ(codes[static_cast<size_t>(i - 1)], 0)
            << slurp((dir / ("err" + std::to_string(i))).string());
        EXPECT_TRUE(slurp((dir / ("dump" + std::to_string(i))).string()) == alone)
            << "copy " << i << " of " << c.scene << " differs from the lone run";
    }
    fs::remove_all(dir);
}

// The scenes that read pictures on the worker: words and spot the difference.
INSTANTIATE_TEST_SUITE_P(PictureScenes, LockstepRuns,
                         ::testing::Values(Case{"gamepack", "words26", 3},
                                           Case{"gamepack", "words44", 40},
                                           Case{"spotdiff", "spot1", 40}),
                         [](const auto& info) { return std::string(info.param.scene); });

}  // namespace
