// Makes the level pictures in assets/pictures from the colour emoji font: one large subject per
// word level (from words.tsv) and a seeded busy scene per spot-the-difference level, with its
// layout written beside it. Run by scripts/make-pictures.sh; the output is committed.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/media/render_data.h"
#include "tools/pictures/png_file.h"

namespace {

const char* kEmojiFont = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";
constexpr int kEmojiSize = 109;  // the font's only bitmap size

using gp::Color;
using gp::Texture;

// A rendered glyph, RGBA with straight alpha.
struct Glyph {
    int w = 0, h = 0;
    // Rows are packed with no padding: pixel (x, y) starts at byte (y * w + x) * 4.
    std::vector<uint8_t> rgba;
};

// A picture being drawn: shapes through gp::Texture, glyphs blended in here.
struct Canvas {
    // Must stay declared before rgba: members are initialised in this order, and the constructor
    // sizes rgba from w and h.
    int w, h;
    std::vector<uint8_t> rgba;  // 4 bytes a pixel, straight alpha, row 0 at the top

    // Takes a copy of the texture's pixels, red in the low byte of each word. Shapes drawn into
    // the texture afterwards do not reach the canvas, so the background has to be finished first.
    explicit Canvas(const Texture& t) : w(t.width()), h(t.height()), rgba(size_t(w) * h * 4) {
        for (size_t i = 0; i < t.pixels().size(); ++i) {
            uint32_t p = t.pixels()[i];
            rgba[i * 4 + 0] = p & 0xff;
            rgba[i * 4 + 1] = (p >> 8) & 0xff;
            rgba[i * 4 + 2] = (p >> 16) & 0xff;
            rgba[i * 4 + 3] = (p >> 24) & 0xff;
        }
    }

    Color at(int x, int y) const {
        x = std::clamp(x, 0, w - 1);
        y = std::clamp(y, 0, h - 1);
        const uint8_t* p = &rgba[(size_t(y) * w + x) * 4];
        return {p[0] / 255.f, p[1] / 255.f, p[2] / 255.f, 1};
    }

    // Draws g centred at (cx, cy), its longer side `size` pixels, turned `degrees`
    // counter-clockwise as seen, sampled bilinearly. `shadow` draws it as a soft dark shape.
    void blit(const Glyph& g, float cx, float cy, float size, float degrees, float shadow = 0) {
        // Scales by the longer side and so keeps the proportions: a 120 x 100 glyph at size 480
        // gets scale 4 and covers 480 x 400.
        float scale = size / float(std::max(g.w, g.h));
        float a = degrees * float(M_PI) / 180.f, c = std::cos(a), s = std::sin(a);
        // Half the diagonal of a square of side `size` is 0.707 * size, so 0.75 holds the glyph at
        // any angle with a little to spare.
        float half = 0.75f * size;  // covers the turned box
        int x0 = std::max(0, int(cx - half)), x1 = std::min(w - 1, int(cx + half));
        int y0 = std::max(0, int(cy - half)), y1 = std::min(h - 1, int(cy + half));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                // Works backwards from each picture pixel to a place in the glyph, which leaves no
                // holes when the glyph is enlarged or turned. The half pixels here and below
                // convert between pixel centres and indexes.
                float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
                // Inverse of a counter-clockwise turn on a y-down picture.
                float sx = (dx * c - dy * s) / scale + g.w * 0.5f - 0.5f;
                float sy = (dx * s + dy * c) / scale + g.h * 0.5f - 0.5f;
                float px[4];
                if (!sample(g, sx, sy, px)) continue;
                float alpha = px[3];
                // A shadow keeps the glyph's outline but replaces its colours with one near-black
                // and thins its alpha by the given share.
                if (shadow > 0) {
                    alpha *= shadow;
                    px[0] = px[1] = px[2] = 0.1f;
                }
                if (alpha <= 0.002f) continue;
                uint8_t* d = &rgba[(size_t(y) * w + x) * 4];
                // Blends as if the pixel below were opaque and then marks it opaque, which fits
                // the solid backgrounds drawn here.
                for (int k = 0; k < 3; ++k)
                    d[k] = uint8_t(std::lround(d[k] * (1 - alpha) + px[k] * 255.f * alpha));
                d[3] = 255;
            }
    }

