// What a run of the game writes on the terminal and into its log file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/host.h"
#include "spawn.h"

namespace fs = std::filesystem;

namespace {

using apptest::slurp;

struct Outcome {
    std::string err, log;
    int code = -1;
};

// The shooter's first level for ten seconds: its jumping targets log "ground pe" as they land.
Outcome play(const fs::path& dir, std::vector<std::string> extra) {
    std::vector<std::string> args = {"--headless", "--offline",  "--mute",
                                     "--data-dir", dir.string(), "--scene",
                                     "shooter1",   "--frames",   "600"};
    args.insert(args.end(), extra.begin(), extra.end());
    const std::string errFile = (dir / "stderr.txt").string();
    Outcome r;
    r.code = apptest::waitGame(apptest::spawnGame(args, errFile));
    r.err = slurp(errFile);
    r.log = slurp(gp::app::logFilePath(dir.string()));
    return r;
}

TEST(Terminal, ARunShowsOnlyWarningsAndErrorsAndKeepsEveryLineInItsLogFile) {
    const fs::path dir = fs::temp_directory_path() / ("gp-terminal-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);

    Outcome quiet = play(dir, {});
    ASSERT_EQ(quiet.code, 0) << quiet.err;
    EXPECT_EQ(quiet.err.find("ground pe"), std::string::npos) << quiet.err;
    EXPECT_EQ(quiet.err.find("assets: "), std::string::npos) << quiet.err;
    EXPECT_NE(quiet.log.find("ground pe\n"), std::string::npos) << quiet.log;
    EXPECT_NE(quiet.log.find("assets: "), std::string::npos) << quiet.log;

    Outcome verbose = play(dir, {"--verbose"});
    ASSERT_EQ(verbose.code, 0) << verbose.err;
    EXPECT_NE(verbose.err.find("ground pe\n"), std::string::npos) << verbose.err;
    EXPECT_NE(verbose.err.find("assets: "), std::string::npos) << verbose.err;
    // The second run's lines follow the first's in the same file.
    EXPECT_GT(verbose.log.size(), quiet.log.size());
    EXPECT_EQ(verbose.log.substr(0, quiet.log.size()), quiet.log);
    fs::remove_all(dir);
}

}  // namespace
