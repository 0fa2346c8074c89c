// Output files of a run (--dump, --screenshot, --record) checked against the files the run reads.
#pragma once

#include <string>

#include "app/options.h"

namespace gp::app {

/// An empty string when every output path is safe to write; else a one-line reason naming the
/// option and the file it would overwrite (the store, its journal and lock files, the replay).
std::string outputClash(const Options& o, const std::string& storeFile);

}  // namespace gp::app
