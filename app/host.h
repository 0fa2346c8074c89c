// The gamepack run: options to engine, store and services, then the windowed or headless loop.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/options.h"
#include "platform/core/input.h"
#include "platform/core/store.h"
#include "platform/scene.h"

namespace gp::app {

/// What a host other than the desktop's own changes in a run (the browser build's page).
struct HostHooks {
    /// Wraps the opened store (the page flushes it to lasting storage after each write).
    std::function<std::unique_ptr<Store>(std::unique_ptr<Store>)> wrapStore;
    /// The asset folder; empty: found beside the executable (see findAssetFolder).
    std::string assetFolder;
    /// Sleeps out the rest of each frame's slot when the present did not wait for the display.
    /// The browser paces its animation frames itself.
    bool paceFrames = true;
    /// Opens the sound device with the window, once its first frame is shown; the page opens
    /// it after the first tap instead.
    bool openAudioAtStart = true;
    /// With a replay, every window frame advances by the fixed frame time (--dt) instead of
    /// the real time, as a run without a window does, so the replay's frame stamps meet the same
    /// moments of play however fast the frames come (the page, whose frames jitter and stall).
    bool replayAtFixedStep = false;
    /// Copies the log into gamepack.log in the data folder (the page shows it in the console).
    bool logFile = true;
};

/// One run of the app in steps, so that a host whose loop belongs to someone else (the
/// browser's animation frames) runs exactly the frames the desktop window runs.
class AppRun {
public:
    AppRun(Options options, std::vector<ScenePack> packs, std::ostream& out, std::ostream& err,
           HostHooks hooks = {});
    ~AppRun();
    AppRun(const AppRun&) = delete;
    AppRun& operator=(const AppRun&) = delete;

    /// Everything up to the first scene's load. False when the run is over already (--help,
    /// --list-scenes, bad input, no window); exitCode() then says how it ended.
    bool start();
    /// One frame of the window: its events, replay input, the engine's frame and pacing. False
    /// when the loop ends (quit, the window closed, --frames reached) without running a frame.
    bool windowFrame();
    /// The loop without a window, to its end.
    void runWindowless();
    /// App-quit entry points, screenshot and dump, then the window closes; the exit code.
    int finish();

    bool windowed() const;
    /// The running engine (null before start and after finish).
    Engine* engine();
    int exitCode() const;

private:
    struct State;
    static void openPads(State& s);
    static void feedPads(State& s);
    std::unique_ptr<State> s_;
};

/// Runs the app with parsed options over its packs of scenes (the first is the default pack).
/// Returns the process exit code: 0 done, 1 a failure at run time (no window, screenshot not
/// written), 2 bad input (unknown pack or scene, malformed replay).
int runApp(const Options& options, std::vector<ScenePack> packs, std::ostream& out,
           std::ostream& err);
/// The same over one scene list (a single pack, "default").
int runApp(const Options& options, SceneList scenes, std::ostream& out, std::ostream& err);

/// The log file of a data folder: gamepack.log (and gamepack.log.1, the one before).
std::string logFilePath(const std::string& dataDir);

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
