// A shipped level picture fetched into an interface image is what the player sees on screen,
// fading in from the placeholder, and the copies new pictures are drawn from.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "app/draw.h"
#include "platform/host/headless.h"
#include "platform/media/ui.h"
#include "platform/services/download.h"

namespace {

TEST(PictureOnScreen, ShippedPictureFadesInOverThePlaceholder) {
    gp::HeadlessHost host;
    gp::Image* image = nullptr;
    host.run([&] {
        auto* canvas = gp::createObject("Canvas");
        canvas->addComponent<gp::Canvas>();
        auto* o = gp::createObject("picture", &canvas->transform());
        o->addComponent<gp::UiRect>()->sizeDelta = {720, 720};
        image = o->addComponent<gp::Image>();
    });
    // A grey placeholder, then the cat of the first word level.
    gp::PictureDef def;
    def.url = gp::pictureUrl("words_01.png");
    def.target = image;
    def.loadingPlaceholder = std::make_shared<gp::Texture>(8, 8, gp::Color::gray());
    def.fadeIn = 0.8f;
    bool loaded = false;
    def.onLoaded = [&] { loaded = true; };
    gp::downloadPicture(def);

    gp::app::OffscreenPicture pic;
    ASSERT_TRUE(pic.ok());
    pic.draw(host.engine());                 // the placeholder shows from the call on
    gp::Color before = pic.pixel(540, 960);  // the image sits in the middle of the screen
    EXPECT_NEAR(before.r, 0.5f, 0.05f);
    EXPECT_NEAR(before.b, 0.5f, 0.05f);

    // Bounded wait for the worker; then the fade runs on frame time.
    for (int i = 0; i < 3000 && !loaded; ++i) {
        host.step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(loaded);
    pic.draw(host.engine());
    // The middle of the picture is the cat's orange face.
    gp::Color after = pic.pixel(540, 960);
    gp::Color source = image->sprite->texture->pixel(360, 360);
    EXPECT_NEAR(after.r, source.r, 0.05f);
    EXPECT_NEAR(after.g, source.g, 0.05f);
    EXPECT_NEAR(after.b, source.b, 0.05f);
    EXPECT_GT(after.r, after.b + 0.3f);
}

// A picture far larger than its image (a photo shown small) looks on its first frame as it does
// on every frame after: each quarter of it in its own colour, where it lies.
TEST(PictureOnScreen, APictureLargerThanItsImageShowsAlikeFromItsFirstFrame) {
    const gp::Color quarters[4] = {gp::Color::hex(0xd8413a), gp::Color::hex(0x3f8f3a),
                                   gp::Color::hex(0x2a6fdb), gp::Color::hex(0xf3d9a4)};
    struct Case {
        int size;
        gp::Color tint;
    } cases[] = {{2048, gp::Color::white()}, {4096, gp::Color(1, 1, 1, 0.5f)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        gp::HeadlessHost host;
        gp::Image* image = nullptr;
        host.run([&] {
            auto* canvas = gp::createObject("Canvas");
            canvas->addComponent<gp::Canvas>();
            auto* o = gp::createObject("picture", &canvas->transform());
            o->addComponent<gp::UiRect>()->sizeDelta = {720, 720};
            image = o->addComponent<gp::Image>();
        });
        const int n = c.size, half = n / 2;
        std::vector<uint32_t> px(static_cast<size_t>(n) * n);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                const gp::Color q = quarters[(y < half ? 0 : 2) + (x < half ? 0 : 1)];
                auto ch = [](float v) { return static_cast<uint32_t>(v * 255 + 0.5f); };
                px[static_cast<size_t>(y) * n + x] =
                    0xff000000u | ch(q.b) << 16 | ch(q.g) << 8 | ch(q.r);
            }
        image->sprite = gp::Sprite::fromTexture(std::make_shared<gp::Texture>(n, n, px));
        image->color = c.tint;

        gp::app::OffscreenPicture pic;
        ASSERT_TRUE(pic.ok());
        // Points in each quarter of the 720 x 720 image in the middle of the 1080 x 1920 screen,
        // top row of the picture first.
        const int xs[] = {200, 360, 500, 700, 880}, rows[] = {620, 800, 950, 1100, 1300};
        std::vector<gp::Color> first;
        pic.draw(host.engine());
        for (int row : rows)
            for (int x : xs) first.push_back(pic.pixelTopDown(x, row));
        for (int i = 0; i < 3; ++i) pic.draw(host.engine());
        size_t k = 0;
        for (int row : rows)
            for (int x : xs) {
                const gp::Color later = pic.pixelTopDown(x, row), now = first[k++];
                EXPECT_EQ(now.r, later.r) << x << "," << row;
                EXPECT_EQ(now.g, later.g) << x << "," << row;
                EXPECT_EQ(now.b, later.b) << x << "," << row;
                if (x == 540 || row == 960) continue;  // on the picture's middle lines
                // The screen's colour there: the tinted quarter over the dark background, or
                // the background alone outside the image.
                const bool inside = x > 180 && x < 900 && row > 600 && row < 1320;
                const gp::Color under = pic.pixelTopDown(40, 40);
                gp::Color want = under;
                if (inside) {
                    const gp::Color q = quarters[(row < 960 ? 0 : 2) + (x < 540 ? 0 : 1)];
                    const float a = c.tint.a;
                    want = {q.r * a + under.r * (1 - a), q.g * a + under.g * (1 - a),
                            q.b * a + under.b * (1 - a), 1};
                }
                EXPECT_NEAR(now.r, want.r, 2.f / 255) << x << "," << row;
                EXPECT_NEAR(now.g, want.g, 2.f / 255) << x << "," << row;
                EXPECT_NEAR(now.b, want.b, 2.f / 255) << x << "," << row;
            }
    }
}

// A busy picture (a seeded pattern, so every row and column differs).
std::shared_ptr<gp::Texture> busyPicture(int n, uint32_t seed) {
    std::vector<uint32_t> px(static_cast<size_t>(n) * n);
    uint32_t x = seed * 2654435761u + 1;
    for (auto& p : px) {
        x ^= x << 13, x ^= x >> 17, x ^= x << 5;
        p = 0xff000000u | (x & 0x00ffffffu);
    }
    return std::make_shared<gp::Texture>(n, n, std::move(px));
}

// A 720 x 720 image in the middle of the screen.
gp::Image* pictureScene() {
    auto* canvas = gp::createObject("Canvas");
    canvas->addComponent<gp::Canvas>();
    auto* o = gp::createObject("picture", &canvas->transform());
    o->addComponent<gp::UiRect>()->sizeDelta = {720, 720};
    return o->addComponent<gp::Image>();
}

// Points of that image, a few pixels apart.
std::vector<float> imagePoints(const gp::app::OffscreenPicture& pic) {
    std::vector<float> out;
    for (int row = 601; row < 1320; row += 7)
        for (int x = 181; x < 900; x += 5) {
            gp::Color c = pic.pixelTopDown(x, row);
            out.insert(out.end(), {c.r, c.g, c.b});
        }
    return out;
}

// The image's points with `picture` in it at `tint`, drawn by a drawer that saw nothing else.
std::vector<float> shownAlone(const std::shared_ptr<gp::Texture>& picture, gp::Color tint) {
    gp::HeadlessHost host;
    gp::Image* image = nullptr;
    host.run([&] { image = pictureScene(); });
    image->color = tint;
    image->sprite = gp::Sprite::fromTexture(picture);
    gp::app::OffscreenPicture pic;
    for (int i = 0; i < 3; ++i) pic.draw(host.engine());
    return imagePoints(pic);
}

// The image's points over the first frames that show a new picture of the size of the one
// before it, at each of `tints` in turn (the last one held), with or without the download
// worker's copy of it.
std::vector<std::vector<float>> framesOfANewPicture(int size, const std::vector<gp::Color>& tints,
                                                    bool workerCopy) {
    gp::HeadlessHost host;
    gp::Image* image = nullptr;
    host.run([&] { image = pictureScene(); });
    image->color = tints.front();
    auto earlier = busyPicture(size, 1);
    image->sprite = gp::Sprite::fromTexture(earlier);
    gp::app::OffscreenPicture pic;
    for (int i = 0; i < 3; ++i) pic.draw(host.engine());
    auto next = busyPicture(size, 2);
    if (workerCopy) {
        auto [w, h] = gp::drawn::lastSize(*earlier);
        EXPECT_GT(w, 0);
        gp::drawn::keepCopy(next, gp::makeDrawnCopy(*next, w, h));
    }
    image->sprite = gp::Sprite::fromTexture(next);
    earlier.reset();
    std::vector<std::vector<float>> frames;
    for (size_t i = 0; i < tints.size() + 2; ++i) {
        image->color = tints[std::min(i, tints.size() - 1)];
        pic.draw(host.engine());
        frames.push_back(imagePoints(pic));
    }
    return frames;
}

// A new picture in the place of another of its size shows as it does with no copy from the
// download worker, frame by frame, held or fading in, and settles on what a drawer that never
// saw the other shows: no pixel of the earlier picture is left in the texture it takes over.
TEST(PictureOnScreen, ANewPictureShowsAsItselfWithOrWithoutTheWorkersCopy) {
    const gp::Color white = gp::Color::white();
    const std::vector<gp::Color> fade = {gp::Color(1, 1, 1, 0.2f), gp::Color(1, 1, 1, 0.5f),
                                         gp::Color(1, 1, 1, 0.8f), white};
    struct Case {
        const char* what;
        std::vector<gp::Color> tints;
    } cases[] = {
        {"held", {white}},
        {"held faded", {gp::Color(1, 1, 1, 0.4f)}},
        {"held tinted", {gp::Color(1, 0.8f, 0.6f, 0.7f)}},
        {"fading in", fade},
    };
    // Drawn at its own size, larger but not twice, and far larger.
    for (int size : {720, 1000, 2048})
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(size) + " " + c.what);
            auto without = framesOfANewPicture(size, c.tints, false);
            auto with = framesOfANewPicture(size, c.tints, true);
            ASSERT_EQ(with.size(), without.size());
            for (size_t i = 0; i < with.size(); ++i) EXPECT_TRUE(with[i] == without[i]) << i;
            auto alone = shownAlone(busyPicture(size, 2), c.tints.back());
            EXPECT_TRUE(with.back() == alone);
            if (c.tints.size() == 1 && c.tints[0].a == 1) {
                EXPECT_TRUE(with.front() == alone) << "from its first frame";
            }
        }
}

