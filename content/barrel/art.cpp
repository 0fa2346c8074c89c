// The barrel hit art made in code: the table's tiled boxes, the barrels, the jelly and the flat
// pictures.
#include "content/barrel/art.h"

#include <cmath>
#include <vector>

namespace content::barrel {

using gp::Color;
using gp::GameObject;
using gp::vec2;
using gp::vec3;

// Makes the barrel game's meshes and flat pictures from formulas and drawing calls. The three
// sprites are each drawn once, on first use, and then shared, so a change to a returned sprite
// shows everywhere it is used. The meshes are built anew on every call, which lets a caller bend
// its own copy. softBox is built on tiledBox, and barrelMesh takes its outline from
// barrelRadiusAt.
std::shared_ptr<gp::Sprite> starSprite() {
    static std::shared_ptr<gp::Sprite> s = [] {
        auto t = std::make_shared<gp::Texture>(96, 96);
        std::vector<vec2> points;
        for (int k = 0; k < 10; ++k) {
            // Starts straight up and steps 36 degrees, alternating tips at radius 48 with notches
            // at 20.8. Sine is subtracted because texture rows run downwards, so the first tip
            // lands at (48, 0).
            float a = gp::maths::pi / 2 + k * gp::maths::pi / 5;
            float r = k % 2 ? 20.8f : 48.f;
            points.push_back({48 + std::cos(a) * r, 48 - std::sin(a) * r});
        }
        t->fillPolygon(points, Color::white());
        return gp::Sprite::fromTexture(t, 16, "star");
    }();
    return s;
}

// Each face gets its own (n + 1) x (n + 1) grid, so vertices along the box's edges are repeated.
// With n = 2 and a top that is 54 vertices and 48 triangles. n must be at least 1, since it is a
// divisor.
std::shared_ptr<gp::Mesh> tiledBox(vec3 size, int n, bool withTop) {
    auto m = std::make_shared<gp::Mesh>();
    m->name = "tiled box";
    vec3 h = size * 0.5f;
    const vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (vec3 normal : normals) {
        if (!withTop && normal.y > 0.5f) continue;
        // u only has to be at right angles to the normal, so the top and bottom use x and the
        // sides use y.
        vec3 u = std::fabs(normal.y) > 0.5f ? vec3(1, 0, 0) : vec3(0, 1, 0);
        vec3 v = glm::cross(normal, u);
        int base = static_cast<int>(m->vertices.size());
        for (int a = 0; a <= n; ++a)
            for (int b = 0; b <= n; ++b) {
                float s = -1 + 2.f * a / n, t = -1 + 2.f * b / n;
                m->vertices.push_back((normal + u * s + v * t) * h);
            }
        for (int a = 0; a < n; ++a)
            for (int b = 0; b < n; ++b) {
                int i0 = base + a * (n + 1) + b, i1 = i0 + n + 1, i2 = i1 + 1, i3 = i0 + 1;
                // Wound so the face is counter-clockwise seen from outside (u x v = normal).
                m->triangles.insert(m->triangles.end(), {i0, i1, i2, i0, i2, i3});
            }
    }
    return m;
}

// The middle has the full 3.8 and the ends 90 percent of it, 3.42; at y = 2, t is 0.5 and the
// radius 3.705. Heights beyond the ends are not clamped.
float barrelRadiusAt(float y) {
    float t = 2 * y / kBarrelLength;
    return kBarrelRadius * (0.9f + 0.1f * (1 - t * t));
}

std::shared_ptr<gp::Mesh> barrelMesh(int segments) {
    auto m = std::make_shared<gp::Mesh>();
    m->name = "barrel";
    // The outline starts and ends on the axis with radius 0, which closes the barrel with lids.
    std::vector<vec2> profile{{0, -kBarrelLength / 2}};
    constexpr int bands = 8;
    for (int k = 0; k <= bands; ++k) {
        float y = -kBarrelLength / 2 + kBarrelLength * k / bands;
        profile.push_back({barrelRadiusAt(y), y});
    }
    profile.push_back({0, kBarrelLength / 2});
    // One extra vertex per ring repeats the first at a full turn, so the last segment needs no
    // wrap-around.
    int stride = segments + 1;
    for (size_t r = 0; r < profile.size(); ++r)
        for (int k = 0; k <= segments; ++k) {
            float a = 2 * gp::maths::pi * k / segments;
            m->vertices.push_back(
                {profile[r].x * std::cos(a), profile[r].y, profile[r].x * std::sin(a)});
        }
    // The ends repeat their rim ring, so the lids have edges of their own.
    for (int r = 0; r + 1 < static_cast<int>(profile.size()); ++r)
        for (int k = 0; k < segments; ++k) {
            int a = r * stride + k, b = a + 1, c = a + stride, d = c + 1;
            m->triangles.insert(m->triangles.end(), {a, c, b, b, c, d});
        }
    return m;
}

std::shared_ptr<gp::Mesh> softBox(float size, int n) {
    return tiledBox(vec3(size), n);
}

// A tint multiplies the colours, so it shows fully on the white border while the dark middle stays
// dark.
std::shared_ptr<gp::Sprite> frameSprite() {
    static std::shared_ptr<gp::Sprite> s = [] {
        auto t = std::make_shared<gp::Texture>(200, 200);
        t->fillRoundedRect(0, 0, 200, 200, 36, Color::white());
        t->fillRoundedRect(14, 14, 172, 172, 26, Color::hex(0x1c2347));
        return gp::Sprite::fromTexture(t, 100, "level frame");
    }();
    return s;
}

std::shared_ptr<gp::Sprite> cupSprite() {
    static std::shared_ptr<gp::Sprite> s = [] {
        auto t = std::make_shared<gp::Texture>(256, 256);
        Color gold = Color::hex(0xf7c233), dark = Color::hex(0xc98b12),
              shine = Color::hex(0xfff1b0);
        // The handles go first, so the bowl covers their inner halves.
        t->ring(52, 92, 34, 14, dark);
        t->ring(204, 92, 34, 14, dark);
        t->fillPolygon({{48, 40}, {208, 40}, {196, 110}, {160, 150}, {96, 150}, {60, 110}}, gold);
        t->fillRect(114, 150, 28, 44, dark);
        t->fillRoundedRect(70, 192, 116, 22, 8, gold);
        t->fillRoundedRect(56, 214, 144, 26, 8, dark);
        t->fillRoundedRect(76, 52, 18, 64, 8, shine);
        t->fillCircle(128, 92, 22, dark);
        t->fillPolygon({{128, 74},
                        {134, 86},
                        {147, 87},
                        {137, 96},
                        {140, 109},
                        {128, 102},
                        {116, 109},
                        {119, 96},
                        {109, 87},
                        {122, 86}},
                       shine);
        return gp::Sprite::fromTexture(t, 100, "cup");
    }();
    return s;
}

}  // namespace content::barrel
