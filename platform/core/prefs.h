// Prefs: the saved settings of the running engine, read and written by key from game code.
#pragma once

#include <cstdint>
#include <string>

namespace gp {

/// The store the running engine uses (a memory store until a host installs another).
class Prefs {
public:
    static int32_t getInt(const std::string& key, int32_t fallback = 0);
    static void setInt(const std::string& key, int32_t value);
    static std::string getString(const std::string& key, const std::string& fallback = "");
    static void setString(const std::string& key, const std::string& value);
    static bool hasKey(const std::string& key);
    static void deleteKey(const std::string& key);
    static void deleteAll();
    /// The current store's stamp (see Store::stamp).
    static uint64_t stamp();
};

}  // namespace gp