    // Bilinear sample with premultiplied weights; false outside the glyph.
    static bool sample(const Glyph& g, float sx, float sy, float out[4]) {
        // The range reaches one pixel past the glyph on each side, so that its border pixels can
        // fade out instead of ending in a hard step.
        if (sx < -1 || sy < -1 || sx > g.w || sy > g.h) return false;
        int ix = int(std::floor(sx)), iy = int(std::floor(sy));
        float fx = sx - ix, fy = sy - iy;
        float acc[4] = {0, 0, 0, 0};
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 2; ++i) {
                int x = ix + i, y = iy + j;
                float wgt = (i ? fx : 1 - fx) * (j ? fy : 1 - fy);
                // A neighbour outside the glyph counts as fully transparent: it adds nothing, and
                // the summed alpha drops by its weight.
                if (x < 0 || y < 0 || x >= g.w || y >= g.h) continue;
                const uint8_t* p = &g.rgba[(size_t(y) * g.w + x) * 4];
                // Weighting colour by alpha keeps the hidden colour of transparent pixels out of
                // the result. Halfway between opaque red and transparent black, red and alpha both
                // sum to 0.5; dividing below gives full red at alpha 0.5, not a dark red.
                float al = p[3] / 255.f * wgt;
                acc[0] += p[0] / 255.f * al;
                acc[1] += p[1] / 255.f * al;
                acc[2] += p[2] / 255.f * al;
                acc[3] += al;
            }
        if (acc[3] <= 0) return false;
        out[0] = acc[0] / acc[3];
        out[1] = acc[1] / acc[3];
        out[2] = acc[2] / acc[3];
        out[3] = acc[3];
        return true;
    }

    bool save(const std::string& path) const {
        return gp::pictures::writePng(path, rgba.data(), w, h);
    }
};

// Renders an emoji on first request and keeps it until the cache is destroyed. open() must succeed
// before get() is called, and the cache must be gone before TTF_Quit, since its destructor closes
// the font.
class GlyphCache {
public:
    bool open() {
        font_ = TTF_OpenFont(kEmojiFont, kEmojiSize);
        if (!font_) std::cerr << "cannot open " << kEmojiFont << ": " << TTF_GetError() << "\n";
        return font_ != nullptr;
    }
    ~GlyphCache() {
        if (font_) TTF_CloseFont(font_);
    }
    // Returns null if the glyph cannot be rendered; the failure is not stored, so a later call
    // tries again. A returned pointer stays valid while the cache lives, because std::map does not
    // move its entries on insertion.
    const Glyph* get(const std::string& utf8) {
        auto it = glyphs_.find(utf8);
        if (it != glyphs_.end()) return &it->second;
        SDL_Surface* s = TTF_RenderUTF8_Blended(font_, utf8.c_str(), SDL_Color{255, 255, 255, 255});
        if (!s) {
            std::cerr << "cannot render " << utf8 << ": " << TTF_GetError() << "\n";
            return nullptr;
        }
        // On a little-endian machine this format lies in memory as R, G, B, A, the byte order
        // Glyph uses.
        SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);
        SDL_FreeSurface(s);
        if (!c) return nullptr;
        Glyph g;
        g.w = c->w;
        g.h = c->h;
        g.rgba.resize(size_t(g.w) * g.h * 4);
        // Copied row by row because a surface's pitch may be larger than the width times four.
        for (int y = 0; y < g.h; ++y)
            std::copy_n(static_cast<uint8_t*>(c->pixels) + y * c->pitch, g.w * 4,
                        g.rgba.begin() + size_t(y) * g.w * 4);
        SDL_FreeSurface(c);
        trim(g);
        return &glyphs_.emplace(utf8, std::move(g)).first->second;
    }

