// Drawing cost of a board of 100 textured sprites and 20 texts: window renderer and software
// picture.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "app/draw.h"
#include "platform/camera.h"
#include "platform/drawing.h"
#include "platform/headless.h"
#include "platform/ui.h"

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
    auto* canvas = gp::createObject("Canvas");
    canvas->addComponent<gp::Canvas>();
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

void BM_WindowFrame540x960(benchmark::State& state) {
    const char* display = std::getenv("DISPLAY");
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (!display || !*display || (driver && std::string(driver) == "dummy")) {
        state.SkipWithError(
            "no display: run under Xvfb (DISPLAY=:99) to measure the window renderer");
        return;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError((std::string("no display: ") + SDL_GetError()).c_str());
        return;
    }
    SDL_Window* win = SDL_CreateWindow("bench", 0, 0, 540, 960, SDL_WINDOW_ALLOW_HIGHDPI);
    // The app's own renderer choice, without vsync so the drawing itself is timed.
    SDL_Renderer* ren = win ? gp::app::createWindowRenderer(win, false) : nullptr;
    if (!ren) {
        state.SkipWithError((std::string("no renderer: ") + SDL_GetError()).c_str());
        if (win) SDL_DestroyWindow(win);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return;
    }
    SDL_RendererInfo info;
    SDL_GetRendererInfo(ren, &info);
    state.SetLabel(info.name);
    {
        gp::HeadlessHost host;
        host.run(buildBoard);
        host.step();
        gp::app::SdlDrawer drawer(ren);
        drawer.present = true;
        drawer.draw(host.engine());  // first frame uploads textures and renders the texts
        for (auto _ : state) {
            SDL_PumpEvents();
            drawer.draw(host.engine());
        }
    }
    SDL_DestroyRenderer(ren);
    SDL_DestroyWindow(win);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
BENCHMARK(BM_WindowFrame540x960)->Unit(benchmark::kMillisecond);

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
