// Benchmarks of the SQLite settings store, beside a bare SQLite upsert in the same journal mode.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/store/store_sqlite.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A scratch folder on the same disk the temporary folder uses, removed afterwards.
struct ScratchDir {
    ScratchDir() {
        std::string tmpl = (fs::temp_directory_path() / "gp-store-bench-XXXXXX").string();
        if (mkdtemp(tmpl.data())) path = tmpl;
    }
    ~ScratchDir() {
        std::error_code ec;
        if (!path.empty()) fs::remove_all(path, ec);
    }
    std::string file() const { return path + "/settings.db"; }
    std::string path;
};

// A table about the size of the game's: some forty keys.
constexpr int kKeys = 40;

std::string keyName(int i) {
    return "key" + std::to_string(i);
}

// Each call is timed on its own, so the median is that of single writes; the mean that the
// framework reports also carries the rare checkpoint.
void reportLatency(benchmark::State& state, std::vector<double>& ns) {
    if (ns.empty()) return;
    std::sort(ns.begin(), ns.end());
    state.counters["median_us"] = ns[ns.size() / 2] / 1000.0;
    state.counters["p99_us"] = ns[ns.size() * 99 / 100] / 1000.0;
}

double elapsedNs(Clock::time_point from) {
    return std::chrono::duration<double, std::nano>(Clock::now() - from).count();
}

void BM_StoreSetIntChanged(benchmark::State& state) {
    ScratchDir dir;
    auto store = gp::openSqliteStore(dir.file());
    for (int i = 0; i < kKeys; ++i) store->setInt(keyName(i), i);
    const std::string key = "HighScore";
    int32_t value = 0;
    std::vector<double> ns;
    ns.reserve(static_cast<size_t>(state.max_iterations));
    for (auto _ : state) {
        auto start = Clock::now();
        store->setInt(key, ++value);
        ns.push_back(elapsedNs(start));
    }
    reportLatency(state, ns);
}
BENCHMARK(BM_StoreSetIntChanged);

// The same write done with SQLite alone: same table, WAL, synchronous NORMAL, a prepared
// upsert with bound parameters. The store's own cost is the difference.
void BM_SqliteUpsertBare(benchmark::State& state) {
    ScratchDir dir;
    sqlite3* db = nullptr;
    if (sqlite3_open(dir.file().c_str(), &db) != SQLITE_OK) {
        state.SkipWithError("cannot open the file");
        sqlite3_close(db);
        return;
    }
    sqlite3_exec(db,
                 "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
                 "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* upsert = nullptr;
    sqlite3_prepare_v3(db,
                       "INSERT INTO settings(key, value) VALUES(?1, ?2) "
                       "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                       -1, SQLITE_PREPARE_PERSISTENT, &upsert, nullptr);
    auto write = [&](const std::string& key, int32_t value) {
        sqlite3_bind_text64(upsert, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
        sqlite3_bind_int(upsert, 2, value);
        int rc = sqlite3_step(upsert);
        sqlite3_reset(upsert);
        return rc;
    };
    for (int i = 0; i < kKeys; ++i) write(keyName(i), i);
    const std::string key = "HighScore";
    int32_t value = 0;
    std::vector<double> ns;
    ns.reserve(static_cast<size_t>(state.max_iterations));
    for (auto _ : state) {
        auto start = Clock::now();
        int rc = write(key, ++value);
        ns.push_back(elapsedNs(start));
        if (rc != SQLITE_DONE) {
            state.SkipWithError("the upsert failed");
            break;
        }
    }
    reportLatency(state, ns);
    sqlite3_finalize(upsert);
    sqlite3_close(db);
}
BENCHMARK(BM_SqliteUpsertBare);

void BM_StoreGetInt(benchmark::State& state) {
    ScratchDir dir;
    auto store = gp::openSqliteStore(dir.file());
    for (int i = 0; i < kKeys; ++i) store->setInt(keyName(i), i);
    const std::string key = keyName(kKeys / 2);
    for (auto _ : state) benchmark::DoNotOptimize(store->getInt(key));
}
BENCHMARK(BM_StoreGetInt);

}  // namespace
