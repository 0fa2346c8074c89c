// Tests that the SQLite settings store keeps what it acknowledged through kills and a full disk.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <random>
#include <set>
#include <thread>

#include "tests/platform/store/store_fixture.h"

namespace gp::test {
namespace {

// One acknowledged write, sent from the writer process to the test through a pipe. A flush
// is sent as key kFlushed: every write acknowledged before it is on the disk.
struct Ack {
    int32_t key;
    int32_t value;
};

constexpr int32_t kFlushed = -1;

constexpr int kIntKeys = 6;
constexpr int kTextKeys = 2;

std::string keyName(int k) {
    return k < kIntKeys ? "level" + std::to_string(k) : "name" + std::to_string(k - kIntKeys);
}

std::string textOf(int32_t value) {
    return "player '" + std::to_string(value) + "' 100%";
}

int32_t valueOfText(const std::string& text) {
    int value = 0;
    return std::sscanf(text.c_str(), "player '%d'", &value) == 1 ? value : 0;
}

bool readAck(int fd, Ack& ack) {
    auto* out = reinterpret_cast<char*>(&ack);
    size_t got = 0;
    while (got < sizeof ack) {
        ssize_t n = read(fd, out + got, sizeof ack - got);
        if (n <= 0) return false;
        got += static_cast<size_t>(n);
    }
    return true;
}

bool sendAck(int fd, Ack ack) {
    return write(fd, &ack, sizeof ack) == static_cast<ssize_t>(sizeof ack);
}

// Runs in the forked writer until it is killed: writes changing values to random keys and
// acknowledges each one after the store call has returned; now and then it flushes, as a
// pause does, and says so once the flush has returned.
[[noreturn]] void runWriter(const std::string& path, int fd, int round, unsigned seed) {
    auto store = openSqliteStore(path);
    for (const auto& line : Log::lines())
        if (line.level == LogLevel::Error) _exit(3);  // a memory fallback would prove nothing
    std::mt19937 rng(seed);
    for (int32_t seq = 1;; ++seq) {
        int k = static_cast<int>(rng() % (kIntKeys + kTextKeys));
        int32_t value = round * 1'000'000 + seq;
        if (k < kIntKeys)
            store->setInt(keyName(k), value);
        else
            store->setString(keyName(k), textOf(value));
        if (!sendAck(fd, {k, value})) _exit(4);
        if (rng() % 200 == 0) {
            store->flush();
            if (!sendAck(fd, {kFlushed, value})) _exit(4);
        }
    }
}

int32_t storedValue(Store& store, int k) {
    return k < kIntKeys ? store.getInt(keyName(k)) : valueOfText(store.getString(keyName(k)));
}

// What the test knows of each key: every value acknowledged for it, and the last one
// acknowledged before a flush returned, which must be on the disk.
struct KeyHistory {
    std::set<int32_t> acked;
    int32_t acked_last = 0;
    int32_t flushed = 0;
};

void take(std::map<int, KeyHistory>& keys, const Ack& ack) {
    if (ack.key == kFlushed) {
        for (auto& [k, h] : keys) h.flushed = h.acked_last;
        return;
    }
    KeyHistory& h = keys[ack.key];
    h.acked.insert(ack.value);
    h.acked_last = ack.value;
}

// Writes are committed in batches on the store's own thread, each within kStoreCommitDelay (a
// quarter second) of being made: a kill loses at most the writes of that last quarter second,
// and only writes not yet flushed. A value that was committed is never lost nor damaged, so
// after a kill each key holds a value that was written to it, no older than its last flushed
// value.
TEST_F(StoreTest, AKillLosesNoFlushedOrCommittedWrite) {
    std::mt19937 rng(0x5eed);
    std::map<int, KeyHistory> keys;
    for (int round = 1; round <= 20; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const int killAfter = std::uniform_int_distribution<int>(1, 1500)(rng);
        const unsigned seed = static_cast<unsigned>(rng());
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            runWriter(path, fds[1], round, seed);
        }
        close(fds[1]);

        int got = 0;
        Ack ack{};
        while (got < killAfter && readAck(fds[0], ack)) {
            take(keys, ack);
            got += ack.key != kFlushed;
        }
        kill(pid, SIGKILL);
        // Acknowledgements still in the pipe were given before the kill and count as well.
        while (readAck(fds[0], ack)) {
            take(keys, ack);
            got += ack.key != kFlushed;
        }
        close(fds[0]);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the writer ended by itself, status " << status;
        ASSERT_GE(got, killAfter);

        ASSERT_EQ(rawQuery(path, "PRAGMA integrity_check"), "ok");
        auto store = openSqliteStore(path);
        // Besides the acknowledged writes, only the one in flight at the kill may have landed.
        const int32_t inFlight = round * 1'000'000 + got + 1;
        for (auto& [k, h] : keys) {
            const int32_t stored = storedValue(*store, k);
            EXPECT_TRUE(h.acked.count(stored) || stored == inFlight)
                << keyName(k) << " holds " << stored << ", never written to it";
            EXPECT_GE(stored, h.flushed) << keyName(k) << " lost its flushed value";
            // What the test now reads is the starting point of the next round.
            h.acked.insert(stored);
            h.acked_last = h.flushed = stored;
        }
        EXPECT_TRUE(errors().empty());
    }
}

// No flush, no quit: a write reaches the file by itself while the game goes on, and a kill
// after that keeps it.
TEST_F(StoreTest, AWriteIsCommittedWithoutAFlush) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(fds[0]);
        auto store = openSqliteStore(path);
        store->setInt("best", 3088);
        store->setString("name", "ann");
        char ready = 1;
        if (write(fds[1], &ready, 1) != 1) _exit(4);
        for (;;) pause();  // a game left running, doing nothing more
    }
    close(fds[1]);
    char ready = 0;
    ASSERT_EQ(read(fds[0], &ready, 1), 1);
    close(fds[0]);
    // Waits for the commit however long a loaded machine takes; the test's own limit ends it
    // if it never comes.
    while (rawQuery(path, "SELECT value FROM settings WHERE key = 'name'") != "ann")
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    auto store = openSqliteStore(path);
    EXPECT_EQ(store->getInt("best"), 3088);
    EXPECT_EQ(store->getString("name"), "ann");
    EXPECT_TRUE(errors().empty());
}

