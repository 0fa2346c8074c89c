// Installs the engine's standard services (interface system, animation, sound) on an engine.
#pragma once

namespace gp {
class Engine;
/// Every host calls this once after making its engine, so headless runs and the window agree.
void installServices(Engine& engine);
}  // namespace gp
