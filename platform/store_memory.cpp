// The in-memory store and the Prefs facade over the current engine's store.
#include <map>
#include <variant>

#include "platform/scene.h"
#include "platform/store.h"

namespace gp {
namespace {
// Holds settings in a map that lives only as long as the object, and passes the Prefs calls on to
// the store of the current engine. Each key has one value, an integer or a string, and the getters
// hand back the fallback when the key is missing or holds the other kind. There is no lock here,
// so calls from several threads need outside ordering.
class MemoryStore final : public Store {
public:
    int32_t getInt(const std::string& key, int32_t fallback) override {
        auto it = values_.find(key);
        if (it == values_.end()) return fallback;
        // No conversion is tried: after setString("level", "7"), getInt("level", 1) gives 1,
        // though hasKey stays true.
        if (auto* v = std::get_if<int32_t>(&it->second)) return *v;
        return fallback;
    }
    // Assigning replaces the old value whatever its kind, so a key that held a string becomes an
    // integer.
    void setInt(const std::string& key, int32_t value) override { values_[key] = value; }
    std::string getString(const std::string& key, const std::string& fallback) override {
        auto it = values_.find(key);
        if (it == values_.end()) return fallback;
        if (auto* v = std::get_if<std::string>(&it->second)) return *v;
        return fallback;
    }
    void setString(const std::string& key, const std::string& value) override {
        values_[key] = value;
    }
    bool hasKey(const std::string& key) override { return values_.count(key) > 0; }
    void deleteKey(const std::string& key) override { values_.erase(key); }
    void deleteAll() override { values_.clear(); }
    std::vector<std::pair<std::string, std::string>> entries() override {
        std::vector<std::pair<std::string, std::string>> out;
        // The map walks in key order, so the list comes out sorted. Integers become decimal text,
        // which makes 7 and "7" look alike to the caller.
        for (auto& [k, v] : values_) {
            if (auto* i = std::get_if<int32_t>(&v))
                out.emplace_back(k, std::to_string(*i));
            else
                out.emplace_back(k, std::get<std::string>(v));
        }
        return out;
    }

private:
    std::map<std::string, std::variant<int32_t, std::string>> values_;
};
}  // namespace

std::unique_ptr<Store> makeMemoryStore() {
    return std::make_unique<MemoryStore>();
}

int32_t Prefs::getInt(const std::string& key, int32_t fallback) {
    // The engine is looked up on every call, not cached, so a change of current engine takes
    // effect at once.
    return Engine::current().store().getInt(key, fallback);
}
void Prefs::setInt(const std::string& key, int32_t value) {
    Engine::current().store().setInt(key, value);
}
std::string Prefs::getString(const std::string& key, const std::string& fallback) {
    return Engine::current().store().getString(key, fallback);
}
void Prefs::setString(const std::string& key, const std::string& value) {
    Engine::current().store().setString(key, value);
}
bool Prefs::hasKey(const std::string& key) {
    return Engine::current().store().hasKey(key);
}
void Prefs::deleteKey(const std::string& key) {
    Engine::current().store().deleteKey(key);
}
void Prefs::deleteAll() {
    Engine::current().store().deleteAll();
}

}  // namespace gp
