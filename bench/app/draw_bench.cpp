// Drawing cost: a board of 100 textured sprites and 20 texts under two full-screen layers, and
// every scene of every pack, in a window (under Xvfb: SDL's software renderer) and offscreen.
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

#include "app/draw.h"
#include "bench/app/own_display.h"
#include "content/game_table.h"
#include "platform/core/camera.h"
#include "platform/host/headless.h"
#include "platform/media/render_data.h"
#include "platform/media/ui.h"

namespace {

using gp::Color;

void buildBoard() {
    auto* cam = gp::createObject("cam");
    cam->tag = "MainCamera";
    cam->transform().setPosition({0, 0, -10});
    cam->addComponent<gp::Camera>()->orthographicSize = 9.6f;
    // A few pieces drawn into textures, shared the way a game's board shares them.
    std::shared_ptr<gp::Sprite> pieces[4];
    for (int k = 0; k < 4; ++k) {
        auto tex = std::make_shared<gp::Texture>(96, 96);
        tex->fillRoundedRect(2, 2, 92, 92, 16, Color::hsv(k / 4.f, 0.6f, 0.9f));
        tex->ring(48, 48, 30, 8, Color::white());
        tex->line(18, 48, 78, 48, 10, Color::hex(0x203040));
        pieces[k] = gp::Sprite::fromTexture(tex, 100);
    }
    for (int i = 0; i < 100; ++i) {
        auto* o = gp::createObject("piece");
        o->transform().setPosition({-4.5f + (i % 10), -4.5f + (i / 10), 0});
        o->transform().setEulerAngles({0, 0, 90.f * (i % 4)});
        o->addComponent<gp::SpriteRenderer>()->sprite = pieces[i % 4];
    }
    // Real scenes lay a full-screen backdrop under their interface and dim the screen under a
    // dialog: one opaque layer and one translucent one.
    auto layer = [](const std::string& name, int order, Color c) {
        auto* o = gp::createObject(name);
        o->addComponent<gp::Canvas>()->sortingOrder = order;
        auto* l = gp::createObject("layer", &o->transform());
        l->addComponent<gp::UiRect>()->stretch();
        l->addComponent<gp::Image>()->color = c;
    };
    layer("Backdrop", -1, Color::hex(0xf3efe8).withAlpha(1));
    layer("Dim", 1, Color(0, 0, 0, 0.5f));
    auto* canvas = gp::createObject("Canvas");
    canvas->addComponent<gp::Canvas>()->sortingOrder = 2;
    for (int i = 0; i < 20; ++i) {
        auto* o = gp::createObject("label", &canvas->transform());
        auto* r = o->addComponent<gp::UiRect>();
        r->anchorMin = r->anchorMax = {0, 0};
        r->sizeDelta = {500, 70};
        r->setAnchoredPosition({i % 2 ? 800.f : 280.f, 1500.f + 40.f * (i / 2)});
        auto* t = o->addComponent<gp::Text>();
        t->text = "Level " + std::to_string(i + 1) + " wins: " + std::to_string(i * 3);
        t->fontSize = 40;
        t->color = Color::white();
    }
}

// A window of the given size with the app's own renderer choice, without vsync so that the
// drawing itself is timed. Skips the benchmark with the reason when there is no display.
struct WindowRig {
    SDL_Window* win = nullptr;
    SDL_Renderer* ren = nullptr;
    WindowRig(benchmark::State& state, int w, int h) {
        std::string why = benchapp::ensureDisplay();
        if (!why.empty()) {
            state.SkipWithError(("no display: " + why).c_str());
            return;
        }
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            state.SkipWithError((std::string("no display: ") + SDL_GetError()).c_str());
            return;
        }
        win = SDL_CreateWindow("bench", 0, 0, w, h, SDL_WINDOW_ALLOW_HIGHDPI);
        ren = win ? gp::app::createWindowRenderer(win, false) : nullptr;
        if (!ren) {
            state.SkipWithError((std::string("no renderer: ") + SDL_GetError()).c_str());
            return;
        }
        SDL_RendererInfo info;
        SDL_GetRendererInfo(ren, &info);
        int ow = 0, oh = 0;
        SDL_GetRendererOutputSize(ren, &ow, &oh);
        state.SetLabel(std::string(info.name) + " " + std::to_string(ow) + "x" +
                       std::to_string(oh));
    }
    ~WindowRig() {
        if (ren) SDL_DestroyRenderer(ren);
        if (win) SDL_DestroyWindow(win);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    bool ok() const { return ren != nullptr; }
};

// Draws and presents the host's current frame over and over.
void drawFrames(benchmark::State& state, WindowRig& rig, gp::HeadlessHost& host) {
    gp::app::SdlDrawer drawer(rig.ren);
    drawer.present = true;
    // The first frames upload textures, render the texts and prepare the pictures.
    for (int f = 0; f < 3; ++f) drawer.draw(host.engine());
    for (auto _ : state) {
        SDL_PumpEvents();
        drawer.draw(host.engine());
    }
}

void BM_WindowFrame540x960(benchmark::State& state) {
    WindowRig rig(state, 540, 960);
    if (!rig.ok()) return;
    gp::HeadlessHost host;
    host.run(buildBoard);
    host.step();
    drawFrames(state, rig, host);
}
BENCHMARK(BM_WindowFrame540x960)->Unit(benchmark::kMillisecond);

// The floor of a window frame: the camera's background and the present, nothing else.
void BM_WindowEmptyFrame(benchmark::State& state) {
    WindowRig rig(state, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    if (!rig.ok()) return;
    gp::HeadlessHost host;
    host.run([] {
        auto* cam = gp::createObject("cam");
        cam->tag = "MainCamera";
        cam->addComponent<gp::Camera>();
    });
    host.step();
    drawFrames(state, rig, host);
}
BENCHMARK(BM_WindowEmptyFrame)->Args({540, 960})->Args({1080, 1920})->Unit(benchmark::kMillisecond);

// Every scene of every pack (the lists --list-scenes prints), a second into play, drawn in a
// window of 540 x 960 and of 1080 x 1920: one benchmark per scene and size, named
// BM_Scene/PACK/SCENE/WxH (goals: 6 ms a frame at 540 x 960, 16 ms at 1080 x 1920; the floor is
// BM_WindowEmptyFrame at the same size).
void BM_Scene(benchmark::State& state, const std::string& pack, int index, int w, int h) {
    WindowRig rig(state, w, h);
    if (!rig.ok()) return;
    gp::HeadlessHost host;
    host.setPacks(content::packScenes(content::games()));
    bool loaded =
        pack == content::kDefaultPack ? host.load(index) : host.engine().switchPackNow(pack, index);
    if (!loaded) {
        state.SkipWithError(("cannot load scene " + std::to_string(index) + " of " + pack).c_str());
        return;
    }
    host.step(60);
    drawFrames(state, rig, host);
    state.counters["goal_ms"] = w <= 540 ? 6 : 16;
}

}  // namespace

// The scene benchmarks are registered here rather than by static objects: some games fill
// their level lists from statics of their own, which may not be set up yet at that time.
int main(int argc, char** argv) {
    for (const gp::ScenePack& pack : content::packScenes(content::games()))
        for (int i = 0; i < pack.scenes.size(); ++i)
            for (auto [w, h] : {std::pair{540, 960}, std::pair{1080, 1920}})
                benchmark::RegisterBenchmark(
                    ("BM_Scene/" + pack.name + "/" + pack.scenes.at(i)->name + "/" +
                     std::to_string(w) + "x" + std::to_string(h))
                        .c_str(),
                    [name = pack.name, i, w, h](benchmark::State& s) {
                        BM_Scene(s, name, i, w, h);
                    })
                    ->Unit(benchmark::kMillisecond)
                    ->MinTime(0.2);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

namespace {

void BM_SoftwareFrame1080x1920(benchmark::State& state) {
    gp::HeadlessHost host;
    host.run(buildBoard);
    host.step();
    gp::app::OffscreenPicture pic;
    pic.draw(host.engine());
    for (auto _ : state) {
        pic.draw(host.engine());
        benchmark::DoNotOptimize(pic.pixel(540, 960));
    }
}
BENCHMARK(BM_SoftwareFrame1080x1920)->Unit(benchmark::kMillisecond);

// The screenshot path as the executable runs it: a fresh picture, draw, PNG.
void BM_ScreenshotToPng(benchmark::State& state) {
    gp::HeadlessHost host;
    host.run(buildBoard);
    host.step();
    std::string path =
        std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/gp_bench_shot.png";
    for (auto _ : state) benchmark::DoNotOptimize(gp::app::saveScreenshot(host.engine(), path));
    std::remove(path.c_str());
}
BENCHMARK(BM_ScreenshotToPng)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// Writing the PNG alone, for the real start scene (goal: at most 60 ms), beside SDL_image's
// writer on the same picture.
std::string shotPath() {
    return std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") +
           "/gp_bench_png.png";
}

void drawStart(gp::HeadlessHost& host, gp::app::OffscreenPicture& pic) {
    host.setScenes(content::gamepackScenes());
    host.load("start");
    host.step(60);
    pic.draw(host.engine());
}

void BM_WritePngStartScene(benchmark::State& state) {
    gp::HeadlessHost host;
    gp::app::OffscreenPicture pic;
    drawStart(host, pic);
    for (auto _ : state) benchmark::DoNotOptimize(pic.savePng(shotPath()));
    std::remove(shotPath().c_str());
}
BENCHMARK(BM_WritePngStartScene)->Unit(benchmark::kMillisecond);

void BM_WritePngStartSceneSdlImage(benchmark::State& state) {
    gp::HeadlessHost host;
    gp::app::OffscreenPicture pic;
    drawStart(host, pic);
    // The same pixels in a surface of their own, written by IMG_SavePNG.
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormat(0, pic.width(), pic.height(), 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < pic.height(); ++y)
        for (int x = 0; x < pic.width(); ++x) {
            Color c = pic.pixelTopDown(x, y);
            static_cast<Uint32*>(s->pixels)[y * s->pitch / 4 + x] =
                SDL_MapRGBA(s->format, static_cast<Uint8>(c.r * 255), static_cast<Uint8>(c.g * 255),
                            static_cast<Uint8>(c.b * 255), static_cast<Uint8>(c.a * 255));
        }
    for (auto _ : state) benchmark::DoNotOptimize(IMG_SavePNG(s, shotPath().c_str()));
    SDL_FreeSurface(s);
    std::remove(shotPath().c_str());
}
BENCHMARK(BM_WritePngStartSceneSdlImage)->Unit(benchmark::kMillisecond);

}  // namespace
