// Prefs over the current engine's store.
#include "platform/core/prefs.h"

#include "platform/core/engine.h"
#include "platform/core/store.h"

namespace gp {

// Hands each settings call to the store of the engine that is current at the moment of the call.
// Nothing is cached here, so once another engine or store takes over, the same key may read
// differently, and the fallback goes along for the store to apply.
int32_t Prefs::getInt(const std::string& key, int32_t fallback) {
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
uint64_t Prefs::stamp() {
    return Engine::current().store().stamp();
}

}  // namespace gp
