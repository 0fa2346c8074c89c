// Output files of a run (--dump, --screenshot, --record) checked against the files the run reads.
#pragma once

#include <string>

#include "app/options.h"

namespace gp::app {

/// An empty string when every output path is safe to write; else a one-line reason naming the
/// option and the file it would overwrite (the store, its journal and lock files, the replay).
std::string outputClash(const Options& o, const std::string& storeFile);

/// An empty string when path can be written as an output file without waiting: nothing there
/// yet, a regular file (or a link to one), or a FIFO that a reader holds open. Otherwise why it
/// cannot (a folder, a device, a socket, a FIFO with no reader, a link to nothing, links in a
/// loop). Looks at the node only, so it never blocks and never throws.
std::string outputProblem(const std::string& path);

}  // namespace gp::app
