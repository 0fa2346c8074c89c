// The diagnostic log: levels, the terminal's echo, the bounded file and the sink.
#include "platform/core/log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Exercises the process-wide log through its static calls and checks what reaches stderr, the kept
// lines, the sink and the files on disk. The log's state is shared by these tests, so each one
// begins with a Quiet that clears it and later puts the settings back. Tests that touch the disk
// declare a Folder after the Quiet. Being destroyed in reverse order, the Folder closes the file
// and deletes its directory before the Quiet resets the rest.
struct Folder {
    fs::path path;
    // The process id keeps parallel runs apart. Leftovers are removed but nothing is created: one
    // test expects openFile to make the folders, the other makes the folder itself.
    Folder() {
        path = fs::temp_directory_path() / ("gp-log-" + std::to_string(::getpid()));
        fs::remove_all(path);
    }
    // The log's file is closed first, so the log holds nothing open in the folder being deleted.
    ~Folder() {
        gp::Log::closeFile();
        fs::remove_all(path);
    }
};

// A file that can't be opened reads as an empty string.
std::string slurp(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Leaves the log as the tests found it: no echo, the default level, no sink, no file.
struct Quiet {
    Quiet() { gp::Log::clear(); }
    ~Quiet() {
        gp::Log::setEcho(false);
        gp::Log::setEchoLevel(gp::LogLevel::Warning);
        gp::Log::setSink({});
        gp::Log::closeFile();
        gp::Log::clear();
    }
};

TEST(Log, TheTerminalShowsWarningsAndErrorsUnlessAskedForEveryLine) {
    Quiet quiet;
    gp::Log::setEcho(true);
    struct Case {
        gp::LogLevel lowest;
        std::string shown;
    } cases[] = {
        {gp::LogLevel::Warning, "warning: low on pictures\nerror: no layout\n"},
        {gp::LogLevel::Info, "Hawame\nwarning: low on pictures\nerror: no layout\n"},
        {gp::LogLevel::Error, "error: no layout\n"},
    };
    // Each case logs the same three lines and ends with the error, which the count of 3 and the
    // last line's level rely on below.
    for (const Case& c : cases) {
        gp::Log::setEchoLevel(c.lowest);
        testing::internal::CaptureStderr();
        gp::Log::info("Hawame");
        gp::Log::warn("low on pictures");
        gp::Log::error("no layout");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.shown);
    }
    // Whatever the terminal shows, the log keeps every line for the dump and the tests.
    EXPECT_EQ(gp::Log::count("Hawame"), 3);
    EXPECT_EQ(gp::Log::lines().back().level, gp::LogLevel::Error);

    // The echo level is still Error from the last case, so an error would pass it; only the echo
    // switch keeps this line off the terminal.
    gp::Log::setEcho(false);
    testing::internal::CaptureStderr();
    gp::Log::error("not echoed");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(Log, TheSinkGetsEveryLineWithItsLevel) {
    Quiet quiet;
    std::vector<gp::LogLine> seen;
    // Lines are copied into a local vector, so the sink must be taken off before that vector is
    // used no more.
    gp::Log::setSink([&seen](const gp::LogLine& l) { seen.push_back(l); });
    gp::Log::info("am here 7");
    gp::Log::warn("slow");
    gp::Log::error("broken");
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].level, gp::LogLevel::Info);
    EXPECT_EQ(seen[0].text, "am here 7");
    EXPECT_EQ(seen[1].level, gp::LogLevel::Warning);
    EXPECT_EQ(gp::Log::format(seen[1]), "warning: slow");
    EXPECT_EQ(gp::Log::format(seen[2]), "error: broken");
    gp::Log::setSink({});
    gp::Log::info("after");
    EXPECT_EQ(seen.size(), 3u);
}

TEST(Log, TheFileKeepsTheNewestLinesWithinItsBoundAndOneOlderFile) {
    Quiet quiet;
    Folder dir;
    const fs::path file = dir.path / "data" / "gamepack.log";  // the folder is made
    ASSERT_TRUE(gp::Log::openFile(file.string(), 200));
    EXPECT_EQ(gp::Log::filePath(), file.string());
    for (int i = 0; i < 100; ++i) gp::Log::info("line " + std::to_string(i));
    gp::Log::warn("the last one");

    const std::string now = slurp(file), before = slurp(file.string() + ".1");
    EXPECT_LE(now.size(), 200u);
    EXPECT_LE(before.size(), 200u);
    EXPECT_FALSE(fs::exists(file.string() + ".2"));
    // Together the two files hold the newest lines in order, the oldest let go.
    const std::string both = before + now;
    const std::string tail = "line 98\nline 99\nwarning: the last one\n";
    ASSERT_GE(both.size(), tail.size());
    EXPECT_EQ(both.substr(both.size() - tail.size()), tail) << both;
    EXPECT_EQ(both.find("line 0\n"), std::string::npos) << "the oldest lines were let go";
    // Neither file exceeds 200 bytes, so a larger sum means both hold text.
    EXPECT_GT(both.size(), 200u) << "the older file was kept";
    std::istringstream lines(both);
    std::string line;
    // Stays -1 until the first surviving number is read, since which line that is depends on where
    // the files were split. From there each number must be one more than the last; the closing
    // warning ends the loop.
    int expected = -1;
    while (std::getline(lines, line) && line.rfind("line ", 0) == 0) {
        const int n = std::stoi(line.substr(5));
        if (expected >= 0) {
            EXPECT_EQ(n, expected) << both;
        }
        expected = n + 1;
    }
    // A line longer than the bound is cut, never let through whole.
    gp::Log::info(std::string(500, 'x'));
    EXPECT_LE(slurp(file).size(), 200u);
    gp::Log::closeFile();
    EXPECT_EQ(gp::Log::filePath(), "");
    gp::Log::info("after the close");
    EXPECT_EQ(slurp(file).find("after the close"), std::string::npos);

    // A full file met at the next start moves aside at once; one with room is added to.
    { std::ofstream(file, std::ios::trunc) << std::string(199, 'a') << "\n"; }
    // The file holds 199 letters and a newline, exactly the bound of 200, so it counts as full.
    ASSERT_TRUE(gp::Log::openFile(file.string(), 200));
    gp::Log::info("new run");
    EXPECT_EQ(slurp(file), "new run\n");
    EXPECT_EQ(slurp(file.string() + ".1").size(), 200u);
    gp::Log::closeFile();
    // Only the 8 bytes of "new run" are in the file, so this opening appends.
    ASSERT_TRUE(gp::Log::openFile(file.string(), 200));
    gp::Log::info("second run");
    EXPECT_EQ(slurp(file), "new run\nsecond run\n");
}

TEST(Log, AFileThatCannotBeWrittenIsAWarningAndTheLogGoesOn) {
    Quiet quiet;
    Folder dir;
    fs::create_directories(dir.path);
    const fs::path blocker = dir.path / "plain file";
    std::ofstream(blocker) << "x";
    // The path needs a folder where a plain file already stands, so it can't be created.
    EXPECT_FALSE(gp::Log::openFile((blocker / "gamepack.log").string()));
    EXPECT_EQ(gp::Log::filePath(), "");
    ASSERT_FALSE(gp::Log::lines().empty());
    EXPECT_EQ(gp::Log::lines().back().level, gp::LogLevel::Warning);
    EXPECT_NE(gp::Log::lines().back().text.find("log: cannot write"), std::string::npos);
    gp::Log::info("still here");
    EXPECT_TRUE(gp::Log::contains("still here"));
}

}  // namespace
