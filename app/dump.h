// The JSON dump written at exit: scene, objects with their components' fields, store, log.
#pragma once

#include <string>

#include "platform/scene.h"

namespace gp::app {

/// The whole dump as a JSON document.
std::string dumpJson(Engine& engine);
/// Writes dumpJson to a file; false (and an error line) when it cannot be written.
bool writeDump(Engine& engine, const std::string& path);

}  // namespace gp::app
