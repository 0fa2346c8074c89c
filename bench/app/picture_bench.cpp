// Level pictures: decoding and uploading a 1080 x 1080 PNG (goal: 15 ms), a cached load from
// the call to the loaded notice, fade-in excluded (goal: 20 ms), and the first and second frames
// that show a newly decoded picture of 1080 to 4096 pixels across beside a steady frame of the
// same scene (goal: at most 2 x), each beside its floor.
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/draw.h"
#include "platform/host/headless.h"
#include "platform/media/ui.h"
#include "platform/services/download.h"
#include "tools/pictures/png_file.h"

namespace {

namespace fs = std::filesystem;

// A 1080 x 1080 PNG made of a shipped scene (busy, like a level picture) and written the way
// the level pictures are, as bytes.
const std::vector<uint8_t>& picture1080() {
    static std::vector<uint8_t> bytes = [] {
        std::vector<uint8_t> out;
        std::string src = std::string(GP_SOURCE_DIR) + "/assets/pictures/spot_01.png";
        SDL_Surface* scene = IMG_Load(src.c_str());
        if (!scene) return out;
        SDL_Surface* square =
            SDL_CreateRGBSurfaceWithFormat(0, 1080, 1080, 32, SDL_PIXELFORMAT_ABGR8888);
        SDL_Rect top{0, 0, 1080, 720}, low{0, 720, 1080, 360};
        SDL_BlitSurface(scene, nullptr, square, &top);
        SDL_Rect part{0, 200, 1080, 360};
        SDL_BlitSurface(scene, &part, square, &low);
        fs::path tmp = fs::temp_directory_path() / "gp_bench_1080.png";
        gp::pictures::writePng(tmp.string(), static_cast<const uint8_t*>(square->pixels), 1080,
                               1080);
        SDL_FreeSurface(square);
        SDL_FreeSurface(scene);
        std::ifstream in(tmp, std::ios::binary);
        out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        fs::remove(tmp);
        return out;
    }();
    return bytes;
}

gp::Image* g_image = nullptr;

void buildPictureScene() {
    auto* canvas = gp::createObject("Canvas");
    canvas->addComponent<gp::Canvas>();
    auto* o = gp::createObject("picture", &canvas->transform());
    auto* r = o->addComponent<gp::UiRect>();
    r->sizeDelta = {1080, 1080};
    g_image = o->addComponent<gp::Image>();
}

void decodeAndShow(benchmark::State& state, bool decode) {
    const auto& png = picture1080();
    if (png.empty()) {
        state.SkipWithError("could not make the 1080 x 1080 picture");
        return;
    }
    gp::HeadlessHost host;
    host.run(buildPictureScene);
    host.step();
    gp::app::OffscreenPicture pic;
    auto decoder = gp::makeSdlImageDecoder();
    std::string error;
    auto once = decoder->decode(png.data(), png.size(), gp::PictureFormat::Png, error);
    g_image->sprite = gp::Sprite::fromTexture(once);
    pic.draw(host.engine());
    for (auto _ : state) {
        if (decode) {
            // A new texture each time, so the drawer uploads it again.
            auto tex = decoder->decode(png.data(), png.size(), gp::PictureFormat::Png, error);
            g_image->sprite = gp::Sprite::fromTexture(tex);
        }
        pic.draw(host.engine());
        benchmark::DoNotOptimize(pic.pixel(540, 960));
    }
}

// Decode, upload and draw the frame that shows it.
void BM_DecodeUploadPng1080(benchmark::State& state) {
    decodeAndShow(state, true);
}
BENCHMARK(BM_DecodeUploadPng1080)->Unit(benchmark::kMillisecond);

// Floor: the same frame with the picture already uploaded.
void BM_FloorDrawUploadedPicture(benchmark::State& state) {
    decodeAndShow(state, false);
}
BENCHMARK(BM_FloorDrawUploadedPicture)->Unit(benchmark::kMillisecond);

// Bare reference: decoding alone.
void BM_DecodePng1080(benchmark::State& state) {
    const auto& png = picture1080();
    auto decoder = gp::makeSdlImageDecoder();
    std::string error;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            decoder->decode(png.data(), png.size(), gp::PictureFormat::Png, error));
}
BENCHMARK(BM_DecodePng1080)->Unit(benchmark::kMillisecond);

