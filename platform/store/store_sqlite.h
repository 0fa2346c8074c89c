// The saved settings store kept on the device in an SQLite file, and where that file lives.
#pragma once

#include <memory>
#include <string>

#include "platform/core/store.h"

namespace gp {

/// Opens (or creates) the settings file at path. Reads are served from a copy of the table held
/// in memory, which every write changes at once; the writes are committed in batches on a
/// thread of the store's own, each within kStoreCommitDelay (a quarter second) of being made,
/// and flush() (or closing the store) commits the rest and waits for it. One process owns the
/// file at a time.
///
/// A key holds either an integer or a string: reading it as the other kind gives the fallback,
/// while hasKey stays true. A file that is damaged or not a database is moved aside to
/// path + ".corrupt-<UTC time>" and a fresh file is used. When nothing can be written (the
/// folder cannot be created or written, the disk is full, a write fails), the store keeps the
/// values it has in memory for the rest of the run. Every such fault is one line in the error
/// log; none is reported to the caller and none throws.
std::unique_ptr<Store> openSqliteStore(const std::string& path);

/// The folder for the game's saved data: $XDG_DATA_HOME/gamepack, or ~/.local/share/gamepack.
/// It is created when missing; a folder that cannot be created is logged and still returned.
std::string defaultDataDir();

/// The settings file inside a data folder.
std::string storePath(const std::string& dataDir);

}  // namespace gp
