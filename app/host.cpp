// The gamepack host: sets up the engine, then runs frames in a window or without one.
#include "app/host.h"

#include <SDL.h>

#include <chrono>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <thread>

#include "app/asset_folder.h"
#include "app/audio.h"
#include "app/controllers.h"
#include "app/draw.h"
#include "app/dump.h"
#include "app/output_paths.h"
#include "app/pacing.h"
#include "app/replay.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/host/standard_services.h"
#include "platform/media/sound.h"
#include "platform/services/app_services.h"
#include "platform/services/download.h"
#include "platform/services/webview.h"
#include "platform/store/store_sqlite.h"

namespace gp::app {
namespace {

Key keyOf(SDL_Keycode k) {
    switch (k) {
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_RIGHT:
            return Key::Right;
        case SDLK_UP:
            return Key::Up;
        case SDLK_DOWN:
            return Key::Down;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return Key::Escape;  // the phone's back key
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Key::Return;
        case SDLK_BACKSPACE:
            return Key::Backspace;
        case SDLK_TAB:
            return Key::Tab;
        case SDLK_LSHIFT:
        case SDLK_RSHIFT:
            return Key::Shift;
        default:
            break;
    }
    if (k >= SDLK_a && k <= SDLK_z)
        return static_cast<Key>(static_cast<int>(Key::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9)
        return static_cast<Key>(static_cast<int>(Key::Num0) + (k - SDLK_0));
    if (k >= SDLK_KP_1 && k <= SDLK_KP_9)
        return static_cast<Key>(static_cast<int>(Key::Num1) + (k - SDLK_KP_1));
    if (k == SDLK_KP_0) return Key::Num0;
    return Key::None;
}

// Window titles go to SDL as UTF-8, and SDL's X11 backend converts them through the C
// library's character type: under a locale that is not UTF-8 (a program starts in "C") the
// title's dash and accents arrive garbled and the title current desktops show (_NET_WM_NAME)
// is never set. Only the character type changes: numbers are still read and written as in "C".
void useUtf8Characters() {
    const char* now = std::setlocale(LC_CTYPE, nullptr);
    if (now && (std::strstr(now, "UTF-8") || std::strstr(now, "utf8"))) return;
    if (!std::setlocale(LC_CTYPE, "C.UTF-8")) std::setlocale(LC_CTYPE, "");
}

// The window, its renderer and the live input it turns into engine events.
class Window {
public:
    // Takes things down in the reverse order of open(): the drawer uses the renderer, and the
    // renderer belongs to the window. The checks let it also clean up after an open() that stopped
    // halfway.
    ~Window() {
        drawer.reset();
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        if (videoUp) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // SDL's display start: the connection to the display and its input method.
    bool startVideo(std::ostream& err) {
        useUtf8Characters();
        SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
        SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            err << "gamepack: cannot start the display: " << SDL_GetError() << "\n";
            return false;
        }
        videoUp = true;
        // With no display SDL quietly falls back to a driver that shows nothing, and the game
        // would run unseen forever.
        if (!windowDriverAllowed(SDL_GetCurrentVideoDriver(), std::getenv("SDL_VIDEODRIVER"))) {
            err << "gamepack: no display (set DISPLAY, or use --headless)\n";
            return false;
        }
        return true;
    }

    // The window and its renderer, once the display is up.
    bool open(int w, int h, std::ostream& err) {
        window = SDL_CreateWindow("gamepack", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                  SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window) {
            err << "gamepack: cannot open a window: " << SDL_GetError() << "\n";
            return false;
        }
        SDL_SetWindowMinimumSize(window, 135, 240);
        renderer = createWindowRenderer(window, true);
        if (!renderer) {
            err << "gamepack: cannot draw into the window: " << SDL_GetError() << "\n";
            return false;
        }
        drawer = std::make_unique<SdlDrawer>(renderer);
        drawer->present = true;
        return true;
    }

    // Window points (mouse) to logical screen pixels through the letterbox.
    vec2 fromWindow(Engine& engine, float x, float y) const {
        // On a high-DPI display the window's size in points differs from its output in pixels.
        // With 540 points across 1080 pixels, x = 100 becomes pixel 200, and only then does the
        // letterbox apply. The max calls prevent a division by zero.
        int ww = 1, wh = 1, ow = 1, oh = 1;
        SDL_GetWindowSize(window, &ww, &wh);
        SDL_GetRendererOutputSize(renderer, &ow, &oh);
        vec2 px{x * ow / std::max(1, ww), y * oh / std::max(1, wh)};
        return drawer->letterbox(engine).toLogical(px);
    }
    // Tells native overlays (the policy web view) where the game's screen is on the desktop.
    void reportFrame(Engine& engine) const {
        // The service is created on the first call and updated in place after that.
        auto* frame = engine.service<HostWindowFrame>();
        if (!frame) frame = engine.setService(std::make_shared<HostWindowFrame>());
        int wx = 0, wy = 0, ww = 1, wh = 1, ow = 1, oh = 1;
        SDL_GetWindowPosition(window, &wx, &wy);
        SDL_GetWindowSize(window, &ww, &wh);
        SDL_GetRendererOutputSize(renderer, &ow, &oh);
        // The reverse of fromWindow's scale, from pixels back to points: with 540 points across
        // 1080 pixels kx is 0.5, so a letterbox edge at pixel 20 lies 10 points right of the
        // window's own position.
        float kx = static_cast<float>(ww) / std::max(1, ow);
        float ky = static_cast<float>(wh) / std::max(1, oh);
        Letterbox lb = drawer->letterbox(engine);
        frame->set(wx + static_cast<int>(lb.x * kx), wy + static_cast<int>(lb.y * ky),
                   static_cast<int>(lb.logical.x * lb.scale * kx),
                   static_cast<int>(lb.logical.y * lb.scale * ky));
    }
    // Touch positions come as fractions of the window.
    vec2 fromTouch(Engine& engine, float fx, float fy) const {
        // A fraction needs only the output size: 0.5 of 1080 pixels is pixel 540, whatever the
        // window measures in points.
        int ow = 1, oh = 1;
        SDL_GetRendererOutputSize(renderer, &ow, &oh);
        return drawer->letterbox(engine).toLogical({fx * ow, fy * oh});
    }

    void toggleFullScreen(Engine& engine) {
        // The desktop full-screen flag includes the bit of plain full screen, so the test is true
        // in either mode.
        bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
        AppServices::of(engine).setFullScreen(!full);
    }

    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<SdlDrawer> drawer;
    bool videoUp = false;

    // Live input state.
    bool mouseHeld = false;
    // The pause state last given to the engine; pump() uses it to drop repeats.
    bool paused = false;
    std::map<SDL_FingerID, int> fingers;  // SDL finger -> engine finger id
};

// Leaves the frame unset, since queue() stamps it.
ReplayEvent pointerEvent(ReplayEvent::Kind kind, int finger, vec2 position) {
    ReplayEvent e;
    e.kind = kind;
    e.finger = finger;
    e.position = position;
    return e;
}

// Queues one live event and writes it to the record.
void queue(Engine& engine, ReplayRecorder& rec, ReplayEvent e) {
    // Input belongs to the frame about to run. With 41 frames counted the stamp is 42, the same
    // number windowFrame() and runWindowless() pass to the player before that frame, so a recorded
    // event comes back at the same point.
    e.frame = engine.frameCount() + 1;
    // Window clicks arrive as presses and releases; a recorded click names no button here.
    if (e.kind != ReplayEvent::Kind::Click) applyReplayEvent(engine, e);
    rec.write(e);
}

// The replay line of a live controller event, for the record.
void recordPad(Engine& engine, ReplayRecorder& rec, const Controllers& pads, const SDL_Event& ev) {
    ReplayEvent e;
    e.frame = engine.frameCount() + 1;
    if (ev.type == SDL_CONTROLLERBUTTONDOWN || ev.type == SDL_CONTROLLERBUTTONUP) {
        e.kind = ev.type == SDL_CONTROLLERBUTTONDOWN ? ReplayEvent::Kind::PadDown
                                                     : ReplayEvent::Kind::PadUp;
        e.pad = pads.number(ev.cbutton.which);
        e.control = padButtonName(static_cast<SDL_GameControllerButton>(ev.cbutton.button));
    } else if (ev.type == SDL_CONTROLLERAXISMOTION) {
        e.kind = ReplayEvent::Kind::PadAxis;
        e.pad = pads.number(ev.caxis.which);
        e.control = padAxisName(static_cast<SDL_GameControllerAxis>(ev.caxis.axis));
        e.value = std::round(static_cast<float>(ev.caxis.value) / 32767.f * 100) / 100;
    } else {
        return;
    }
    rec.write(e);
}

// Handles the window's pending events; false when the window was closed.
bool pump(Window& w, Engine& engine, ReplayRecorder& rec, Controllers& pads) {
    SDL_Event ev;
    using K = ReplayEvent::Kind;
    while (SDL_PollEvent(&ev)) {
        std::vector<std::pair<Key, bool>> padKeys;
        if (pads.handle(ev, padKeys)) {
            recordPad(engine, rec, pads, ev);
            queuePadKeys(engine.input(), padKeys);
            continue;
        }
        switch (ev.type) {
            case SDL_QUIT:
                return false;
            case SDL_WINDOWEVENT: {
                // Minimised or out of focus is the desktop's "app in the background".
                const auto we = ev.window.event;
                bool pause = we == SDL_WINDOWEVENT_MINIMIZED || we == SDL_WINDOWEVENT_FOCUS_LOST;
                bool resume = we == SDL_WINDOWEVENT_RESTORED || we == SDL_WINDOWEVENT_SHOWN ||
                              we == SDL_WINDOWEVENT_FOCUS_GAINED;
                if ((pause && !w.paused) || (resume && w.paused)) {
                    w.paused = pause;
                    engine.setPaused(pause);
                }
                break;
            }
            case SDL_MOUSEBUTTONDOWN:
                if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT)
                    break;
                if (w.mouseHeld) break;
                w.mouseHeld = true;
                queue(engine, rec,
                      pointerEvent(K::Down, 0, w.fromWindow(engine, ev.button.x, ev.button.y)));
                break;
            case SDL_MOUSEMOTION:
                if (ev.motion.which == SDL_TOUCH_MOUSEID || !w.mouseHeld) break;
                queue(engine, rec,
                      pointerEvent(K::Move, 0, w.fromWindow(engine, ev.motion.x, ev.motion.y)));
                break;
            case SDL_MOUSEBUTTONUP:
                if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT)
                    break;
                if (!w.mouseHeld) break;
                w.mouseHeld = false;
                queue(engine, rec,
                      pointerEvent(K::Up, 0, w.fromWindow(engine, ev.button.x, ev.button.y)));
                break;
            case SDL_FINGERDOWN: {
                // The lowest free id, so a phone's first finger is the pointer (finger 0).
                auto taken = [&](int id) {
                    if (id == 0 && w.mouseHeld) return true;
                    for (auto& [sdl, mine] : w.fingers)
                        if (mine == id) return true;
                    return false;
                };
                int id = 0;
                while (taken(id)) ++id;
                w.fingers[ev.tfinger.fingerId] = id;
                queue(engine, rec,
                      pointerEvent(K::TouchBegin, id,
                                   w.fromTouch(engine, ev.tfinger.x, ev.tfinger.y)));
                break;
            }
            case SDL_FINGERMOTION: {
                auto it = w.fingers.find(ev.tfinger.fingerId);
                if (it == w.fingers.end()) break;
                queue(engine, rec,
                      pointerEvent(K::TouchMove, it->second,
                                   w.fromTouch(engine, ev.tfinger.x, ev.tfinger.y)));
                break;
            }
            case SDL_FINGERUP: {
                auto it = w.fingers.find(ev.tfinger.fingerId);
                if (it == w.fingers.end()) break;
                queue(engine, rec,
                      pointerEvent(K::TouchEnd, it->second,
                                   w.fromTouch(engine, ev.tfinger.x, ev.tfinger.y)));
                w.fingers.erase(it);
                break;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                if (ev.key.repeat) break;
                if (ev.key.keysym.sym == SDLK_F11) {
                    if (ev.type == SDL_KEYDOWN) w.toggleFullScreen(engine);
                    break;
                }
                Key k = keyOf(ev.key.keysym.sym);
                if (k == Key::None) break;
                ReplayEvent e;
                e.kind = ev.type == SDL_KEYDOWN ? K::KeyDown : K::KeyUp;
                e.key = k;
                queue(engine, rec, e);
                break;
            }
            default:
                break;
        }
    }
    return true;
}

}  // namespace