// From the call to the loaded notice for a picture in the cache, no fade-in. Frames are stepped
// as fast as they go while the worker reads and decodes.
void BM_CachedLoadToLoadedNotice(benchmark::State& state) {
    const auto& png = picture1080();
    gp::HeadlessHost host;
    auto& app = gp::AppServices::of(host.engine());
    fs::path data = fs::temp_directory_path() / "gp_bench_cache";
    app.setDataFolder(data.string());
    host.run(buildPictureScene);
    auto& downloads = gp::ImageDownloads::of(host.engine());
    const std::string url = "http://pictures.invalid/level_01.png";
    fs::create_directories(downloads.cacheFolder());
    {
        std::ofstream out(downloads.cachePath(url), std::ios::binary);
        out.write(reinterpret_cast<const char*>(png.data()),
                  static_cast<std::streamsize>(png.size()));
    }
    for (auto _ : state) {
        bool loaded = false;
        gp::PictureDef def;
        def.url = url;
        def.target = g_image;
        def.cache = true;
        def.onLoaded = [&] { loaded = true; };
        downloads.start(def);
        while (!loaded) host.step();
    }
    fs::remove_all(data);
}
BENCHMARK(BM_CachedLoadToLoadedNotice)->Unit(benchmark::kMillisecond);

// A busy decoded picture of size x size (a seeded pattern, so every row and column differs).
std::shared_ptr<gp::Texture> decodedPicture(int size, uint32_t seed) {
    std::vector<uint32_t> px(static_cast<size_t>(size) * size);
    uint32_t x = seed * 2654435761u + 1;
    for (auto& p : px) {
        x ^= x << 13, x ^= x >> 17, x ^= x << 5;
        p = 0xff000000u | (x & 0x00ffffffu);
    }
    return std::make_shared<gp::Texture>(size, size, std::move(px));
}

// Hands the download worker a picture made ahead, so the untimed part of each round does not
// wait for a real decode of a 4096-pixel PNG; the rest of the worker's work is its own.
struct MadeAheadDecoder : gp::ImageDecoder {
    std::shared_ptr<gp::Texture> next;
    std::shared_ptr<gp::Texture> decode(const uint8_t*, size_t, gp::PictureFormat,
                                        std::string& error) override {
        if (!next) error = "no picture made";
        return std::move(next);
    }
};

// A PNG's signature, header chunk (size x size) and end chunk: what the download checks before
// it decodes.
std::vector<uint8_t> pngShell(int size) {
    std::string s = "\x89PNG\r\n\x1a\n";
    s += std::string("\0\0\0\x0d", 4) + "IHDR";
    for (int i = 0; i < 2; ++i)
        for (int shift = 24; shift >= 0; shift -= 8) s += static_cast<char>((size >> shift) & 0xff);
    s += std::string("\x08\x06\0\0\0", 5) + std::string(4, '\0');
    s += std::string(4, '\0') + "IEND" + std::string(4, '\0');
    return {s.begin(), s.end()};
}

// The 1080 x 1080 image with pictures of size x size coming through the picture downloads (a
// file in the data folder) as level pictures do, drawn offscreen.
struct PictureStage {
    const int size;
    gp::HeadlessHost host;
    gp::app::OffscreenPicture pic;
    fs::path data;
    std::shared_ptr<MadeAheadDecoder> decoder = std::make_shared<MadeAheadDecoder>();
    uint32_t seed = 1;

    explicit PictureStage(int side) : size(side) {
        data = fs::temp_directory_path() / ("gp_bench_show_" + std::to_string(size));
        fs::create_directories(data);
        gp::AppServices::of(host.engine()).setDataFolder(data.string());
        host.run(buildPictureScene);
        host.step();
        gp::ImageDownloads::of(host.engine()).setDecoder(decoder);
        auto shell = pngShell(size);
        std::ofstream out(data / "level.png", std::ios::binary);
        out.write(reinterpret_cast<const char*>(shell.data()),
                  static_cast<std::streamsize>(shell.size()));
    }
    ~PictureStage() {
        std::error_code ec;
        fs::remove_all(data, ec);
    }
    void draw() {
        pic.draw(host.engine());
        benchmark::DoNotOptimize(pic.pixel(540, 960));
    }
    // Starts the next picture; `ended` is set with its end notice.
    void start(float fadeIn, bool& ended) {
        decoder->next = decodedPicture(size, seed++);
        ended = false;
        gp::PictureDef def;
        def.url = "file://" + (data / "level.png").string();
        def.target = g_image;
        def.fadeIn = fadeIn;
        def.onEnd = [&ended] { ended = true; };
        gp::ImageDownloads::of(host.engine()).start(def);
    }
    // Two pictures shown and drawn a few times: the caches and textures as a game has them.
    void warmUp() {
        for (int round = 0; round < 2; ++round) {
            fresh();
            for (int i = 0; i < 3; ++i) draw();
        }
    }
    // A new picture, in the image once this returns.
    void fresh() {
        bool ended = false;
        start(0, ended);
        while (!ended) host.step();
    }
};