private:
    // Cuts the empty border, so sizes and centres describe the drawing itself.
    static void trim(Glyph& g) {
        // The bounds start inside out, so the first visible pixel sets all four. Alpha of 8 or
        // less counts as empty; otherwise a faint fringe would widen the box and shift the centre.
        int x0 = g.w, y0 = g.h, x1 = -1, y1 = -1;
        for (int y = 0; y < g.h; ++y)
            for (int x = 0; x < g.w; ++x)
                if (g.rgba[(size_t(y) * g.w + x) * 4 + 3] > 8) {
                    x0 = std::min(x0, x);
                    y0 = std::min(y0, y);
                    x1 = std::max(x1, x);
                    y1 = std::max(y1, y);
                }
        // No visible pixel was found, so the glyph keeps its full size.
        if (x1 < x0) return;
        Glyph t;
        // Both bounds are inclusive: columns 10 to 109 make a width of 100.
        t.w = x1 - x0 + 1;
        t.h = y1 - y0 + 1;
        t.rgba.resize(size_t(t.w) * t.h * 4);
        for (int y = 0; y < t.h; ++y)
            std::copy_n(&g.rgba[(size_t(y + y0) * g.w + x0) * 4], t.w * 4,
                        t.rgba.begin() + size_t(y) * t.w * 4);
        g = std::move(t);
    }
    TTF_Font* font_ = nullptr;
    std::map<std::string, Glyph> glyphs_;

public:
    // Holds what get() has rendered so far, which lets main write out the glyphs without a
    // separate list of those in use.
    const std::map<std::string, Glyph>& all() const { return glyphs_; }
};

// glyph_1f431.png: the code points of the emoji in hex, joined by '-'.
std::string glyphFile(const std::string& utf8) {
    std::string name = "glyph";
    for (size_t i = 0; i < utf8.size();) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        // The lead byte gives the sequence length, and the mask below keeps its payload bits. For
        // the star E2 AD 90, n is 3 and the mask 0x0f: 2, then 0xad, then 0x2b50, so the file is
        // glyph_2b50.png.
        int n = c < 0x80 ? 1 : c < 0xe0 ? 2 : c < 0xf0 ? 3 : 4;
        uint32_t cp = n == 1 ? c : c & (0xff >> (n + 1));
        for (int k = 1; k < n && i + k < utf8.size(); ++k) cp = (cp << 6) | (utf8[i + k] & 0x3f);
        i += static_cast<size_t>(n);
        // The variation selector only asks for the colour form of a character, so an emoji gets
        // the same file name with or without it.
        if (cp == 0xfe0f) continue;
        char buf[16];
        // The name is still the bare "glyph" only before the first code point is added, which is
        // how '_' comes first and '-' after that.
        std::snprintf(buf, sizeof buf, "%s%x", name == "glyph" ? "_" : "-", cp);
        name += buf;
    }
    return name + ".png";
}

// Hue is in turns, not degrees, and wraps past 1, so callers may add an offset freely. For
// hsv(0.5, 1, 1) the scaled hue is 3, f is 0, p is 0 and q is 1, giving cyan (0, 1, 1).
Color hsv(float h, float s, float v) {
    h = std::fmod(h, 1.f) * 6.f;
    int i = int(h);
    float f = h - i, p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    switch (i % 6) {
        case 0:
            return {v, t, p, 1};
        case 1:
            return {q, v, p, 1};
        case 2:
            return {p, v, t, 1};
        case 3:
            return {p, q, v, 1};
        case 4:
            return {t, p, v, 1};
        default:
            return {v, p, q, 1};
    }
}

Color mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1};
}

// Fills whole rows from y0 up to but not including y1, so the last row stops just short of
// `bottom`. The colours from mix are opaque and cover what was there.
void gradient(Texture& t, float y0, float y1, Color top, Color bottom) {
    for (int y = int(y0); y < int(y1); ++y)
        t.fillRect(0, float(y), float(t.width()), 1, mix(top, bottom, (y - y0) / (y1 - y0)));
}

// Drops alpha. Components must lie in 0 to 1: two digits each, the '#' and the terminator fill the
// buffer exactly.
std::string hex(Color c) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", int(std::lround(c.r * 255)),
                  int(std::lround(c.g * 255)), int(std::lround(c.b * 255)));
    return buf;
}

// ---- Word pictures ----

struct WordRow {
    int level;
    std::string file, emoji, subject, words;
};

