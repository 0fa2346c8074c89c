// Two gamepack processes on one data folder: the second reads the saved values, writes none.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/store/store_sqlite.h"
#include "spawn.h"

namespace fs = std::filesystem;

namespace {

using apptest::slurp;
using apptest::spawnGame;

// True while another process holds the store's lock.
bool lockHeld(const std::string& lockFile) {
    // Opened without O_CREAT, so until the lock file exists this fails and the lock counts as not
    // held, which lets a caller poll from before the game has started.
    int fd = ::open(lockFile.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    // flock locks belong to the open file, not the path, so this fresh descriptor conflicts with
    // another holder and LOCK_NB makes the call fail at once instead of waiting. If the lock was
    // free, the probe itself now has it, and the close below gives it back.
    bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return held;
}

// A plain reader of the file, which takes no part in the game's lock.
int savedInt(const std::string& db, const char* key) {
    sqlite3* conn = nullptr;
    // Stays -1 on every failure: no file, no table, no such key or a busy database. A polling
    // caller can simply try again.
    int value = -1;
    if (sqlite3_open_v2(db.c_str(), &conn, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(conn, "SELECT value FROM settings WHERE key = ?1", -1, &stmt,
                               nullptr) == SQLITE_OK) {
            sqlite3_bind_text(stmt, 1, key, -1, SQLITE_STATIC);
            if (sqlite3_step(stmt) == SQLITE_ROW) value = sqlite3_column_int(stmt, 0);
        }
        // Must come before the close, since sqlite3_close refuses a connection that still has
        // statements. A null statement, left by a failed prepare, is fine here.
        sqlite3_finalize(stmt);
    }
    // Runs after a failed open too, because SQLite usually hands back a handle even then.
    sqlite3_close(conn);
    return value;
}

bool setSavedInt(const std::string& db, const char* key, int value) {
    sqlite3* conn = nullptr;
    bool ok = false;
    if (sqlite3_open_v2(db.c_str(), &conn, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        // A running game may be in the middle of a write, so wait up to two seconds for it rather
        // than fail at once.
        sqlite3_busy_timeout(conn, 2000);
        std::string sql =
            "UPDATE settings SET value = " + std::to_string(value) + " WHERE key = '" + key + "'";
        // An UPDATE that matches no row still returns SQLITE_OK, so the change count is what
        // proves the key existed.
        ok = sqlite3_exec(conn, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK &&
             sqlite3_changes(conn) == 1;
    }
    sqlite3_close(conn);
    return ok;
}

}  // namespace

TEST(Instances, ASecondGameOnTheSameDataFolderLeavesTheFirstOnesProgressAlone) {
    std::string exe = std::string(GP_BINARY_DIR) + "/gamepack";
    if (::access(exe.c_str(), X_OK) != 0) GTEST_SKIP() << "gamepack was not built";
    // The process id keeps test runs at the same time apart; the removal clears what an earlier
    // process with the same id left.
    fs::path dir = fs::temp_directory_path() / ("gamepack-two-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::string db = gp::storePath(dir.string());
    {
        // The block closes this store before the first game starts, so the test does not hold the
        // data folder itself.
        auto store = gp::openSqliteStore(db);
        store->setInt("iicount", 5);  // each start of the game sets it back to 1
        store->setInt("best", 3088);
    }
    const std::vector<std::string> common = {"--headless", "--offline", "--mute", "--data-dir",
                                             dir.string()};

    std::vector<std::string> firstArgs = common;
    // Enough frames that the first game is still running when the second comes and goes; the test
    // ends it with a signal.
    firstArgs.insert(firstArgs.end(), {"--frames", "100000000"});
    pid_t first = spawnGame(firstArgs, (dir / "first.err").string());
    ASSERT_GT(first, 0);
    bool started = false, counted = false;
    // Up to 20000 tries with a 1 ms sleep, so at least 20 seconds for a slow start.
    for (int i = 0; i < 20000 && !counted; ++i) {
        // With WNOHANG, 0 means still running. Anything else ends the wait early, and the
        // assertion below prints the game's error output.
        if (waitpid(first, nullptr, WNOHANG) != 0) break;
        // Once seen, the lock is not probed again.
        started = started || lockHeld(db + ".lock");
        // The first game holds the file and has reset the ad pacing counter.
        counted = started && savedInt(db, "iicount") == 1;
        if (!counted) ::usleep(1000);
    }
    ASSERT_TRUE(counted) << slurp((dir / "first.err").string());

    // Progress the first game made since: the second one must not write over it.
    ASSERT_TRUE(setSavedInt(db, "iicount", 7));

    std::vector<std::string> secondArgs = common;
    secondArgs.insert(secondArgs.end(), {"--frames", "5"});
    std::string secondErr = (dir / "second.err").string();
    pid_t second = spawnGame(secondArgs, secondErr);
    ASSERT_GT(second, 0);
    int status = 0;
    ASSERT_EQ(waitpid(second, &status, 0), second);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    std::string err = slurp(secondErr);
    EXPECT_NE(err.find("store: " + db +
                       " is in use by another gamepack; its settings were read and settings are "
                       "kept in memory for this run"),
              std::string::npos)
        << err;

    // A second game that wrote its own start value would leave 1 here, so 7 can't be mistaken for
    // a reset.
    EXPECT_EQ(savedInt(db, "iicount"), 7) << "the second game wrote to the first one's file";

    ::kill(first, SIGKILL);
    // Reaping the killed game makes sure its lock is gone before the store is opened again here.
    ASSERT_EQ(waitpid(first, &status, 0), first);
    auto store = gp::openSqliteStore(db);
    EXPECT_EQ(store->getInt("iicount"), 7);
    EXPECT_EQ(store->getInt("best"), 3088);
    store.reset();
    fs::remove_all(dir);
}

namespace {

// Runs a shell script under its own virtual display; what it prints.
std::string underXvfb(const std::string& script, const fs::path& dir) {
    const std::string file = (dir / "run.sh").string();
    // The temporary stream closes at the end of this statement, so the script is complete on disk
    // before the shell reads it.
    std::ofstream(file) << script;
    // With -a, xvfb-run picks a free display number, so other virtual displays don't clash.
    std::string cmd = "xvfb-run -a -s '-screen 0 1080x1920x24' sh '" + file + "'";
    std::string out;
    if (FILE* p = ::popen(cmd.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        ::pclose(p);
    }
    return out;
}

bool onPath(const char* tool) {
    return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

TEST(Instances, TheSecondGamesWindowTitleSaysProgressIsNotSavedInUtf8) {
    std::string exe = std::string(GP_BINARY_DIR) + "/gamepack";
    if (::access(exe.c_str(), X_OK) != 0) GTEST_SKIP() << "gamepack was not built";
    for (const char* tool : {"xvfb-run", "xprop", "xwininfo"})
        if (!onPath(tool)) GTEST_SKIP() << tool << " is not installed";
    fs::path dir = fs::temp_directory_path() / ("gamepack-title-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    // The game gets the subfolder; the script and the error log stay outside its data.
    fs::create_directories(dir / "data");
    // This process holds the data folder, as a first game would.
    auto first = gp::openSqliteStore(gp::storePath((dir / "data").string()));
    first->setInt("terms", 1);

    // The game's window under a display of its own (whatever driver the tests run with); its
    // title read as desktops read it.
    const std::string script = "SDL_VIDEODRIVER=x11 '" + exe + "' --mute --offline --data-dir '" +
                               (dir / "data").string() + "' --frames 100000000 2>'" +
                               (dir / "game.err").string() +
                               "' &\n"
                               "pid=$!\n"
                               "i=0\n"
                               "while [ $i -lt 1200 ] && kill -0 $pid 2>/dev/null; do\n"
                               "  id=$(xwininfo -root -tree 2>/dev/null | grep '\"gamepack' | awk "
                               "'{print $1}' | head -1)\n"
                               "  if [ -n \"$id\" ]; then\n"
                               "    name=$(xprop -id \"$id\" WM_NAME _NET_WM_NAME 2>/dev/null)\n"
                               "    case \"$name\" in *Progress*Progress*) break ;; esac\n"
                               "  fi\n"
                               "  i=$((i+1)); sleep 0.05\n"
                               "done\n"
                               "echo \"$name\"\n"
                               "kill $pid 2>/dev/null; wait $pid\n";
    // The script polls up to 1200 times, 0.05 s apart, so about a minute, and stops sooner if the
    // game exits. It waits for "Progress" twice because the two title properties may not be set at
    // the same moment, then prints the last reading and ends the game.
    const std::string out = underXvfb(script, dir);
    // The three escaped bytes are the UTF-8 form of an em dash.
    const std::string title =
        "gamepack \xE2\x80\x94 Progress is not saved: another gamepack is using this data folder";
    EXPECT_NE(out.find("_NET_WM_NAME(UTF8_STRING) = \"" + title + "\""), std::string::npos)
        << out << slurp((dir / "game.err").string());
    // "WM_NAME" is also the tail of "_NET_WM_NAME", but the type in brackets differs, so the other
    // property's line can't satisfy this check.
    EXPECT_NE(out.find("WM_NAME(UTF-8) = \"" + title + "\""), std::string::npos) << out;
    first.reset();
    fs::remove_all(dir);
}

}  // namespace
