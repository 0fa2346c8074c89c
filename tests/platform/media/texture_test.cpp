// Shapes drawn into textures: every pixel of a rounded box gets the share of it that the box
// covers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <thread>
#include <vector>

#include "platform/media/render_data.h"

namespace {

using gp::Color;

// How much of the pixel whose centre is (cx, cy) lies in the box: half a pixel either side of its
// edge, by the signed distance to the rounded box.
float coverage(float cx, float cy, float x, float y, float w, float h, float radius) {
    radius = std::clamp(radius, 0.f, std::min(w, h) / 2);
    float qx = std::fabs(cx - (x + w / 2)) - (w / 2 - radius);
    float qy = std::fabs(cy - (y + h / 2)) - (h / 2 - radius);
    float outside =
        std::hypot(std::max(qx, 0.f), std::max(qy, 0.f)) + std::min(std::max(qx, qy), 0.f) - radius;
    return std::clamp(0.5f - outside, 0.f, 1.f);
}

TEST(TextureShapes, RoundedBoxesCoverEachPixelByItsShare) {
    struct Case {
        float x, y, w, h, radius, alpha;
    } cases[] = {
        {2, 3, 40, 20, 6, 1},              // whole-pixel box
        {1.3f, 2.6f, 37.5f, 21.2f, 9, 1},  // off the pixel grid
        {0, 0, 48, 32, 0, 1},              // square corners
        {4, 4, 30, 30, 0.3f, 1},           // a radius under half a pixel
        {-6, -5, 30, 30, 15, 1},           // a circle, cut by the texture's edge
        {3, 2, 40, 26, 8, 0.6f},           // translucent
    };
    for (const auto& c : cases) {
        gp::Texture t(48, 32);
        Color ink(0.2f, 0.6f, 0.9f, c.alpha);
        t.fillRoundedRect(c.x, c.y, c.w, c.h, c.radius, ink);
        for (int py = 0; py < 32; ++py)
            for (int px = 0; px < 48; ++px) {
                float k = coverage(px + 0.5f, py + 0.5f, c.x, c.y, c.w, c.h, c.radius);
                Color got = t.pixel(px, py);
                ASSERT_NEAR(got.a, k * c.alpha, 1.f / 255)
                    << c.x << "," << c.y << " r" << c.radius << " at " << px << "," << py;
                if (k > 0) {
                    ASSERT_NEAR(got.r, ink.r, 1.f / 255) << px << "," << py;
                    ASSERT_NEAR(got.b, ink.b, 1.f / 255) << px << "," << py;
                }
            }
    }
}

TEST(TextureShapes, AnOpaqueBoxOverAnotherReplacesItAndATranslucentOneBlends) {
    gp::Texture t(40, 40, Color::red());
    t.fillRoundedRect(0, 0, 40, 40, 8, Color::blue());
    EXPECT_EQ(t.pixel(20, 20).b, 1.f);
    EXPECT_EQ(t.pixel(20, 20).r, 0.f);
    EXPECT_NEAR(t.pixel(0, 0).r, 1.f, 1.f / 255);  // the corner keeps what was there
    t.fillRoundedRect(10, 10, 20, 20, 4, Color(1, 1, 1, 0.5f));
    Color mixed = t.pixel(20, 20);
    EXPECT_NEAR(mixed.r, 0.5f, 1.5f / 255);
    EXPECT_NEAR(mixed.b, 1.f, 1.5f / 255);
    EXPECT_NEAR(mixed.a, 1.f, 1.f / 255);
}

}  // namespace

namespace {

TEST(TextureShapes, DiscsCoverEachPixelByItsShare) {
    for (float r : {0.4f, 3.f, 10.5f, 14.f}) {
        gp::Texture t(32, 32);
        t.fillCircle(15.3f, 16.1f, r, Color::green());
        for (int py = 0; py < 32; ++py)
            for (int px = 0; px < 32; ++px) {
                float d = std::hypot(px + 0.5f - 15.3f, py + 0.5f - 16.1f);
                float k = std::clamp(r - d + 0.5f, 0.f, 1.f);
                ASSERT_NEAR(t.pixel(px, py).a, k, 1.f / 255) << r << " at " << px << "," << py;
            }
    }
}

// The code-made sprites paint their textures when first read: the same pixels as painting at
// once, painted once however many threads ask, and whatever is drawn on later lands on top.
TEST(TexturePaintedOnFirstUse, GivesThePixelsOfAnEagerPaintingOnce) {
    const Color ink(0.3f, 0.7f, 0.2f, 0.9f);
    gp::Texture eager(40, 30);
    eager.fillRoundedRect(0, 0, 40, 30, 9, ink);

    struct Case {
        const char* what;
        std::function<void(gp::Texture&)> firstUse;
    } cases[] = {
        {"pixels read", [](gp::Texture& t) { (void)t.pixels(); }},
        {"one pixel read", [](gp::Texture& t) { (void)t.pixel(3, 4); }},
        {"read by many threads at once",
         [](gp::Texture& t) {
             std::vector<std::thread> readers;
             for (int i = 0; i < 8; ++i) readers.emplace_back([&t] { (void)t.pixels(); });
             for (auto& r : readers) r.join();
         }},
        {"copied", [](gp::Texture& t) { gp::Texture copy(t); }},
    };
    for (auto& c : cases) {
        int paints = 0;
        gp::Texture lazy(40, 30, [&](gp::Texture& t) {
            ++paints;
            t.fillRoundedRect(0, 0, 40, 30, 9, ink);
        });
        EXPECT_FALSE(lazy.painted()) << c.what;
        EXPECT_EQ(paints, 0) << c.what;
        c.firstUse(lazy);
        EXPECT_TRUE(lazy.painted()) << c.what;
        EXPECT_EQ(lazy.pixels(), eager.pixels()) << c.what;
        EXPECT_EQ(lazy.version(), 1u) << c.what;
        EXPECT_EQ(paints, 1) << c.what;
    }

    // Drawing on it first paints it, then draws over the painting.
    gp::Texture lazy(40, 30, [&](gp::Texture& t) { t.fillRoundedRect(0, 0, 40, 30, 9, ink); });
    gp::Texture both(40, 30);
    both.fillRoundedRect(0, 0, 40, 30, 9, ink);
    for (gp::Texture* t : {&lazy, &both}) t->fillCircle(20, 15, 6, Color(1, 0, 0, 0.5f));
    EXPECT_EQ(lazy.pixels(), both.pixels());
    EXPECT_GT(lazy.version(), 1u);

    // The sprite factories' textures wait for their first use.
    auto panel = gp::Sprite::roundedRect(40, 30, 9, ink);
    EXPECT_FALSE(panel->texture->painted());
    EXPECT_EQ(panel->texture->pixels(), eager.pixels());
    EXPECT_TRUE(panel->texture->painted());
}

}  // namespace