// A file that cannot be opened gives an empty list, which main reports as an error. Columns are
// read by position, so their order in the file matters; a short row leaves its last fields empty.
std::vector<WordRow> readWords(const std::string& path) {
    std::vector<WordRow> rows;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::stringstream ss(line);
        WordRow r;
        std::string level;
        std::getline(ss, level, '\t');
        std::getline(ss, r.file, '\t');
        std::getline(ss, r.emoji, '\t');
        std::getline(ss, r.subject, '\t');
        std::getline(ss, r.words, '\t');
        r.level = std::atoi(level.c_str());
        rows.push_back(r);
    }
    return rows;
}

bool makeWordPicture(GlyphCache& glyphs, const WordRow& row, const std::string& dir) {
    const int size = 720;
    // Seeding from the level lets one picture be made again without depending on which others were
    // drawn before it.
    std::mt19937 rng(static_cast<uint32_t>(row.level * 7919));
    std::uniform_real_distribution<float> u(0.f, 1.f);
    // The step of 0.137 turns moves neighbouring levels well apart in hue: level 7 gets 0.959,
    // level 8 wraps to 0.096.
    float hue = std::fmod(row.level * 0.137f, 1.f);
    Texture t(size, size, Color::white());
    gradient(t, 0, size, hsv(hue, 0.18f, 1.f), hsv(hue + 0.08f, 0.32f, 0.93f));
    // Soft light spots, then a pale disc behind the subject.
    for (int i = 0; i < 14; ++i) {
        float r = 20 + u(rng) * 60;
        t.fillCircle(u(rng) * size, u(rng) * size, r, Color{1, 1, 1, 0.12f + u(rng) * 0.12f});
    }
    t.fillCircle(360, 360, 300, Color{1, 1, 1, 0.35f});
    t.fillCircle(360, 360, 250, Color{1, 1, 1, 0.35f});
    Canvas c(t);
    const Glyph* g = glyphs.get(row.emoji);
    if (!g) return false;
    // Drawn before the subject and 12 pixels right and 20 down, so that only its lower right edge
    // shows.
    c.blit(*g, 372, 380, 480, 0, 0.22f);  // shadow
    c.blit(*g, 360, 360, 480, 0);
    return c.save(dir + "/" + row.file);
}

// ---- Spot-the-difference scenes ----

struct Theme {
    const char* name;
    std::vector<const char*> high, low;  // glyphs for the upper and lower part of the scene
};

// The order is tied to the case numbers in drawBackground: makeSpotScene uses one index for both,
// so a new theme needs its place in both.
const std::vector<Theme>& themes() {
    static const std::vector<Theme> t = {
        {"meadow",
         {"🦋", "🐝", "🐦", "🎈", "🌞"},
         {"🌸", "🌼", "🌻", "🍄", "🐇", "🐞", "🌷", "🐌", "🌳", "🐛", "🦔", "🐤"}},
        {"beach",
         {"🐦", "⛵", "🌞", "🐬"},
         {"🐚", "🦀", "🐢", "🌴", "🍉", "⚽", "🐙", "🍦", "🦞", "🏐"}},
        {"night",
         {"⭐", "🌙", "🚀", "🛸", "🌟", "🦇"},
         {"🦉", "🏠", "🌲", "🦊", "🍄", "🐺", "🦔", "🔦", "⛺"}},
        {"kitchen",
         {"☕", "🍪", "🧁", "🍩"},
         {"🍎", "🍌", "🍇", "🍓", "🥕", "🧀", "🍞", "🥛", "🍪", "🍩", "🎂", "🥚", "🍐", "🍒"}},
        {"sea",
         {"🐠", "🐟", "🐡", "🐬", "🐳", "🦑"},
         {"🐙", "🦀", "🐚", "🐢", "🦞", "🐠", "🐡", "🦐", "🐌"}},
        {"toys",
         {"🎈", "🪁", "⭐", "🚀"},
         {"🧸", "🚗", "⚽", "🎲", "🚂", "🎁", "🏀", "🎸", "🤖", "🦆", "📚", "🥁", "🚁"}},
    };
    return t;
}

struct Placed {
    std::string emoji;
    // Centre and longer side in picture pixels, held as floats but rounded to whole numbers before
    // they are drawn or written out.
    float x, y, size;
    int rotation;
    Color background;
};