bool windowDriverAllowed(const char* current, const char* requested) {
    // SDL reports null when no video driver is running.
    if (!current) return false;
    std::string driver = current;
    if (driver != "offscreen" && driver != "dummy") return true;
    // SDL_VIDEODRIVER may list several drivers ("x11,offscreen"); any mention asks for it.
    std::string asked = requested ? requested : "";
    // Compares whole entries. For "x11,offscreen" and driver "offscreen", the first entry spans 0
    // to 3 and differs; start then moves to 4, and the entry from 4 to 13 matches. The last entry
    // puts start past the size, which ends the loop. An empty list gives one empty entry, which
    // matches nothing.
    for (size_t start = 0; start <= asked.size();) {
        size_t end = asked.find(',', start);
        if (end == std::string::npos) end = asked.size();
        if (asked.compare(start, end - start, driver) == 0 && end - start == driver.size())
            return true;
        start = end + 1;
    }
    return false;
}

Key keyFromSdl(int32_t sdlKeycode) {
    return keyOf(static_cast<SDL_Keycode>(sdlKeycode));
}

int runApp(const Options& o, SceneList scenes, std::ostream& out, std::ostream& err) {
    std::vector<ScenePack> packs;
    packs.push_back({"default", std::move(scenes)});
    return runApp(o, std::move(packs), out, err);
}

