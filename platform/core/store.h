// The saved settings store: string keys to 32-bit integers and strings, read and written by key.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace gp {

/// A store backend. Reads of a missing key give 0 or an empty string, and a read always gives
/// the last write. A backend that persists may commit writes a little later; flush() waits
/// until every write made so far is on the disk.
class Store {
public:
    virtual ~Store() = default;
    virtual int32_t getInt(const std::string& key, int32_t fallback = 0) = 0;
    virtual void setInt(const std::string& key, int32_t value) = 0;
    virtual std::string getString(const std::string& key, const std::string& fallback = "") = 0;
    virtual void setString(const std::string& key, const std::string& value) = 0;
    virtual bool hasKey(const std::string& key) = 0;
    virtual void deleteKey(const std::string& key) = 0;
    virtual void deleteAll() = 0;
    /// Every key with its value written as text, sorted by key (for dumps and tools).
    virtual std::vector<std::pair<std::string, std::string>> entries() = 0;
    /// Commits every write made so far and returns when they are saved (pause, pack switch,
    /// quit). Nothing to do for a store that saves each write as it is made.
    virtual void flush() {}
    /// A line for the player when saving is off for this run (empty while it works).
    virtual std::string notice() { return {}; }
    /// Moves on with every write or delete, and no two stores ever show the same stamp, so a
    /// value read while the stamp stays the same is still the stored one. 0 from a store that
    /// keeps no stamp: read it again every time.
    virtual uint64_t stamp() const { return 0; }
};

/// A store that keeps values in memory only (tests, and the fallback when nothing can be written).
std::unique_ptr<Store> makeMemoryStore();

}  // namespace gp