TEST_F(StoreTest, AFailedWriteKeepsValuesInMemory) {
    const std::string big(16 * 1024, 'b');
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The child stands in for a full disk: past a file size limit every write fails.
        close(fds[0]);
        signal(SIGXFSZ, SIG_IGN);
        auto store = openSqliteStore(path);
        store->setInt("terms", 1);
        store->setString("file", "before");
        store->flush();
        rlimit limit{256 * 1024, 256 * 1024};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(2);
        int32_t failedAt = -1;
        for (int i = 0; i < 200 && failedAt < 0; ++i) {
            store->setString("big" + std::to_string(i), big + std::to_string(i));
            store->flush();  // one write to a commit, so the failing one is known
            if (!errors().empty()) failedAt = i;
        }
        store->setInt("after", 9);
        store->setInt("terms", 2);
        store->flush();

        int32_t ok = 1;
        auto expect = [&](bool cond, const char* what) {
            if (cond) return;
            std::fprintf(stderr, "in the writer: %s\n", what);
            ok = 0;
        };
        auto errs = errors();
        expect(errs.size() == 1, "one error line");
        expect(!errs.empty() && errs[0].find("kept in memory") != std::string::npos,
               "the error says where values go");
        expect(store->getInt("terms") == 2 && store->getInt("after") == 9,
               "writes after the fault read back");
        expect(store->getString("file") == "before", "values read before the fault stay");
        for (int i = 0; i <= failedAt; ++i)
            expect(store->getString("big" + std::to_string(i)) == big + std::to_string(i),
                   "the failed write and those before it read back");
        int32_t report[2] = {failedAt, ok};
        _exit(write(fds[1], report, sizeof report) == sizeof report ? 0 : 5);
    }
    close(fds[1]);
    int32_t report[2] = {-1, 0};
    bool reported = read(fds[0], report, sizeof report) == sizeof report;
    close(fds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(reported && WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    const int32_t failedAt = report[0];
    ASSERT_GT(failedAt, 0) << "the size limit never made a write fail";
    EXPECT_EQ(report[1], 1);

    // The file holds exactly what was committed before the fault.
    ASSERT_EQ(rawQuery(path, "PRAGMA integrity_check"), "ok");
    auto store = openSqliteStore(path);
    EXPECT_EQ(store->getInt("terms"), 1);
    EXPECT_EQ(store->getString("file"), "before");
    for (int i = 0; i < failedAt; ++i)
        EXPECT_EQ(store->getString("big" + std::to_string(i)), big + std::to_string(i)) << i;
    EXPECT_FALSE(store->hasKey("big" + std::to_string(failedAt)));
    EXPECT_FALSE(store->hasKey("after"));
    EXPECT_TRUE(errors().empty());
}

TEST_F(StoreTest, AFullDiskAtStartStillReadsTheValues) {
    {
        auto store = openSqliteStore(path);
        store->setInt("best", 3088);
        store->setString("file", "a.txt");
    }
    const std::string original = rawQuery(path, "SELECT group_concat(key || value) FROM settings");
    Log::clear();
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // Not one byte can be written: opening cannot even make its shared-memory file.
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{0, 0};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(2);
        auto store = openSqliteStore(path);
        int bad = 0;
        auto expect = [&](bool cond, const char* what) {
            if (cond) return;
            std::fprintf(stderr, "in the reader: %s\n", what);
            bad = 1;
        };
        expect(store->getInt("best") == 3088 && store->getString("file") == "a.txt",
               "the values on the disk are read");
        store->setInt("best", 1);
        expect(store->getInt("best") == 1, "writes are kept in memory");
        auto errs = errors();
        expect(errs.size() == 1, "one error line");
        expect(!errs.empty() && errs[0].find("its settings were read") != std::string::npos,
               "the line says the settings were read");
        expect(!store->notice().empty(), "a notice for the player");
        _exit(bad ? 3 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(rawQuery(path, "SELECT group_concat(key || value) FROM settings"), original);
    EXPECT_EQ(openSqliteStore(path)->getInt("best"), 3088);
}

}  // namespace
}  // namespace gp::test
