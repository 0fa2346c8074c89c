// The settings store's writer: changes are gathered on the game thread and committed in batches
// on a thread of the writer's own, so a frame never waits on the database or the disk.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <variant>

namespace gp {

using StoreValue = std::variant<int32_t, std::string>;

/// The changes of one commit: first, when eraseAll is set, every key goes; then each key is
/// written (a value) or deleted (none), in key order. Only the last change of a key is kept.
struct StoreBatch {
    bool eraseAll = false;
    std::map<std::string, std::optional<StoreValue>> changes;
    bool empty() const { return !eraseAll && changes.empty(); }
};

/// How long a change may wait to be gathered with others. A change is committed no later than
/// this after it was made (plus the commit itself), so a killed process loses at most the
/// changes of that last quarter second; what was committed before is never touched.
constexpr std::chrono::milliseconds kStoreCommitDelay{250};

class StoreWriter {
public:
    /// Runs one batch as one transaction and gives an empty string, or the fault's log line.
    /// After a fault the writer commits nothing more: the store goes on from memory.
    using Commit = std::function<std::string(const StoreBatch&)>;

    /// The batch window is how long the first change of a batch waits for more; it is kept
    /// well under kStoreCommitDelay so the commit itself fits in the bound.
    explicit StoreWriter(Commit commit,
                         std::chrono::milliseconds window = std::chrono::milliseconds(100));
    /// Commits what is left and waits for it.
    ~StoreWriter();

    StoreWriter(const StoreWriter&) = delete;
    StoreWriter& operator=(const StoreWriter&) = delete;

    void put(const std::string& key, StoreValue value);
    void erase(const std::string& key);
    void eraseAll();

    /// Commits every change made so far and returns once it is in the file (or has failed).
    void flush();

    /// The log line of a commit that failed, given once; empty while every commit worked.
    std::string takeFault();
    /// True once a commit failed: later changes are dropped.
    bool failed();

private:
    void run();
    // Takes the gathered changes and commits them; the lock is held on entry and on return.
    void commitPending(std::unique_lock<std::mutex>& lock);
    // Counts a change in; the first of a batch starts its window.
    void changed(std::unique_lock<std::mutex>& lock);

    Commit commit_;
    std::chrono::milliseconds window_;
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    StoreBatch pending_;
    std::chrono::steady_clock::time_point firstChange_;
    uint64_t made_ = 0;       // changes handed in so far
    uint64_t taken_ = 0;      // changes taken into a batch
    uint64_t committed_ = 0;  // changes whose commit has ended
    bool stop_ = false, failed_ = false, flushAsked_ = false;
    std::string fault_;
    bool threaded_ = false;
    std::thread thread_;
};

}  // namespace gp
