// A store that flushes after each write.
#include "app/flushing_store.h"

namespace gp::app {
namespace {

// Wraps a store it owns and runs a hook once a change has been passed on. Reads return the inner
// store's answer directly, while sets, deletes and flush end in flushed(), so the hook runs after
// the inner call has returned.
class FlushingStore : public Store {
public:
    FlushingStore(std::unique_ptr<Store> inner, std::function<void()> flush)
        : inner_(std::move(inner)), flush_(std::move(flush)) {}

    int32_t getInt(const std::string& key, int32_t fallback) override {
        return inner_->getInt(key, fallback);
    }
    void setInt(const std::string& key, int32_t value) override {
        inner_->setInt(key, value);
        flushed();
    }
    std::string getString(const std::string& key, const std::string& fallback) override {
        return inner_->getString(key, fallback);
    }
    void setString(const std::string& key, const std::string& value) override {
        inner_->setString(key, value);
        flushed();
    }
    bool hasKey(const std::string& key) override { return inner_->hasKey(key); }
    void deleteKey(const std::string& key) override {
        inner_->deleteKey(key);
        // The hook runs even if the key was absent, since nothing here checks whether the delete
        // changed anything.
        flushed();
    }
    void deleteAll() override {
        inner_->deleteAll();
        flushed();
    }
    std::vector<std::pair<std::string, std::string>> entries() override {
        return inner_->entries();
    }
    std::string notice() override { return inner_->notice(); }
    void flush() override {
        inner_->flush();
        flushed();
    }

private:
    void flushed() {
        // Calling an empty std::function throws, so without a hook the wrapper just forwards.
        if (flush_) flush_();
    }
    std::unique_ptr<Store> inner_;
    std::function<void()> flush_;
};

}  // namespace

std::unique_ptr<Store> makeFlushingStore(std::unique_ptr<Store> inner,
                                         std::function<void()> flush) {
    // The methods use inner_ without a null check, so a missing store is replaced here by a memory
    // store.
    if (!inner) inner = makeMemoryStore();
    return std::make_unique<FlushingStore>(std::move(inner), std::move(flush));
}

}  // namespace gp::app