struct AppRun::State {
    Options o;
    std::vector<ScenePack> packs;
    std::ostream& out;
    std::ostream& err;
    HostHooks hooks;
    int code = 0;
    bool started = false;
    std::optional<ReplayPlayer> player;
    // The store outlives the engine: components may still write to it while the engine
    // destroys the last scene.
    std::unique_ptr<Store> store;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<Window> window;
    ReplayRecorder recorder;
    Controllers controllers;
    FramePacer pacer;
    bool padsTried = false;                 // the controllers are opened once, when first wanted
    std::shared_ptr<DeferredOutput> audio;  // the window's sound device, opened after frame 1
    // Frames run so far, compared with --frames.
    uint64_t done = 0;

    State(Options options, std::vector<ScenePack> p, std::ostream& o_, std::ostream& e_,
          HostHooks h)
        : o(std::move(options)), packs(std::move(p)), out(o_), err(e_), hooks(std::move(h)) {}
};

AppRun::AppRun(Options options, std::vector<ScenePack> packs, std::ostream& out, std::ostream& err,
               HostHooks hooks)
    : s_(std::make_unique<State>(std::move(options), std::move(packs), out, err,
                                 std::move(hooks))) {}

// A run dropped without finish() still gets its quit calls, screenshot and dump.
AppRun::~AppRun() {
    if (s_->started) finish();
}

