// A store that hands every finished write to a flush: the browser build keeps its SQLite file on
// a file system in page memory and copies it to the browser's lasting storage after each write.
#pragma once

#include <functional>
#include <memory>

#include "platform/core/store.h"

namespace gp::app {

/// Forwards every call to `inner`; after each write (set, delete, delete all) calls `flush`.
/// Reads never flush.
std::unique_ptr<Store> makeFlushingStore(std::unique_ptr<Store> inner, std::function<void()> flush);

}  // namespace gp::app
