// The ant smasher's pictures, drawn in code once per run: ants in light greys so each kind tints
// them, the ground, the picnic, the queen, the power-ups, splats and gems.
#include "content/ants/art.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "content/ants/scenes.h"

namespace content::ants::art {

namespace {

using gp::Color;
using gp::Texture;
using gp::vec2;

// Returns n points at even angle steps, starting at the right and going down the picture first,
// since y grows downwards here. The last point is not a repeat of the first, so the polygon fill
// has to close the outline.
std::vector<vec2> ellipse(float cx, float cy, float rx, float ry, int n = 40, float wobble = 0,
                          unsigned seed = 1) {
    std::vector<vec2> p;
    for (int k = 0; k < n; ++k) {
        float a = 2 * gp::maths::pi * k / n;
        float w = 1;
        // The weights 0.5, 0.35 and 0.15 add up to 1, so the radius stays within 1 ± wobble: a
        // radius of 60 with wobble 0.22 reaches at most 73.2. The angle factors 3, 7 and 11 must
        // stay whole numbers, or the outline would have a jump where its end meets its start.
        if (wobble > 0) {
            // A fixed, bumpy outline: sums of sines keyed by the seed.
            w += wobble * (std::sin(a * 3 + seed) * 0.5f + std::sin(a * 7 + seed * 2.3f) * 0.35f +
                           std::sin(a * 11 + seed * 0.7f) * 0.15f);
        }
        p.push_back({cx + std::cos(a) * rx * w, cy + std::sin(a) * ry * w});
    }
    return p;
}

void fillEllipse(Texture& t, float cx, float cy, float rx, float ry, Color c) {
    t.fillPolygon(ellipse(cx, cy, rx, ry), c);
}

// The pivot is a fraction of the picture with y counted upwards, the opposite of the painters' y:
// {0.5, 1} is the middle of the top edge. The default is the centre.
std::shared_ptr<gp::Sprite> make(std::shared_ptr<Texture> t, const char* name,
                                 vec2 pivot = {0.5f, 0.5f}) {
    auto s = gp::Sprite::fromTexture(std::move(t), 100, name);
    s->pivot = pivot;
    return s;
}

/// A tiny deterministic generator for scattering the ground's specks.
struct Scatter {
    // The seed, and from then on the whole sequence: each draw depends on how many were taken
    // before it.
    unsigned state;
    float next() {
        // Unsigned overflow wraps modulo 2^32, which the generator relies on.
        state = state * 1664525u + 1013904223u;
        // Drops the low 8 bits, which repeat quickly in this kind of generator. The 24 bits left
        // divide by 2^24, giving a value from 0 up to but not including 1, exact in a float.
        return (state >> 8) / 16777216.f;
    }
};

}  // namespace

// The function-local static paints on the first call and hands the same sprite to later ones, so a
// caller that changes its pivot or other fields changes it for all the others too. The other
// pictures without a parameter work the same way.
std::shared_ptr<gp::Sprite> head() {
    static auto s = [] {
        auto t = std::make_shared<Texture>(128, 128, [=](Texture& tex) {
            // Mandibles at the front (the bottom of the picture: ants walk down their own y).
            tex.fillPolygon({{46, 96}, {34, 118}, {44, 124}, {58, 104}}, Color(0.3f, 0.3f, 0.3f));
            tex.fillPolygon({{82, 96}, {94, 118}, {84, 124}, {70, 104}}, Color(0.3f, 0.3f, 0.3f));
            // This darker ellipse shows as a rim around the next one. That one sits 2 pixels
            // higher, so the rim is 7 pixels at the bottom (108 against 101) and 3 at the top, as
            // if lit from above.
            fillEllipse(tex, 64, 60, 52, 48, Color(0.55f, 0.55f, 0.55f));
            fillEllipse(tex, 64, 58, 47, 43, Color(0.8f, 0.8f, 0.8f));
            fillEllipse(tex, 50, 40, 16, 10, Color(1, 1, 1));
            tex.fillCircle(36, 80, 11, Color::black());
            tex.fillCircle(92, 80, 11, Color::black());
            tex.fillCircle(33, 77, 3.5f, Color(1, 1, 1, 0.9f));
            tex.fillCircle(89, 77, 3.5f, Color(1, 1, 1, 0.9f));
        });
        return make(t, "ant head");
    }();
    return s;
}

std::shared_ptr<gp::Sprite> segment() {
    static auto s = [] {
        auto t = std::make_shared<Texture>(128, 128, [=](Texture& tex) {
            // Both discs share a centre, so the rim is an even 6 pixels all round; the off-centre
            // highlight alone gives the direction of the light.
            fillEllipse(tex, 64, 64, 60, 60, Color(0.5f, 0.5f, 0.5f));
            fillEllipse(tex, 64, 64, 54, 54, Color(0.78f, 0.78f, 0.78f));
            fillEllipse(tex, 48, 42, 20, 13, Color(1, 1, 1));
        });
        return make(t, "ant segment");
    }();
    return s;
}

std::shared_ptr<gp::Sprite> antenna() {
    static auto s = [] {
        auto t = std::make_shared<Texture>(16, 96, [=](Texture& tex) {
            tex.fillRoundedRect(5, 0, 6, 90, 3, Color(0.55f, 0.55f, 0.55f));
            tex.fillCircle(8, 88, 6, Color(0.5f, 0.5f, 0.5f));
            // Hangs from its top edge: the antenna points along the head's walking direction.
        });
        return make(t, "antenna", {0.5f, 1});
    }();
    return s;
}

std::shared_ptr<gp::Sprite> splat() {
    static auto s = [] {
        auto t = std::make_shared<Texture>(160, 160, [=](Texture& tex) {
            // The two layers use different seeds, so their bumps do not run parallel. The outer
            // one reaches at most 73.2 pixels from the centre at 80, which keeps it inside the
            // picture.
            tex.fillPolygon(ellipse(80, 80, 60, 56, 48, 0.22f, 3), Color(0.42f, 0.47f, 0.1f, 0.9f));
            tex.fillPolygon(ellipse(80, 80, 44, 40, 40, 0.25f, 5),
                            Color(0.62f, 0.66f, 0.16f, 0.95f));
            tex.fillCircle(62, 64, 9, Color(0.85f, 0.85f, 0.45f, 0.8f));
        });
        return make(t, "splat");
    }();
    return s;
}

std::shared_ptr<gp::Sprite> droplet() {
    static auto s = [] {
        auto t = std::make_shared<Texture>(32, 64, [=](Texture& tex) {
            fillEllipse(tex, 16, 32, 11, 28, Color(0.5f, 0.55f, 0.12f, 0.95f));
        });
        return make(t, "droplet");
    }();
    return s;
}

std::shared_ptr<gp::Sprite> ground() {
    static auto s = [] {
        auto t = std::make_shared<Texture>(540, 960, [=](Texture& tex) {
            tex.fill(Color::hex(0xc9a46a));
            // One generator feeds the patches, the specks and the grass in turn. An extra or
            // missing draw anywhere shifts everything painted after it.
            Scatter r{7};
            for (int k = 0; k < 60; ++k) {
                // The declarators are evaluated left to right, so the draws go to x, y and the
                // radius in that order. Radii run from 20 to 80.
                float x = r.next() * 540, y = r.next() * 960, rad = 20 + r.next() * 60;
                Color c = r.next() < 0.5f ? Color::hex(0xbf9a5f) : Color::hex(0xd3b077);
                // The loop index is the seed, which gives each patch its own outline.
                tex.fillPolygon(ellipse(x, y, rad, rad * 0.7f, 24, 0.2f, k), c.withAlpha(0.6f));
            }
            for (int k = 0; k < 900; ++k) {
                float x = r.next() * 540, y = r.next() * 960, rad = 0.8f + r.next() * 2.2f;
                Color c = r.next() < 0.5f ? Color::hex(0x8f6d3e) : Color::hex(0xe8cf9c);
                tex.fillCircle(x, y, rad, c.withAlpha(0.8f));
            }
            // Tufts of grass along both sides.
            for (int k = 0; k < 40; ++k) {
                // Odd tufts stand in the right 40 pixels and even ones in the left 40. Either
                // branch takes one draw, so the side does not upset the sequence.
                float x = (k % 2 ? 540 - r.next() * 40 : r.next() * 40), y = r.next() * 960;
                for (int b = -2; b <= 2; ++b)
                    tex.line(x, y, x + b * 6 + (r.next() - 0.5f) * 6, y - 22 - r.next() * 14, 3,
                             Color::hex(0x6f9a3a));
            }
        });
        return make(t, "ground");
    }();
    return s;
}

std::shared_ptr<gp::Sprite> picnic() {
    static auto s = [] {
        const int w = 540, h = 330;
        auto t = std::make_shared<Texture>(w, h, [=](Texture& tex) {
            // 540 / 45 gives twelve whole columns. The rows start at 14, and an eighth one starts
            // at 329, which covers the last pixel row of the 330.
            const int cell = 45;
            for (int y = 14; y < h; y += cell)
                for (int x = 0; x < w; x += cell) {
                    // The row offset of 14 is taken off before dividing, so that each row gets its
                    // own whole index. Column 0 of row 0 sums to 0 and is red; its neighbours to
                    // the right and below sum to 1 and are pale.
                    bool red = ((x / cell) + ((y - 14) / cell)) % 2 == 0;
                    tex.fillRect(x, y, cell, cell,
                                 red ? Color::hex(0xd8413a) : Color::hex(0xf7efe4));
                }
            // A scalloped hem along the top.
            for (int x = 0; x <= w; x += 30) tex.fillCircle(x + 15, 16, 15, Color::hex(0xd8413a));
            // Watermelon slice, a cake and a cherry.
            tex.fillPolygon({{70, 150}, {190, 150}, {130, 230}}, Color::hex(0x3f8f3a));
            // Inset within the green triangle, so that what remains of the green forms the rind.
            tex.fillPolygon({{80, 156}, {180, 156}, {130, 220}}, Color::hex(0xef5b6b));
            // The seeds zigzag: x goes 105, 117, 129, 141, 153 while y alternates between 170 and
            // 182.
            for (int k = 0; k < 5; ++k)
                tex.fillCircle(105 + k * 12, 170 + (k % 2) * 12, 3, Color::black());
            tex.fillRoundedRect(300, 120, 170, 110, 18, Color::hex(0xf3d9a4));
            tex.fillRoundedRect(300, 120, 170, 36, 18, Color::hex(0xfdf6f0));
            // Centred on the icing's lower edge (120 + 36 = 156), so the lower halves hang down
            // over the cake as drips.
            for (int x = 312; x < 470; x += 26) tex.fillCircle(x, 156, 10, Color::hex(0xfdf6f0));
            tex.fillCircle(385, 110, 16, Color::hex(0xc0152a));
            tex.line(385, 96, 396, 78, 3, Color::hex(0x4b7a2a));
        });
        // The pivot on the top edge makes the cloth hang down from the point where it is placed.
        return make(t, "picnic", {0.5f, 1});
    }();
    return s;
}

std::shared_ptr<gp::Sprite> nest() {
    static auto s = [] {
        auto t = std::make_shared<Texture>(240, 140, [=](Texture& tex) {
            // Three layers, each smaller, darker and a little lower than the one before. Leaving
            // the bumps aside, the outer rim is 22 pixels deep at the top and 14 at the bottom,
            // which makes the hole look sunken.
            tex.fillPolygon(ellipse(120, 74, 116, 62, 48, 0.08f, 2), Color::hex(0x9c7543));
            tex.fillPolygon(ellipse(120, 78, 88, 44, 40, 0.06f, 4), Color::hex(0x7a5a30));
            tex.fillPolygon(ellipse(120, 80, 56, 26), Color::hex(0x2a1c10));
        });
        return make(t, "nest");
    }();
    return s;
}

// Each wing position is painted when it is first asked for and kept in its slot; later calls
// return the same sprite.
std::shared_ptr<gp::Sprite> queen(int frame) {
    static std::shared_ptr<gp::Sprite> frames[3];
    // Wraps any frame number into 0..2, negative ones included: -1 % 3 is -1, plus 3 is 2, and % 3
    // leaves 2. It has to come before the array is indexed and before the painter copies the
    // value.
    frame = ((frame % 3) + 3) % 3;
    if (frames[frame]) return frames[frame];
    auto t = std::make_shared<Texture>(256, 256, [=](Texture& tex) {
        Color body = Color::hex(0x5a2a18), shade = Color::hex(0x3a180c),
              wing(0.85f, 0.92f, 1, 0.55f);
        // In degrees: 18, 32 and 46 for the three frames. It moves the wing's centre and also adds
        // to its tilt.
        float spread = 18.f + frame * 14.f;  // the wings beat
        // Wings and legs come before the body, which then covers their inner ends.
        for (int side : {-1, 1}) {
            // Measured from straight up, so side 1 is the left wing. In frame 0 its angle is 90 +
            // 58 = 148 degrees, which puts the centre near (79, 81). The sine is subtracted below
            // because y grows downwards.
            float a = (90 + side * (40 + spread)) * gp::maths::deg2rad;
            float cx = 128 + std::cos(a) * 58, cy = 112 - std::sin(a) * 58;
            auto w = ellipse(cx, cy, 62, 24, 32);
            // Turn the wing outwards.
            float ang = side * (35 + spread) * gp::maths::deg2rad;
            // The ellipse was built lying flat, so each point is turned about the wing's own
            // centre. With y downwards a positive angle turns clockwise on screen, which points
            // the left wing's outer end up and to the left.
            for (auto& p : w) {
                vec2 d = p - vec2(cx, cy);
                p = vec2(cx, cy) + vec2(d.x * std::cos(ang) - d.y * std::sin(ang),
                                        d.x * std::sin(ang) + d.y * std::cos(ang));
            }
            tex.fillPolygon(w, wing);
        }
        // From top to bottom the outer ends lie 20 pixels above, level with and 20 below the inner
        // ones, so the legs fan out.
        for (int side : {-1, 1})
            for (int k = 0; k < 3; ++k)
                tex.line(128 + side * 14, 120 + k * 14, 128 + side * 58, 100 + k * 34, 5, shade);
        fillEllipse(tex, 128, 60, 56, 52, body);  // gaster (back, at the top)
        fillEllipse(tex, 110, 44, 18, 12, Color(1, 1, 1, 0.35f));
        fillEllipse(tex, 128, 128, 26, 34, body);  // thorax
        fillEllipse(tex, 128, 186, 30, 28, body);  // head
        tex.fillCircle(110, 198, 7, Color::black());
        tex.fillCircle(146, 198, 7, Color::black());
        tex.line(116, 210, 96, 246, 4, shade);
        tex.line(140, 210, 160, 246, 4, shade);
        // A little crown.
        tex.fillPolygon(
            {{108, 158}, {114, 140}, {122, 152}, {128, 136}, {134, 152}, {142, 140}, {148, 158}},
            Color::hex(0xf5c400));
    });
    frames[frame] = make(t, "queen");
    return frames[frame];
}

std::shared_ptr<gp::Sprite> bomb() {
    static auto s = [] {
        auto t = std::make_shared<Texture>(160, 160, [=](Texture& tex) {
            tex.line(104, 40, 126, 16, 7, Color::hex(0x8a6a40));
            tex.fillCircle(128, 14, 10, Color::hex(0xffc21a));
            tex.fillCircle(128, 14, 5, Color::hex(0xfff4b0));
            // The neck goes in before the ball, which hides its lower part and leaves a stub at
            // the upper right where the fuse starts.
            tex.fillRoundedRect(84, 34, 30, 22, 5, Color::hex(0x555a60));
            tex.fillCircle(76, 92, 58, Color::hex(0x23262b));
            tex.fillCircle(58, 72, 16, Color(1, 1, 1, 0.35f));
        });
        return make(t, "bomb");
    }();
    return s;
}

std::shared_ptr<gp::Sprite> freeze() {
    static auto s = [] {
        auto t = std::make_shared<Texture>(160, 160, [=](Texture& tex) {
            tex.fillCircle(80, 80, 74, Color::hex(0x5ab8f0));
            tex.fillCircle(80, 80, 66, Color::hex(0xbfe8ff));
            Color ice = Color::hex(0x2a86c8);
            // Six arms 60 degrees apart, each 52 long and so well inside the pale disc of 66. Two
            // barbs leave each arm at 32 from the centre, turned 0.7 radians to either side.
            for (int k = 0; k < 6; ++k) {
                float a = k * gp::maths::pi / 3;
                float ex = 80 + std::cos(a) * 52, ey = 80 + std::sin(a) * 52;
                tex.line(80, 80, ex, ey, 7, ice);
                for (int side : {-1, 1}) {
                    float b = a + side * 0.7f;
                    float mx = 80 + std::cos(a) * 32, my = 80 + std::sin(a) * 32;
                    tex.line(mx, my, mx + std::cos(b) * 16, my + std::sin(b) * 16, 5, ice);
                }
            }
            tex.fillCircle(80, 80, 9, Color::white());
        });
        return make(t, "freeze");
    }();
    return s;
}

std::shared_ptr<gp::Sprite> knife() {
    static auto s = [] {
        auto t = std::make_shared<Texture>(64, 200, [=](Texture& tex) {
            tex.fillPolygon({{22, 130}, {22, 30}, {34, 4}, {46, 40}, {44, 130}},
                            Color::hex(0xd7dde3));
            // The darker face covers the blade from x = 33 rightwards, so the line between the two
            // tones reads as a ridge.
            tex.fillPolygon({{33, 128}, {33, 16}, {44, 40}, {44, 128}}, Color::hex(0xaab3bc));
            tex.fillRoundedRect(12, 128, 42, 12, 4, Color::hex(0x5b6068));
            tex.fillRoundedRect(22, 138, 22, 58, 8, Color::hex(0x7a4a22));
        });
        return make(t, "knife");
    }();
    return s;
}

std::shared_ptr<gp::Sprite> blast() {
    static auto s = [] {
        auto t = std::make_shared<Texture>(256, 256, [=](Texture& tex) {
            // Painted from the largest (radius 125, orange) to the smallest (30, pale yellow). The
            // layers are translucent and pile up towards the middle, so the centre under all
            // eleven is nearly opaque while the edge stays thin. The reverse order would bury the
            // bright core.
            for (int k = 10; k >= 0; --k) {
                float r = 30 + k * 9.5f;
                Color c = Color::lerp(Color::hex(0xfff3a0), Color::hex(0xff5a1f), k / 10.f);
                // The four outermost layers, k from 7 to 10, get a ragged edge; the inner ones are
                // plain circles.
                tex.fillPolygon(ellipse(128, 128, r, r, 36, k > 6 ? 0.1f : 0, k),
                                c.withAlpha(0.35f));
            }
        });
        return make(t, "blast");
    }();
    return s;
}

std::shared_ptr<gp::Sprite> spark() {
    static auto s = [] {
        auto t = std::make_shared<Texture>(64, 64, [=](Texture& tex) {
            tex.fillPolygon(
                {{32, 0}, {38, 26}, {64, 32}, {38, 38}, {32, 64}, {26, 38}, {0, 32}, {26, 26}},
                Color::white());
            // The star's inner corners are about 8.5 pixels from the centre, so this disc of
            // radius 10 covers them and rounds the core.
            tex.fillCircle(32, 32, 10, Color::white());
        });
        return make(t, "spark");
    }();
    return s;
}

std::shared_ptr<gp::Sprite> killer() {
    static auto s = [] {
        auto t = std::make_shared<Texture>(128, 128, [=](Texture& tex) {
            // All three shapes are white and differ in alpha alone, so the picture brings no
            // colour of its own.
            tex.fillCircle(64, 64, 60, Color(1, 1, 1, 0.18f));
            tex.ring(64, 64, 50, 8, Color(1, 1, 1, 0.85f));
            tex.fillCircle(64, 64, 14, Color(1, 1, 1, 0.7f));
        });
        return make(t, "killer");
    }();
    return s;
}

// Kept per colour, like the queen's frames. Any k is accepted: 10 gives gem 0 and -1 gives gem 9.
std::shared_ptr<gp::Sprite> gem(int k) {
    static std::shared_ptr<gp::Sprite> gems[10];
    k = ((k % 10) + 10) % 10;
    if (gems[k]) return gems[k];
    const unsigned colours[10] = {0xe0245e, 0x2f9be0, 0x2fbf71, 0xf2b700, 0x9b51e0,
                                  0xff7a1a, 0x17c3c3, 0xff4fa3, 0xb4d330, 0xd9d9e6};
    Color c = Color::hex(colours[k]);
    auto t = std::make_shared<Texture>(128, 128, [=](Texture& tex) {
        const std::vector<vec2> outline = {{34, 20}, {94, 20}, {120, 50}, {64, 118}, {8, 50}};
        // The larger dark outline goes first and is left showing as an edge around the facets.
        tex.fillPolygon(outline, Color::lerp(c, Color::black(), 0.35f));
        // The base colour fills the whole inner shape, and the facets below repaint parts of it.
        // The central triangle from (52, 50) and (76, 50) down to (64, 108) is not repainted and
        // keeps the plain colour.
        tex.fillPolygon({{38, 26}, {90, 26}, {112, 50}, {64, 108}, {16, 50}}, c);
        tex.fillPolygon({{38, 26}, {90, 26}, {76, 50}, {52, 50}},
                        Color::lerp(c, Color::white(), 0.45f));
        // The left facet is darkened and the right one lightened by the same share, so the light
        // seems to come from the right on the lower half.
        tex.fillPolygon({{16, 50}, {52, 50}, {64, 108}}, Color::lerp(c, Color::black(), 0.15f));
        tex.fillPolygon({{112, 50}, {76, 50}, {64, 108}}, Color::lerp(c, Color::white(), 0.15f));
        tex.fillPolygon({{44, 30}, {56, 30}, {50, 44}}, Color(1, 1, 1, 0.8f));
    });
    gems[k] = make(t, "gem");
    return gems[k];
}

// One of three ground decorations, chosen by k modulo 3 and kept after the first call. All three
// carry the same sprite name, so the name does not tell them apart.
std::shared_ptr<gp::Sprite> pebble(int k) {
    static std::shared_ptr<gp::Sprite> kinds[3];
    k = ((k % 3) + 3) % 3;
    if (kinds[k]) return kinds[k];
    auto t = std::make_shared<Texture>(96, 96, [=](Texture& tex) {
        if (k == 0) {  // a pebble
            tex.fillPolygon(ellipse(48, 52, 40, 30, 32, 0.12f, 9), Color::hex(0x8d8a84));
            tex.fillPolygon(ellipse(42, 44, 30, 20, 28, 0.1f, 4), Color::hex(0xb3aea6));
        } else if (k == 1) {  // a leaf
            tex.fillPolygon({{10, 80}, {30, 30}, {80, 12}, {70, 60}}, Color::hex(0x5f9a32));
            tex.line(12, 80, 74, 20, 3, Color::hex(0x3f6e1e));
        } else {  // a daisy
            // Eight petals 45 degrees apart, 24 from the centre with radius 14. Neighbouring
            // centres are about 18 apart, less than the 28 of two radii, so the petals overlap.
            for (int p = 0; p < 8; ++p) {
                float a = p * gp::maths::pi / 4;
                fillEllipse(tex, 48 + std::cos(a) * 24, 48 + std::sin(a) * 24, 14, 14,
                            Color::white());
            }
            // Painted last, over the petals' inner ends. They reach in to 10 from the centre, so a
            // disc of 14 leaves no gap.
            tex.fillCircle(48, 48, 14, Color::hex(0xf2c230));
        }
    });
    kinds[k] = make(t, "pebble");
    return kinds[k];
}

// Nothing is kept here, since the colour can be anything: each call paints a new texture and
// sprite. A caller that needs it repeatedly should hold on to the result.
std::shared_ptr<gp::Sprite> dashes(Color c) {
    auto t = std::make_shared<Texture>(512, 16, [=](Texture& tex) {
        // Sixteen dashes of 22 with gaps of 10. The gap is split 4 before and 6 after, so copies
        // laid end to end keep the same spacing across the join.
        for (int x = 0; x < 512; x += 32) tex.fillRoundedRect(x + 4, 3, 22, 10, 5, c);
    });
    return make(t, "dashes");
}

// ---- sounds ----------------------------------------------------------------------------------

namespace {

// Samples per second. The tones divide by it and keep their pitch if it changes, but the noise
// filters below move by a fixed share per sample, so their sound would change with the rate.
constexpr int kRate = 22050;

// A fixed noise source, so every run makes the same clips.
struct Noise {
    uint32_t state;
    float next() {
        state = state * 1664525u + 1013904223u;
        // The same step as Scatter, but 24 bits divided by 2^23 give 0 to just under 2, and taking
        // 1 off centres the noise on zero.
        return static_cast<float>(state >> 8) / static_cast<float>(1u << 23) - 1.f;
    }
};

// Fills `seconds` of samples from f(t, i); the clip is clamped to -1..1 by fromSamples.
template <class F>
std::shared_ptr<gp::AudioClip> clip(float seconds, const char* name, F f) {
    std::vector<float> s(static_cast<size_t>(seconds * kRate));
    // Calls f once per sample, in order of time. The sounds below rely on this, because their
    // filters and phases carry over from one sample to the next through captured references.
    for (size_t i = 0; i < s.size(); ++i) s[i] = f(static_cast<float>(i) / kRate);
    return gp::AudioClip::fromSamples(std::move(s), kRate, name);
}

// A straight rise from 0 to 1 over the given time, then level: with 0.002 seconds, t = 0.001 gives
// 0.5. It keeps a clip from starting with a click. There is no lower limit, so a negative t gives
// a negative level.
float attack(float t, float seconds) {
    return std::min(1.f, t / seconds);
}

}  // namespace

std::shared_ptr<gp::AudioClip> squashSound() {
    static auto c = [] {
        Noise n{7};
        float low = 0, phase = 0;
        return clip(0.16f, "squash", [&](float t) {
            // Noise through a one-pole low pass for the wet part, a falling sine for the thud.
            low += 0.18f * (n.next() - low);
            // The pitch falls from 190 Hz to about 46 Hz at 0.16 s. The phase is summed sample by
            // sample because the frequency changes; the sine of frequency times t would sweep
            // twice as fast.
            phase += 2 * gp::maths::pi * (190.f - 900.f * t) / kRate;
            // The decay has fallen to about 0.008 by the end, so the cut there is hardly audible.
            const float env = attack(t, 0.003f) * std::exp(-t * 30.f);
            return env * (0.9f * low + 0.45f * std::sin(phase));
        });
    }();
    return c;
}

std::shared_ptr<gp::AudioClip> tossSound() {
    static auto c = [] {
        Noise n{11};
        float band = 0, phase = 0;
        return clip(0.22f, "toss", [&](float t) {
            // Noise whose low pass opens as it rises, over a soft rising tone.
            band += (0.05f + 1.6f * t) * (n.next() - band);
            // Rises from 320 Hz to about 716 Hz over the clip.
            phase += 2 * gp::maths::pi * (320.f + 1800.f * t) / kRate;
            // Half a sine wave, zero at both ends. The 0.22 here must match the clip's length, or
            // the sound would stop abruptly or turn negative before the end.
            const float env = std::sin(gp::maths::pi * t / 0.22f);
            return env * (0.22f * band + 0.08f * std::sin(phase));
        });
    }();
    return c;
}

std::shared_ptr<gp::AudioClip> blastSound() {
    static auto c = [] {
        Noise n{23};
        float low = 0, lower = 0, phase = 0;
        return clip(0.7f, "blast", [&](float t) {
            low += 0.12f * (n.next() - low);
            // A second low pass fed by the first, which takes off more of the highs than one
            // would. Much of the level goes with them, hence the gain of 1.6 below.
            lower += 0.3f * (low - lower);
            // A rumble sliding from 95 Hz down to about 53 Hz.
            phase += 2 * gp::maths::pi * (95.f - 60.f * t) / kRate;
            const float env = attack(t, 0.004f) * std::exp(-t * 5.5f);
            return env * (1.6f * lower + 0.5f * std::sin(phase));
        });
    }();
    return c;
}

std::shared_ptr<gp::AudioClip> freezeSound() {
    static auto c = [] {
        // Three high bell notes one after another, each ringing on under the next.
        const float notes[3] = {1318.5f, 1760.f, 2637.f};
        return clip(0.6f, "freeze", [&](float t) {
            float v = 0;
            for (int k = 0; k < 3; ++k) {
                const float s = t - 0.09f * k;
                // This note has not begun yet; the starts are at 0, 0.09 and 0.18 s. Without the
                // skip, attack would return a negative level and exp would grow above 1.
                if (s < 0) continue;
                const float env = attack(s, 0.002f) * std::exp(-s * 7.f);
                // Each note holds its pitch, so the phase can come straight from the time and
                // nothing is carried between samples.
                const float w = 2 * gp::maths::pi * notes[k] * s;
                // The overtone at 2.76 times the pitch is not a whole multiple, which gives the
                // metallic ring of a bell.
                v += env * (std::sin(w) + 0.3f * std::sin(2.76f * w));
            }
            // With all three notes at full level the sum is at most 3 × 1.3 = 3.9, which this
            // brings down to 0.78, under the clamp.
            return 0.2f * v;
        });
    }();
    return c;
}

std::shared_ptr<gp::AudioClip> knifeSound() {
    static auto c = [] {
        Noise n{5};
        float low = 0, phase = 0;
        return clip(0.2f, "knife", [&](float t) {
            // The noise minus its low part: a high hiss, with a ringing metal tone over it.
            const float x = n.next();
            // The filter and the subtraction below must use the same sample x; a second draw would
            // leave the low part in the sound.
            low += 0.35f * (x - low);
            // The tone climbs from 2400 Hz to about 2840 Hz, well under half the sample rate.
            phase += 2 * gp::maths::pi * (2400.f + 2200.f * t) / kRate;
            const float env = attack(t, 0.01f) * std::exp(-t * 14.f);
            return env * (0.35f * (x - low) + 0.18f * std::sin(phase));
        });
    }();
    return c;
}

}  // namespace content::ants::art
