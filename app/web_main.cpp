// The browser build's main: the page's parameters become the desktop's options, and the
// browser's animation frames run the same frames as the desktop window (AppRun::windowFrame).
#include <emscripten.h>
#include <emscripten/html5.h>

#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/audio.h"
#include "app/dump.h"
#include "app/flushing_store.h"
#include "app/host.h"
#include "app/page_options.h"
#include "app/replay.h"
#include "app/web_page.h"
#include "content/game_table.h"
#include "platform/core/log.h"
#include "platform/media/sound.h"

// The page's console at the line's level: lines are debug messages, warnings and errors show as
// such.
EM_JS(void, gp_console_line, (int level, const char* text), {
    var t = UTF8ToString(text);
    if (level >= 2)
        console.error(t);
    else if (level == 1)
        console.warn(t);
    else
        console.debug(t);
});

namespace {

std::unique_ptr<gp::app::AppRun> g_run;
bool g_mute = false;
bool g_audioOpen = false;
bool g_backHeld = false;  // the back key was pressed last frame and is released this one
std::string g_dump;
// What the run reports on its error stream, also shown on the page when the run ends.
std::ostringstream g_err;

std::string takeErrors() {
    std::string text = g_err.str();
    g_err.str("");
    if (!text.empty()) std::cerr << text;
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

void queueKey(gp::app::ReplayEvent::Kind kind) {
    gp::Engine* engine = g_run ? g_run->engine() : nullptr;
    if (!engine) return;
    gp::app::ReplayEvent e;
    e.kind = kind;
    e.key = gp::Key::Escape;
    e.frame = engine->frameCount() + 1;
    gp::app::applyReplayEvent(*engine, e);
}

// Sound starts once the player has touched the page (browsers hold it back until then).
void openAudioAfterGesture() {
    if (g_audioOpen || g_mute || !gp::app::web::gestureSeen()) return;
    g_audioOpen = true;
    gp::Engine* engine = g_run->engine();
    if (auto output = gp::app::openMixerOutput())
        if (auto* audio = engine->service<gp::AudioSystem>()) audio->setOutput(std::move(output));
}

void frame() {
    if (g_backHeld) {
        queueKey(gp::app::ReplayEvent::Kind::KeyUp);
        g_backHeld = false;
    }
    openAudioAfterGesture();
    if (g_run->windowFrame()) return;
    emscripten_cancel_main_loop();
    int code = g_run->finish();
    gp::app::web::showEnded(code, takeErrors());
}

}  // namespace

extern "C" {

/// The browser's back gesture (the page traps it): the phone's back key for one frame.
EMSCRIPTEN_KEEPALIVE void gp_web_back() {
    if (g_backHeld) return;
    queueKey(gp::app::ReplayEvent::Kind::KeyDown);
    g_backHeld = true;
}

/// window.gamepackDump(): the same JSON as --dump, of the engine as it is now.
EMSCRIPTEN_KEEPALIVE const char* gp_web_dump() {
    gp::Engine* engine = g_run ? g_run->engine() : nullptr;
    g_dump = engine ? gp::app::dumpJson(*engine) : std::string("{}");
    return g_dump.c_str();
}
}

int main() {
    gp::Log::setSink([](const gp::LogLine& line) {
        gp_console_line(static_cast<int>(line.level), line.text.c_str());
    });
    std::string error;
    gp::app::Options options;
    if (!gp::app::pageOptions(gp::app::web::pageQuery(), options, error) ||
        !(error = gp::app::web::pageError()).empty()) {
        std::cerr << "gamepack: " << error << "\n";
        gp::app::web::showEnded(2, error);
        return 0;
    }
    g_mute = options.mute;
    gp::app::HostHooks hooks;
    hooks.wrapStore = [](std::unique_ptr<gp::Store> store) {
        return gp::app::makeFlushingStore(std::move(store), gp::app::web::flushStore);
    };
    hooks.assetFolder = gp::app::web::kAssetFolder;
    hooks.paceFrames = false;
    hooks.openAudioAtStart = false;
    hooks.replayAtFixedStep = true;
    hooks.logFile = false;
    g_run = std::make_unique<gp::app::AppRun>(options, content::packScenes(content::games()),
                                              std::cout, g_err, std::move(hooks));
    if (!g_run->start()) {
        gp::app::web::showEnded(g_run->exitCode(), takeErrors());
        return 0;
    }
    gp::app::web::trapBack();
    gp::app::web::markReady();
    emscripten_set_main_loop(frame, 0, false);
    return 0;
}
