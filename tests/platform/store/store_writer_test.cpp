// Tests of the settings store's batch writer with a commit that records what it is given.
#include "platform/store/store_writer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace gp::test {
namespace {

using std::chrono::hours;

// A batch written as text, e.g. "erase-all a=3 b- c='x'".
std::string textOf(const StoreBatch& b) {
    std::string out = b.eraseAll ? "erase-all" : "";
    for (const auto& [key, value] : b.changes) {
        if (!out.empty()) out += ' ';
        out += key;
        if (!value)
            out += '-';
        else if (const auto* i = std::get_if<int32_t>(&*value))
            out += '=' + std::to_string(*i);
        else
            out += "='" + std::get<std::string>(*value) + "'";
    }
    return out;
}

struct Recorder {
    std::mutex mutex;
    std::vector<std::string> batches;
    std::string fault;  // what the next commit answers
    StoreWriter::Commit commit() {
        return [this](const StoreBatch& b) {
            std::lock_guard lock(mutex);
            batches.push_back(textOf(b));
            return std::exchange(fault, {});
        };
    }
    std::vector<std::string> taken() {
        std::lock_guard lock(mutex);
        return batches;
    }
};

TEST(StoreWriter, AFlushCommitsTheChangesSoFarAsOneBatchWithTheLastOfEachKey) {
    Recorder rec;
    // A window no test outlasts: only flushes commit.
    StoreWriter writer(rec.commit(), hours(1));
    writer.put("a", 1);
    writer.put("b", std::string("x"));
    writer.put("a", 3);
    writer.erase("c");
    writer.flush();
    writer.flush();  // nothing new: no empty commit
    writer.put("d", 4);
    writer.eraseAll();
    writer.put("e", std::string("it's"));
    writer.erase("b");
    writer.flush();
    EXPECT_EQ(rec.taken(), (std::vector<std::string>{"a=3 b='x' c-", "erase-all b- e='it's'"}));
    EXPECT_EQ(writer.takeFault(), "");
}

TEST(StoreWriter, ChangesLeftAtTheEndAreCommitted) {
    Recorder rec;
    {
        StoreWriter writer(rec.commit(), hours(1));
        writer.put("best", 3088);
    }
    EXPECT_EQ(rec.taken(), std::vector<std::string>{"best=3088"});
}

TEST(StoreWriter, ABatchIsCommittedWhenItsWindowEnds) {
    std::promise<std::string> committed;
    auto seen = committed.get_future();
    StoreWriter writer(
        [&](const StoreBatch& b) {
            committed.set_value(textOf(b));
            return std::string();
        },
        std::chrono::milliseconds(1));
    writer.put("level", 4);
    // Generous, so a loaded machine cannot fail it: the point is that it comes unasked.
    ASSERT_EQ(seen.wait_for(std::chrono::minutes(1)), std::future_status::ready);
    EXPECT_EQ(seen.get(), "level=4");
}

TEST(StoreWriter, AFailedCommitIsToldOnceAndNothingMoreIsCommitted) {
    Recorder rec;
    rec.fault = "store: a write failed";
    StoreWriter writer(rec.commit(), hours(1));
    writer.put("a", 1);
    writer.flush();
    EXPECT_TRUE(writer.failed());
    EXPECT_EQ(writer.takeFault(), "store: a write failed");
    EXPECT_EQ(writer.takeFault(), "");
    writer.put("b", 2);
    writer.eraseAll();
    writer.flush();
    EXPECT_EQ(rec.taken(), std::vector<std::string>{"a=1"});
}

}  // namespace
}  // namespace gp::test
