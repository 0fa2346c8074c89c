// Odd nodes at every path the gamepack executable opens: it refuses or sets them aside with a
// line on stderr and goes on; nothing blocks, and no filesystem error ends the process.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "spawn.h"
#include "tests/odd_files.h"

namespace fs = std::filesystem;

namespace {

using apptest::slurp;
using apptest::spawnGame;
using apptest::waitGame;

enum class Odd { Loop, Fifo, Socket, Folder, DanglingLink, NoPermission };
struct OddKind {
    Odd odd;
    const char* name;
};
constexpr OddKind kOdd[] = {
    {Odd::Loop, "a link in a loop"},
    {Odd::Fifo, "a FIFO"},
    {Odd::Socket, "a socket"},
    {Odd::Folder, "a folder"},
    {Odd::DanglingLink, "a link to nothing"},
    {Odd::NoPermission, "a file no one may open"},
};

void make(Odd odd, const fs::path& p) {
    fs::create_directories(p.parent_path());
    switch (odd) {
        case Odd::Loop:
            fs::create_symlink(p.filename(), p);
            break;
        case Odd::Fifo:
            gp::test::makeFifo(p);
            break;
        case Odd::Socket:
            gp::test::makeSocket(p);
            break;
        case Odd::Folder:
            fs::create_directories(p / "inside");
            break;
        case Odd::DanglingLink:
            fs::create_symlink(p.parent_path() / "nowhere" / "gone", p);
            break;
        case Odd::NoPermission:
            std::ofstream(p) << "1 down 1 1\n";
            fs::permissions(p, fs::perms::none);
            break;
    }
}

struct Scratch {
    fs::path dir;
    Scratch() {
        std::string tmpl = (fs::temp_directory_path() / "gp-odd-XXXXXX").string();
        if (mkdtemp(tmpl.data())) dir = tmpl;
    }
    ~Scratch() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

// Every path the game opens, and what a run with an odd node there must end with.
struct Target {
    const char* what;
    // The arguments for a run whose `path` is the odd one; data is a data folder.
    std::function<std::vector<std::string>(const std::string& path, const std::string& data)> args;
    std::function<std::string(const std::string& data)> oddPath;
    int code;               // the exit code of the run
    const char* stderrHas;  // a line on stderr that names the fault
    // Kinds that are a usable entry at this path: the run just has to end well.
    std::vector<Odd> usable = {};
};

TEST(OddPaths, EveryPathTheGameOpensRefusesOrSetsAsideWhatIsNotAFile) {
    const std::vector<std::string> base = {"--headless", "--offline", "--mute", "--frames", "2"};
    auto with = [&](std::vector<std::string> more) {
        std::vector<std::string> a = base;
        a.insert(a.end(), more.begin(), more.end());
        return a;
    };
    const bool root = ::geteuid() == 0;
    const Target targets[] = {
        {"the settings store",
         [&](const std::string&, const std::string& data) {
             return with({"--data-dir", data});
         },
         [](const std::string& data) { return data + "/settings.db"; },
         0,
         "store: ",
         // a link to a file not made yet: the store makes it there
         {Odd::DanglingLink}},
        {"the data folder",
         [&](const std::string& path, const std::string&) {
             return with({"--data-dir", path});
         },
         [](const std::string& data) { return data + "/odd-folder"; },
         0,
         "store: ",
         {Odd::Folder, Odd::DanglingLink}},
        {"the log file",
         [&](const std::string&, const std::string& data) {
             return with({"--data-dir", data});
         },
         [](const std::string& data) { return data + "/gamepack.log"; }, 0, "log: cannot write"},
        {"the replay",
         [&](const std::string& path, const std::string& data) {
             return with({"--data-dir", data, "--replay", path});
         },
         [](const std::string& data) { return data + "/../replay.txt"; }, 2,
         "replay line 1: cannot read"},
        {"the dump",
         [&](const std::string& path, const std::string& data) {
             return with({"--data-dir", data, "--dump", path});
         },
         [](const std::string& data) { return data + "/../dump.json"; }, 1,
         "cannot write the dump"},
        {"the screenshot",
         [&](const std::string& path, const std::string& data) {
             return with({"--data-dir", data, "--screenshot", path});
         },
         [](const std::string& data) { return data + "/../shot.png"; }, 1,
         "cannot write the screenshot"},
    };
    for (const auto& target : targets) {
        for (const auto& kind : kOdd) {
            SCOPED_TRACE(std::string(target.what) + " is " + kind.name);
            Scratch scratch;
            ASSERT_FALSE(scratch.dir.empty());
            const std::string data = (scratch.dir / "data").string();
            fs::create_directories(data);
            const std::string odd = target.oddPath(data);
            make(kind.odd, odd);
            const std::string errFile = (scratch.dir / "stderr.txt").string();
            int code = waitGame(spawnGame(target.args(odd, data), errFile));
            const std::string err = slurp(errFile);
            EXPECT_EQ(err.find("terminate"), std::string::npos) << err;
            EXPECT_EQ(err.find("filesystem error"), std::string::npos) << err;
            // Root opens a file whatever its permissions: there, that row is a plain file.
            bool plain = root && kind.odd == Odd::NoPermission;
            if (plain || std::count(target.usable.begin(), target.usable.end(), kind.odd)) {
                EXPECT_EQ(code, 0) << err;
                continue;
            }
            EXPECT_EQ(code, target.code) << err;
            EXPECT_NE(err.find(target.stderrHas), std::string::npos) << err;
            EXPECT_NE(err.find(fs::path(odd).filename().string()), std::string::npos) << err;
        }
    }
}

}  // namespace
