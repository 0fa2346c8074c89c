// The 2048 board scene, shared by the app's scene list and the tests.
#pragma once

namespace content {
/// Builds the 2048 scene; `delay` above 0 animates moves one cell per `delay` seconds.
void build2048Scene(float delay);
}  // namespace content