Engine* AppRun::engine() {
    return s_->engine.get();
}

bool AppRun::windowed() const {
    return s_->window != nullptr;
}

int AppRun::exitCode() const {
    return s_->code;
}

bool AppRun::start() {
    State& s = *s_;
    const Options& o = s.o;
    std::ostream& out = s.out;
    std::ostream& err = s.err;
    auto& packs = s.packs;
    auto fail = [&](int code) {
        s.code = code;
        Log::closeFile();
        return false;
    };
    // The terminal gets warnings and errors; --verbose shows every line there too.
    Log::setEchoLevel(o.verbose ? LogLevel::Info : LogLevel::Warning);
    if (o.version) {
        out << "gamepack " << GP_VERSION << "\n";
        return fail(0);
    }
    if (o.help) {
        out << usage();
        return fail(0);
    }
    size_t packIndex = 0;
    if (!o.pack.empty()) {
        while (packIndex < packs.size() && packs[packIndex].name != o.pack) ++packIndex;
        if (packIndex == packs.size()) {
            err << "gamepack: unknown pack '" << o.pack << "' (see --list-scenes)\n";
            return fail(2);
        }
    }
    if (o.listScenes) {
        // Every pack's list, or only the one --pack names.
        for (size_t p = 0; p < packs.size(); ++p) {
            if (!o.pack.empty() && p != packIndex) continue;
            out << "pack " << packs[p].name << "\n";
            const SceneList& list = packs[p].scenes;
            for (int i = 0; i < list.size(); ++i) out << i << " " << list.at(i)->name << "\n";
        }
        return fail(0);
    }
    if (packs.empty() || packs[packIndex].scenes.size() == 0) {
        err << "gamepack: the scene list is empty\n";
        return fail(1);
    }
    const SceneList& scenes = packs[packIndex].scenes;
    const std::string packName = packs[packIndex].name;
    int first = 0;
    if (!o.scene.empty()) {
        first = scenes.indexOf(o.scene);
        if (first < 0) {
            err << "gamepack: unknown scene '" << o.scene << "' in pack '" << packName
                << "' (see --list-scenes)\n";
            return fail(2);
        }
    }
    if (!o.replay.empty()) {
        ReplayParse parsed = loadReplay(o.replay);
        if (!parsed.ok()) {
            err << "gamepack: " << parsed.error << "\n";
            return fail(2);
        }
        s.player.emplace(std::move(parsed.events));
    }

    if (o.seed)
        Random::seed(*o.seed);
    else
        Random::seed(
            static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));

    std::string dataDir = o.dataDir.empty() ? defaultDataDir() : o.dataDir;
    if (std::string clash = outputClash(o, storePath(dataDir)); !clash.empty()) {
        err << "gamepack: " << clash << "\n";
        return fail(2);
    }
    if (s.hooks.logFile) Log::openFile(logFilePath(dataDir));
    // The window opens while this is the process's only thread: SDL's X11 start parses the
    // desktop's compose table (half a megabyte, one character at a time through stdio), and
    // the C library locks each of those reads once a second thread exists (the store's
    // writer below).
    if (!o.windowless()) {
        s.window = std::make_unique<Window>();
        if (!s.window->startVideo(err) || !s.window->open(o.width, o.height, err)) {
            s.window.reset();
            return fail(1);
        }
    }
    s.store = openSqliteStore(storePath(dataDir));
    if (s.hooks.wrapStore) s.store = s.hooks.wrapStore(std::move(s.store));
    s.engine = std::make_unique<Engine>();
    Engine& engine = *s.engine;
    installServices(engine);
    useSystemServices(engine, !o.windowless());
    engine.setStore(s.store.get());
    AppServices& services = AppServices::of(engine);
    services.setDataFolder(dataDir);
    std::string assets = s.hooks.assetFolder.empty()
                             ? findAssetFolder(std::getenv("GAMEPACK_ASSETS"), executableFolder(),
                                               developerAssetFolder())
                             : s.hooks.assetFolder;
    if (assets.empty()) {
        const char* env = std::getenv("GAMEPACK_ASSETS");
        err << "gamepack: no asset folder found ("
            << (env && *env
                    ? std::string("GAMEPACK_ASSETS=") + env + " is not a folder"
                    : std::string("looked in ../share/gamepack/assets beside the executable"))
            << "); pictures and the policy page are missing\n";
    }
    services.setAssetFolder(assets);
    Log::info("assets: " + (assets.empty() ? std::string("none") : assets));
    if (o.offline) services.setReachability(Reachability::NotReachable);
    if (!o.pictureBase.empty()) setPictureBase(o.pictureBase);
    engine.setScreenSize({1080, 1920});
    engine.setPacks(std::move(packs));

    if (s.window) {
        // Saving off for this run (another instance, an unwritable folder): the title says so.
        if (std::string notice = s.store->notice(); !notice.empty())
            SDL_SetWindowTitle(s.window->window, ("gamepack \xE2\x80\x94 " + notice).c_str());
        engine.setDrawer(s.window->drawer.get());
        SDL_Window* sdl = s.window->window;
        services.setFullScreenHandler([sdl](bool on) {
            SDL_SetWindowFullscreen(sdl, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        });
        services.setClipboardHandler([](const std::string& text) {
            if (SDL_SetClipboardText(text.c_str()) == 0) return true;
            Log::error(std::string("Clipboard not set: ") + SDL_GetError());
            return false;
        });
    }
    if (s.window && !o.mute && s.hooks.openAudioAtStart) {
        // The device opens after the first frame (see windowFrame): its start can take a while
        // with a sound server. A sound of the first frame is held until then.
        s.audio = std::make_shared<DeferredOutput>(openMixerOutput);
        if (auto* audio = engine.service<AudioSystem>()) audio->setOutput(s.audio);
    }
    // A replay that drives pads has its virtual pads from its first frame; a window opens the
    // controllers once its first frame is shown (see windowFrame).
    if (s.player && s.player->usesPads()) openPads(s);
    if (!o.record.empty() && !s.recorder.open(o.record)) {
        err << "gamepack: cannot write " << o.record << "\n";
        s.engine.reset();
        return fail(1);
    }

    if (packIndex == 0)
        engine.loadSceneNow(first);
    else
        engine.switchPackNow(packName, first);
    s.started = true;
    return true;
}

