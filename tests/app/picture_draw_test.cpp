// A shipped level picture fetched into an interface image is what the player sees on screen,
// fading in from the placeholder.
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

}  // namespace
