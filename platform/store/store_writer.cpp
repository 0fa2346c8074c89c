// The settings store's batch writer and its thread.
#include "platform/store/store_writer.h"

#include <utility>

namespace gp {

StoreWriter::StoreWriter(Commit commit, std::chrono::milliseconds window)
    : commit_(std::move(commit)), window_(window) {
#if !defined(__EMSCRIPTEN__) || defined(__EMSCRIPTEN_PTHREADS__)
    threaded_ = true;
    thread_ = std::thread([this] { run(); });
#endif
}

StoreWriter::~StoreWriter() {
    flush();
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void StoreWriter::put(const std::string& key, StoreValue value) {
    std::unique_lock lock(mutex_);
    if (failed_) return;
    pending_.changes[key] = std::move(value);
    changed(lock);
}

void StoreWriter::erase(const std::string& key) {
    std::unique_lock lock(mutex_);
    if (failed_) return;
    pending_.changes[key] = std::nullopt;
    changed(lock);
}

void StoreWriter::eraseAll() {
    std::unique_lock lock(mutex_);
    if (failed_) return;
    pending_.changes.clear();
    pending_.eraseAll = true;
    changed(lock);
}

void StoreWriter::changed(std::unique_lock<std::mutex>& lock) {
    const bool opensBatch = made_ == taken_;
    ++made_;
    if (!threaded_) {
        // No thread to hand it to (a browser build without threads): committed at once.
        commitPending(lock);
        return;
    }
    if (opensBatch) {
        firstChange_ = std::chrono::steady_clock::now();
        wake_.notify_one();
    }
}

void StoreWriter::flush() {
    std::unique_lock lock(mutex_);
    const uint64_t target = made_;
    if (committed_ >= target) return;
    flushAsked_ = true;
    wake_.notify_all();
    done_.wait(lock, [&] { return committed_ >= target; });
}

std::string StoreWriter::takeFault() {
    std::lock_guard lock(mutex_);
    return std::exchange(fault_, {});
}

bool StoreWriter::failed() {
    std::lock_guard lock(mutex_);
    return failed_;
}

void StoreWriter::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stop_ || made_ != taken_; });
        if (made_ == taken_) return;  // stopped with nothing left
        // Gathers what comes within the window, unless a flush or the end wants it now.
        wake_.wait_until(lock, firstChange_ + window_, [&] { return stop_ || flushAsked_; });
        commitPending(lock);
    }
}

void StoreWriter::commitPending(std::unique_lock<std::mutex>& lock) {
    StoreBatch batch = std::exchange(pending_, {});
    const uint64_t upTo = made_;
    taken_ = made_;
    flushAsked_ = false;
    std::string fault;
    if (!batch.empty()) {
        lock.unlock();
        fault = commit_(batch);
        lock.lock();
    }
    if (!fault.empty()) {
        // The file no longer matches what the game was told: nothing more goes to it.
        failed_ = true;
        fault_ = std::move(fault);
        pending_ = {};
        taken_ = made_;
        committed_ = made_;
    } else {
        committed_ = upTo;
    }
    done_.notify_all();
}

}  // namespace gp