// The controllers, once: a replay's virtual pads are fed through them.
void AppRun::openPads(State& s) {
    if (s.padsTried) return;
    s.padsTried = true;
    if (s.controllers.open() && s.player) s.player->pads = &s.controllers;
}

// The keys of the replay's virtual pads, made by SDL's controller code as a real pad's are.
void AppRun::feedPads(State& s) {
    if (!s.player || !s.player->pads) return;
    std::vector<std::pair<Key, bool>> keys;
    s.controllers.pump(keys);
    queuePadKeys(s.engine->input(), keys);
}

void AppRun::runWindowless() {
    State& s = *s_;
    Engine& engine = *s.engine;
    // Fixed frame time. Without --frames: one frame, or the whole replay and one more. Frames
    // take no real time here, so work on other threads (pictures, downloads) is waited for
    // frame by frame, and a run gives the same frames on a busy machine as on an idle one.
    engine.setLockstep(true);
    bool tail = false;
    while (!engine.quitRequested()) {
        if (s.o.frames >= 0) {
            if (s.done >= static_cast<uint64_t>(s.o.frames)) break;
        } else if (!s.player) {
            if (s.done >= 1) break;
        } else if (s.player->done() && engine.input().queued() == 0) {
            if (tail) break;
            tail = true;
        }
        if (s.player) s.player->feed(engine, engine.frameCount() + 1);
        feedPads(s);
        engine.frame(static_cast<float>(s.o.dt));
        ++s.done;
    }
}