// The picture widths the frame benchmarks show: the image's own, twice it and four times it.
void pictureWidths(benchmark::internal::Benchmark* b) {
    b->Arg(1080)->Arg(2048)->Arg(4096);
}

// One frame with a picture in the image, its update and its drawing: the first (frame 0) or the
// second (1) that shows a new picture, or (-1) a frame of the same scene once it has been shown
// for a while. The worker is let finish before each frame, untimed, so no frame waits for it
// (a window's frames never do); the frames around the timed one are untimed as well.
void showPicture(benchmark::State& state, int frame) {
    PictureStage stage(static_cast<int>(state.range(0)));
    stage.warmUp();
    gp::Engine& engine = stage.host.engine();
    auto timedFrame = [&] {
        gp::ImageDownloads::of(engine).settle(engine);
        auto t0 = std::chrono::steady_clock::now();
        stage.host.step();
        stage.draw();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    };
    for (auto _ : state) {
        double seconds = 0;
        if (frame < 0) {
            seconds = timedFrame();
        } else {
            bool ended = false;
            std::weak_ptr<gp::Sprite> before = g_image->sprite;
            stage.start(0, ended);
            // The frame whose update puts the new picture in the image is the first to show it.
            for (int i = 0; i < 1000; ++i) {
                seconds = timedFrame();
                if (g_image->sprite != before.lock()) break;
            }
            for (int i = 0; i < frame; ++i) seconds = timedFrame();
            while (!ended) stage.host.step();
        }
        state.SetIterationTime(seconds);
    }
}

void BM_FirstFrameOfANewPicture(benchmark::State& state) {
    showPicture(state, 0);
}
// A fixed count: the untimed frames and pictures around each timed frame cost far more.
BENCHMARK(BM_FirstFrameOfANewPicture)
    ->Apply(pictureWidths)
    ->Iterations(40)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_SecondFrameOfANewPicture(benchmark::State& state) {
    showPicture(state, 1);
}
// A fixed count: the untimed frames and pictures around each timed frame cost far more.
BENCHMARK(BM_SecondFrameOfANewPicture)
    ->Apply(pictureWidths)
    ->Iterations(40)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The worst frame while a new picture fades in over 0.8 s, as the games' level pictures do
// (each round's time is its worst frame; the frame updates are untimed).
void BM_WorstFrameOfAFadeIn(benchmark::State& state) {
    PictureStage stage(static_cast<int>(state.range(0)));
    stage.warmUp();
    for (auto _ : state) {
        bool ended = false;
        stage.start(0.8f, ended);
        double worst = 0;
        while (!ended) {
            stage.host.step();
            auto t0 = std::chrono::steady_clock::now();
            stage.draw();
            worst = std::max(
                worst,
                std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        }
        state.SetIterationTime(worst);
    }
}
BENCHMARK(BM_WorstFrameOfAFadeIn)
    ->Arg(1080)
    ->Arg(4096)
    ->Iterations(8)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Floor: a steady frame of the same scene with the picture half faded in (SDL blends each of
// its pixels).
void BM_SteadyFrameWithAHalfFadedPicture(benchmark::State& state) {
    PictureStage stage(static_cast<int>(state.range(0)));
    stage.fresh();
    g_image->color.a = 0.5f;
    for (int i = 0; i < 3; ++i) stage.draw();
    for (auto _ : state) stage.draw();
    g_image->color.a = 1;
}
BENCHMARK(BM_SteadyFrameWithAHalfFadedPicture)->Arg(1080)->Arg(4096)->Unit(benchmark::kMillisecond);

// Floor: a steady frame of the same scene.
void BM_SteadyFrameWithAPicture(benchmark::State& state) {
    showPicture(state, -1);
}
BENCHMARK(BM_SteadyFrameWithAPicture)
    ->Apply(pictureWidths)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