// Draws the theme's background and returns its description and the horizon (top of the
// lower part) in pixels.
std::string drawBackground(Texture& t, int theme, std::mt19937& rng, float& horizon) {
    // The backgrounds draw from the same generator that later places the glyphs. Adding or
    // removing one random number here therefore changes the whole layout of that theme's levels.
    std::uniform_real_distribution<float> u(0.f, 1.f);
    // Only some extents follow the texture's size; the fixed coordinates below are laid out for
    // the 1080 x 720 scene that makeSpotScene creates.
    const float W = float(t.width()), H = float(t.height());
    std::ostringstream d;
    switch (theme) {
        case 0: {  // meadow: sky, sun, rolling hills
            horizon = 300;
            Color skyTop{0.45f, 0.72f, 0.98f, 1}, skyLow{0.84f, 0.93f, 1.f, 1};
            // The sky runs down to 340 because the two far hills peak at 900 - 650 = 250 and 950 -
            // 700 = 250 but dip to about 333 where they cross. A shorter sky would leave white in
            // the gap.
            gradient(t, 0, 340, skyTop, skyLow);
            for (int i = 0; i < 4; ++i) {
                float cx = 120 + u(rng) * 840, cy = 50 + u(rng) * 120;
                for (int k = 0; k < 4; ++k)
                    t.fillCircle(cx + k * 32 - 48, cy + (k % 2) * 10, 30 + (k % 2) * 10,
                                 Color{1, 1, 1, 0.85f});
            }
            Color far{0.55f, 0.8f, 0.42f, 1}, nearC{0.36f, 0.66f, 0.3f, 1};
            t.fillCircle(250, 900, 650, far);
            t.fillCircle(900, 950, 700, far);
            gradient(t, 600, H, nearC, Color{0.3f, 0.58f, 0.25f, 1});
            // A circle wider than the picture makes a shallow hill: its top is at 1400 - 1060 =
            // 340 in the middle, and it sinks to about 488 at the sides.
            t.fillCircle(540, 1400, 1060, nearC);
            d << "meadow: sky from " << hex(skyTop) << " (top) to " << hex(skyLow)
              << " with white clouds, green hills from about y 300, grass " << hex(nearC);
            break;
        }
        case 1: {  // beach: sky, sea band, sand
            horizon = 330;
            Color skyTop{0.4f, 0.75f, 1.f, 1}, skyLow{0.9f, 0.96f, 1.f, 1};
            Color sea{0.15f, 0.55f, 0.85f, 1}, sand{0.96f, 0.87f, 0.62f, 1};
            gradient(t, 0, 260, skyTop, skyLow);
            gradient(t, 260, 400, sea, Color{0.3f, 0.75f, 0.9f, 1});
            for (int i = 0; i < 9; ++i)
                t.line(u(rng) * W, 280 + u(rng) * 110, u(rng) * W, 280 + u(rng) * 110, 2,
                       Color{1, 1, 1, 0.35f});
            gradient(t, 400, H, sand, Color{0.9f, 0.78f, 0.52f, 1});
            // The top lies at 1250 - 880 = 370, so the sand bulges 30 pixels into the sea band in
            // the middle. It has to follow the sea to cover it.
            t.fillCircle(540, 1250, 880, sand);
            d << "beach: sky " << hex(skyTop) << " to " << hex(skyLow) << " down to y 260, sea "
              << hex(sea) << " from y 260 to 400, sand " << hex(sand) << " below";
            break;
        }
        case 2: {  // night: dark sky with stars, dark hills
            horizon = 360;
            Color top{0.05f, 0.07f, 0.2f, 1}, low{0.18f, 0.2f, 0.42f, 1};
            gradient(t, 0, H, top, low);
            for (int i = 0; i < 90; ++i)
                t.fillCircle(u(rng) * W, u(rng) * 380, 1 + u(rng) * 2.2f,
                             Color{1, 1, 0.85f, 0.5f + u(rng) * 0.5f});
            Color hill{0.1f, 0.22f, 0.2f, 1};
            // The hills start at y 350 and 360 and come after the stars, which are scattered down
            // to 380, so they hide those that fall behind them.
            t.fillCircle(200, 1050, 700, Color{0.12f, 0.26f, 0.24f, 1});
            t.fillCircle(880, 1080, 720, hill);
            d << "night: sky " << hex(top) << " to " << hex(low) << " with small stars, dark hills "
              << hex(hill) << " from about y 360";
            break;
        }
        case 3: {  // kitchen: tiled wall, wooden table top
            horizon = 380;
            Color wall{0.98f, 0.94f, 0.84f, 1}, table{0.72f, 0.5f, 0.32f, 1};
            t.fill(wall);
            for (float x = 0; x < W; x += 60) t.fillRect(x, 0, 2, 400, Color{0.85f, 0.8f, 0.7f, 1});
            for (float y = 0; y < 400; y += 60) t.fillRect(0, y, W, 2, Color{0.85f, 0.8f, 0.7f, 1});
            t.fillRect(0, 400, W, H - 400, table);
            // The last grain line starts at 420 + 11 * 26 = 706 and shifts by up to 8, which keeps
            // it on the table.
            for (int i = 0; i < 12; ++i)
                t.line(0, 420 + i * 26 + u(rng) * 8, W, 420 + i * 26 + u(rng) * 8, 2,
                       Color{0.6f, 0.4f, 0.24f, 0.5f});
            d << "kitchen: tiled wall " << hex(wall) << " down to y 400, wooden table "
              << hex(table) << " below";
            break;
        }
        case 4: {  // under the sea: blue water, bubbles, sand floor
            horizon = 320;
            Color top{0.2f, 0.6f, 0.85f, 1}, low{0.05f, 0.3f, 0.55f, 1};
            Color sand{0.85f, 0.76f, 0.55f, 1};
            gradient(t, 0, H, top, low);
            for (int i = 0; i < 40; ++i)
                t.ring(u(rng) * W, u(rng) * 600, 4 + u(rng) * 10, 2, Color{1, 1, 1, 0.4f});
            // The floor peaks at 1500 - 900 = 600 in the middle and leaves the picture before the
            // sides, so water stays in the lower corners. The weed comes later to stand in front
            // of it.
            t.fillCircle(540, 1500, 900, sand);
            for (int i = 0; i < 7; ++i) {
                float x = 60 + u(rng) * 960;
                t.line(x, 720, x + 20 - u(rng) * 40, 560 + u(rng) * 60, 10,
                       Color{0.2f, 0.6f, 0.3f, 1});
            }
            d << "sea: water " << hex(top) << " to " << hex(low) << " with bubbles, sand floor "
              << hex(sand) << " at the bottom, weed";
            break;
        }
        default: {  // toy room: striped wall, wooden floor
            horizon = 330;
            Color wallA{0.8f, 0.88f, 0.98f, 1}, wallB{0.86f, 0.92f, 1.f, 1};
            Color floor{0.8f, 0.6f, 0.4f, 1};
            for (float x = 0; x < W; x += 80) t.fillRect(x, 0, 40, 420, wallA);
            for (float x = 40; x < W; x += 80) t.fillRect(x, 0, 40, 420, wallB);
            t.fillRect(0, 420, W, H - 420, floor);
            for (float x = 0; x < W; x += 135)
                t.fillRect(x, 420, 3, H - 420, Color{0.65f, 0.45f, 0.3f, 1});
            // Drawn last to cover the seam at y 420 between wall and floor.
            t.fillRect(0, 410, W, 14, Color::white());
            d << "toy room: striped wall " << hex(wallA) << "/" << hex(wallB)
              << " down to y 420, wooden floor " << hex(floor) << " below";
            break;
        }
    }
    return d.str();
}

