// The in-memory store: the engine's store until a host installs another.
#include <map>
#include <variant>

#include "platform/core/engine.h"
#include "platform/core/short_text.h"
#include "platform/core/store.h"

namespace gp {
namespace {
// Keeps each key's value in a sorted map, as an integer or a string, and remembers the entry found
// or added last. Lookups by key go through find(), which tries that entry before the map, and
// every write or delete takes a fresh stamp from the process-wide counter. Nothing here locks, and
// even a read can move last_, so calls on one store must not overlap across threads.
class MemoryStore final : public Store {
public:
    MemoryStore() = default;
    MemoryStore(const MemoryStore&) = delete;  // last_ points into this store's own table
    MemoryStore& operator=(const MemoryStore&) = delete;

    int32_t getInt(const std::string& key, int32_t fallback) override {
        auto it = find(key);
        if (it == values_.end()) return fallback;
        // A value stored as the other type reads as missing: after setString("n", "5"),
        // getInt("n", 7) gives 7, though hasKey("n") is true.
        if (auto* v = std::get_if<int32_t>(&it->second)) return *v;
        return fallback;
    }
    void setInt(const std::string& key, int32_t value) override { set(key, value); }
    std::string getString(const std::string& key, const std::string& fallback) override {
        auto it = find(key);
        if (it == values_.end()) return fallback;
        if (auto* v = std::get_if<std::string>(&it->second)) return *v;
        return fallback;
    }
    void setString(const std::string& key, const std::string& value) override { set(key, value); }
    bool hasKey(const std::string& key) override { return find(key) != values_.end(); }
    void deleteKey(const std::string& key) override {
        auto it = find(key);
        if (it != values_.end()) {
            values_.erase(it);
            // find() has just made the erased entry last_, and erasing it invalidates that
            // iterator.
            last_ = values_.end();
        }
        // The stamp moves even when the key was absent.
        stamp_ = uniqueStamp();
    }
    void deleteAll() override {
        values_.clear();
        last_ = values_.end();
        stamp_ = uniqueStamp();
    }
    uint64_t stamp() const override { return stamp_; }
    std::vector<std::pair<std::string, std::string>> entries() override {
        std::vector<std::pair<std::string, std::string>> out;
        for (auto& [k, v] : values_) {
            if (auto* i = std::get_if<int32_t>(&v))
                out.emplace_back(k, std::to_string(*i));
            else
                out.emplace_back(k, std::get<std::string>(v));
        }
        return out;
    }

private:
    using Values = std::map<std::string, std::variant<int32_t, std::string>>;
    // A game reads and writes the same key over and over (a best score on every merge): the
    // entry of the last key found is tried before the tree.
    Values::iterator find(const std::string& key) {
        if (last_ != values_.end() && last_->first == key) return last_;
        auto it = values_.find(key);
        // A miss leaves last_ alone; later inserts do not invalidate a map iterator either.
        if (it != values_.end()) last_ = it;
        return it;
    }
    template <class T>
    void set(const std::string& key, const T& value) {
        auto it = find(key);
        // Assigning the variant can also change the stored type.
        if (it != values_.end())
            it->second = value;
        else
            last_ = values_.emplace(key, value).first;
        stamp_ = uniqueStamp();
    }
    // Must stay declared before last_, whose initial value is taken from this map.
    Values values_;
    Values::iterator last_ = values_.end();  // never an erased entry
    uint64_t stamp_ = uniqueStamp();
};
}  // namespace

std::unique_ptr<Store> makeMemoryStore() {
    return std::make_unique<MemoryStore>();
}

}  // namespace gp