// A drawn copy holds what SDL's software renderer shows when it scales the picture to that
// size: every pixel, in its 0xAARRGGBB, and it tells whether the picture is wholly opaque.
TEST(DrawnCopy, IsThePictureAsTheRendererScalesIt) {
    struct Case {
        int w, h, outW, outH;
        bool translucentPixel;
    } cases[] = {
        {300, 300, 300, 300, false}, {1000, 700, 333, 251, false}, {97, 61, 250, 180, false},
        {640, 480, 480, 640, true},  {5, 3, 1, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " to " +
                     std::to_string(c.outW) + "x" + std::to_string(c.outH));
        std::vector<uint32_t> px(static_cast<size_t>(c.w) * c.h);
        uint32_t x = 12345;
        for (auto& p : px) {
            x ^= x << 13, x ^= x >> 17, x ^= x << 5;
            p = 0xff000000u | (x & 0x00ffffffu);
        }
        if (c.translucentPixel) px[px.size() / 2] = 0x80204060u;
        gp::Texture picture(c.w, c.h, px);
        auto copy = gp::makeDrawnCopy(picture, c.outW, c.outH);
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->opaque, !c.translucentPixel);
        EXPECT_EQ(copy->version, picture.version());
        ASSERT_EQ(copy->pixels.size(), static_cast<size_t>(c.outW) * c.outH);

        // The same picture scaled by SDL's software renderer, unblended, onto a cleared screen.
        SDL_Surface* screen =
            SDL_CreateRGBSurfaceWithFormat(0, c.outW, c.outH, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_TRUE(screen);
        SDL_Renderer* r = SDL_CreateSoftwareRenderer(screen);
        ASSERT_TRUE(r);
        SDL_Texture* t =
            SDL_CreateTexture(r, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, c.w, c.h);
        ASSERT_TRUE(t);
        SDL_UpdateTexture(t, nullptr, px.data(), c.w * 4);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
        SDL_Rect dst{0, 0, c.outW, c.outH};
        SDL_RenderCopy(r, t, nullptr, &dst);
        SDL_RenderPresent(r);
        size_t differing = 0;
        for (int y = 0; y < c.outH; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(
                static_cast<const uint8_t*>(screen->pixels) + y * screen->pitch);
            for (int ox = 0; ox < c.outW; ++ox)
                differing += row[ox] != copy->pixels[static_cast<size_t>(y) * c.outW + ox];
        }
        EXPECT_EQ(differing, 0u);
        SDL_DestroyTexture(t);
        SDL_DestroyRenderer(r);
        SDL_FreeSurface(screen);
    }
    // Nothing to make at an empty size.
    gp::Texture picture(4, 4, gp::Color::white());
    EXPECT_EQ(gp::makeDrawnCopy(picture, 0, 4), nullptr);
    EXPECT_EQ(gp::makeDrawnCopy(picture, 4, -1), nullptr);
}

}  // namespace