// Chooses all places on the bare background first, then draws the glyphs, then writes the layout.
// False means that a glyph could not be rendered, a file could not be written or too few glyphs
// found room.
bool makeSpotScene(GlyphCache& glyphs, int level, const std::string& dir) {
    const int W = 1080, H = 720;
    std::mt19937 rng(static_cast<uint32_t>(level * 104729 + 17));
    std::uniform_real_distribution<float> u(0.f, 1.f);
    // Levels count from 1 and go round the themes: levels 1 and 7 are both meadows.
    int themeIndex = (level - 1) % int(themes().size());
    const Theme& theme = themes()[size_t(themeIndex)];
    Texture t(W, H, Color::white());
    float horizon = 300;
    std::string description = drawBackground(t, themeIndex, rng, horizon);
    Canvas c(t);

    int count = 12 + int(rng() % 14);  // 12 to 25
    // About a quarter of the glyphs go to the upper part: 12 gives 3, 25 gives 6. They are placed
    // first.
    int highCount = std::max(2, count / 4);
    std::vector<Placed> placed;
    for (int i = 0; i < count; ++i) {
        bool high = i < highCount;
        const auto& pool = high ? theme.high : theme.low;
        std::string emoji = pool[rng() % pool.size()];
        Placed best{};
        bool found = false;
        for (int attempt = 0; attempt < 400 && !found; ++attempt) {
            // After 200 failed tries the glyph is drawn a quarter smaller, 58 to 105 pixels
            // instead of 78 to 140, to fit the gaps left.
            float shrink = attempt < 200 ? 1.f : 0.75f;
            float size = (78 + u(rng) * 62) * shrink;
            float half = size * 0.5f + 12;
            // The two bands overlap a little around the horizon. With a horizon of 300 and a size
            // of 100, half is 62: upper centres lie from 62 to 269, lower ones from about 319 to
            // 658.
            float y0 = high ? half : horizon + half * 0.3f;
            float y1 = high ? horizon - half * 0.5f : H - half;
            if (y1 <= y0) continue;
            Placed p{emoji, half + u(rng) * (W - 2 * half),     y0 + u(rng) * (y1 - y0),
                     size,  int(std::lround(u(rng) * 50 - 25)), {}};
            bool clear = true;
            // The spacing grows with both sizes: two glyphs of 100 pixels need centres at least
            // 0.62 * 200 + 10 = 134 apart.
            for (auto& q : placed)
                if (std::hypot(p.x - q.x, p.y - q.y) < 0.62f * (p.size + q.size) + 10)
                    clear = false;
            if (clear) {
                best = p;
                found = true;
            }
        }
        // A glyph with no room is left out, so fewer than `count` may be placed; the check at the
        // end sets the lower limit.
        if (!found) continue;
        // Rounded before drawing, so the layout file states exactly what the picture shows.
        best.x = std::round(best.x);
        best.y = std::round(best.y);
        best.size = std::round(best.size);
        // Must be read before the drawing loop below; later the canvas would give the colour of a
        // glyph or its shadow.
        best.background = c.at(int(best.x), int(best.y));
        placed.push_back(best);
    }
    for (auto& p : placed) {
        const Glyph* g = glyphs.get(p.emoji);
        if (!g) return false;
        c.blit(*g, p.x + 5, p.y + 7, p.size, float(p.rotation), 0.2f);
        c.blit(*g, p.x, p.y, p.size, float(p.rotation));
    }
    char name[32];
    std::snprintf(name, sizeof name, "spot_%02d", level);
    if (!c.save(dir + "/" + name + ".png")) return false;

    std::ofstream out(dir + "/" + name + ".tsv");
    out << "# " << name << ".png, " << W << " x " << H << " pixels, seed " << level << "\n";
    out << "# background: " << description << "\n";
    out << "# Per glyph: index, emoji, centre x and y (pixels, origin top left, y down), size "
           "(its\n"
           "# longer side in pixels), rotation (degrees, counter-clockwise as seen), background\n"
           "# colour under its centre, and the glyph alone (glyphs/, RGBA, trimmed to its drawing, "
           "its\n"
           "# longer side is `size` in the picture).\n";
    out << "index\temoji\tx\ty\tsize\trotation\tbackground\tglyph\n";
    for (size_t i = 0; i < placed.size(); ++i) {
        auto& p = placed[i];
        out << i << "\t" << p.emoji << "\t" << p.x << "\t" << p.y << "\t" << p.size << "\t"
            << p.rotation << "\t" << hex(p.background) << "\tglyphs/" << glyphFile(p.emoji) << "\n";
    }
    // Checked after both files are written, so a sparse scene can still be looked at although it
    // counts as a failure.
    if (placed.size() < 12) {
        std::cerr << name << ": only " << placed.size() << " glyphs fit\n";
        return false;
    }
    return bool(out);
}