bool AppRun::windowFrame() {
    State& s = *s_;
    Engine& engine = *s.engine;
    if (engine.quitRequested()) return false;
    if (s.o.frames >= 0 && s.done >= static_cast<uint64_t>(s.o.frames)) return false;
    // SDL's controller start walks the input devices and loads udev, which the first frame
    // has no use for: the pads come up after it (a pad plugged in already arrives then), and
    // so does the sound device.
    if (s.done > 0) {
        openPads(s);
        if (s.audio) s.audio->open();
    }
    if (!pump(*s.window, engine, s.recorder, s.controllers)) return false;
    s.window->reportFrame(engine);
    if (s.player) s.player->feed(engine, engine.frameCount() + 1);
    feedPads(s);
    double step = s.pacer.beginFrame();
    if (s.player && s.hooks.replayAtFixedStep) step = s.o.dt;
    engine.frame(static_cast<float>(step));
    ++s.done;
    double present = s.window->drawer->takePresentSeconds();
    // The last frame of a run with --frames is followed by the quit: no slot to sleep out.
    bool last = s.o.frames >= 0 && s.done >= static_cast<uint64_t>(s.o.frames);
    if (s.hooks.paceFrames && !last) s.pacer.endFrame(present);
    return true;
}

int AppRun::finish() {
    State& s = *s_;
    if (!s.started) return s.code;
    s.started = false;
    Engine& engine = *s.engine;
    engine.runQuit();
    int code = 0;
    if (!s.o.screenshot.empty()) {
        if (!saveScreenshot(engine, s.o.screenshot)) {
            s.err << "gamepack: cannot write the screenshot " << s.o.screenshot << "\n";
            code = 1;
        }
    }
    if (!s.o.dump.empty() && !writeDump(engine, s.o.dump)) {
        s.err << "gamepack: cannot write the dump " << s.o.dump << "\n";
        code = 1;
    }
    s.recorder.close();
    engine.setDrawer(nullptr);
    if (auto* audio = engine.service<AudioSystem>()) audio->setOutput(nullptr);
    s.audio.reset();
    silenceMixerForExit();
    s.engine.reset();
#if !defined(__EMSCRIPTEN__) || defined(__EMSCRIPTEN_PTHREADS__)
    // The store's close (its writer's last commit, SQLite's checkpoint and syncs) waits on the
    // disk and the window's on the display: the two go on side by side. The window's close
    // logs nothing.
    std::thread closing([store = std::move(s.store)]() mutable { store.reset(); });
    s.window.reset();
    closing.join();
#else
    s.window.reset();
    s.store.reset();
#endif
    Log::closeFile();
    s.code = code;
    return code;
}

std::string logFilePath(const std::string& dataDir) {
    return (std::filesystem::path(dataDir) / "gamepack.log").string();
}

int runApp(const Options& o, std::vector<ScenePack> packs, std::ostream& out, std::ostream& err) {
    AppRun run(o, std::move(packs), out, err);
    if (!run.start()) return run.exitCode();
    if (run.windowed()) {
        // The body is empty because windowFrame() does the whole frame and its result decides
        // whether to go on.
        while (run.windowFrame()) {
        }
    } else {
        run.runWindowless();
    }
    return run.finish();
}

int runMain(int argc, char** argv, SceneList scenes, std::ostream& out, std::ostream& err) {
    std::vector<ScenePack> packs;
    packs.push_back({"default", std::move(scenes)});
    return runMain(argc, argv, std::move(packs), out, err);
}

int runMain(int argc, char** argv, std::vector<ScenePack> packs, std::ostream& out,
            std::ostream& err) {
    // Skips the program name. With argc 0 both ends are argv, which gives an empty list.
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    Options o;
    std::string error;
    if (!parseOptions(args, o, error)) {
        err << "gamepack: " << error << "\n";
        return 2;
    }
    return runApp(o, std::move(packs), out, err);
}

}  // namespace gp::app
