// The gamepack run: options to engine, store and services, then the windowed or headless loop.
#pragma once

#include <cstdint>
#include <ostream>
#include <vector>

#include "app/options.h"
#include "platform/input.h"
#include "platform/scene.h"

namespace gp::app {

/// Runs the app with parsed options over its packs of scenes (the first is the default pack).
/// Returns the process exit code: 0 done, 1 a failure at run time (no window, screenshot not
/// written), 2 bad input (unknown pack or scene, malformed replay).
int runApp(const Options& options, std::vector<ScenePack> packs, std::ostream& out,
           std::ostream& err);
/// The same over one scene list (a single pack, "default").
int runApp(const Options& options, SceneList scenes, std::ostream& out, std::ostream& err);

/// Whether a window on SDL's video driver `current` can be seen: the offscreen and dummy drivers
/// show nothing, so they are taken only when SDL_VIDEODRIVER (`requested`) asks for them.
bool windowDriverAllowed(const char* current, const char* requested);

/// The game's key for an SDL key code (SDL_Keycode); the phone's back key is Escape.
Key keyFromSdl(int32_t sdlKeycode);

/// Parses argv and runs; a bad option is one line on err and exit code 2.
int runMain(int argc, char** argv, std::vector<ScenePack> packs, std::ostream& out,
            std::ostream& err);
int runMain(int argc, char** argv, SceneList scenes, std::ostream& out, std::ostream& err);

}  // namespace gp::app