// A contact sheet of pictures (for looking them over): `cols` thumbnails a row.
int sheet(const std::vector<std::string>& files, int thumbW, int thumbH, int cols,
          const std::string& out) {
    // Rounds up so that a part-filled last row is kept: 51 files in 9 columns give 59 / 9 = 6
    // rows.
    int rows = (int(files.size()) + cols - 1) / cols;
    SDL_Surface* all = SDL_CreateRGBSurfaceWithFormat(0, cols * thumbW, rows * thumbH, 32,
                                                      SDL_PIXELFORMAT_ARGB8888);
    if (!all) return 1;
    SDL_FillRect(all, nullptr, 0xff202020);
    for (size_t i = 0; i < files.size(); ++i) {
        // An unreadable picture leaves its cell dark and does not change the return value, which
        // depends only on saving the sheet.
        SDL_Surface* img = IMG_Load(files[i].c_str());
        if (!img) {
            std::cerr << "cannot read " << files[i] << "\n";
            continue;
        }
        // SDL's linear stretch needs both surfaces in the same 32-bit format, so the picture is
        // converted to that of the sheet.
        SDL_Surface* conv = SDL_ConvertSurfaceFormat(img, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(img);
        SDL_Rect dst{int(i % cols) * thumbW + 2, int(i / cols) * thumbH + 2, thumbW - 4,
                     thumbH - 4};
        SDL_SoftStretchLinear(conv, nullptr, all, &dst);
        SDL_FreeSurface(conv);
    }
    int rc = IMG_SavePNG(all, out.c_str());
    SDL_FreeSurface(all);
    return rc == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--sheet") {
        // gamepack-pictures --sheet words|spot FOLDER: writes FOLDER/../<kind>-sheet.png
        std::string kind = argv[2], dir = argv[3];
        std::vector<std::string> files;
        int n = kind == "words" ? 51 : 30;
        // The names are built, not listed from the folder, so the sheet finds only files named
        // like words_01.png or spot_01.png.
        for (int i = 1; i <= n; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "/%s_%02d.png", kind.c_str(), i);
            files.push_back(dir + name);
        }
        // The sheet's name has no folder, so it lands in the working directory.
        return kind == "words" ? sheet(files, 180, 180, 9, kind + "-sheet.png")
                               : sheet(files, 270, 180, 6, kind + "-sheet.png");
    }
    if (argc < 2) {
        std::cerr << "usage: gamepack-pictures ASSET_PICTURES_FOLDER\n"
                     "       gamepack-pictures --sheet words|spot ASSET_PICTURES_FOLDER\n";
        return 2;
    }
    std::string dir = argv[1];
    if (TTF_Init() != 0) {
        std::cerr << "cannot start SDL_ttf: " << TTF_GetError() << "\n";
        return 1;
    }
    IMG_Init(IMG_INIT_PNG);
    int failures = 0;
    {
        // This block ends the cache, and with it the open font, before TTF_Quit runs.
        GlyphCache glyphs;
        if (!glyphs.open()) return 1;
        auto rows = readWords(dir + "/words.tsv");
        if (rows.empty()) {
            std::cerr << "no rows in " << dir << "/words.tsv\n";
            return 1;
        }
        // A failed picture is counted and the rest are still made; the count only decides the exit
        // code.
        for (auto& r : rows)
            if (!makeWordPicture(glyphs, r, dir)) {
                std::cerr << "failed: " << r.file << "\n";
                ++failures;
            }
        for (int level = 1; level <= 30; ++level)
            if (!makeSpotScene(glyphs, level, dir)) {
                std::cerr << "failed: spot scene " << level << "\n";
                ++failures;
            }
        // Every glyph the scenes use, alone, so a level can draw its differences over them.
        std::filesystem::create_directories(dir + "/glyphs");
        // Has to come after the pictures, since drawing them is what fills the cache. The word
        // subjects are in it too and are written as well.
        for (auto& [utf8, g] : glyphs.all())
            if (!gp::pictures::writePng(dir + "/glyphs/" + glyphFile(utf8), g.rgba.data(), g.w, g.h,
                                        true)) {
                std::cerr << "failed: glyph " << utf8 << "\n";
                ++failures;
            }
    }
    TTF_Quit();
    std::cout << "pictures written to " << dir << "\n";
    return failures ? 1 : 0;
}
