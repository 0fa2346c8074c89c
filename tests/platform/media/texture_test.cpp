// Shapes drawn into textures: every pixel of a rounded box gets the share of it that the box
// covers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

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

}  // namespace
