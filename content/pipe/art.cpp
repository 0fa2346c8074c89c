// Pipe puzzle art drawn in code: the six piece shapes, the board cells, tubes, lamps, valves, logo.
#include "content/pipe/art.h"

#include <cmath>
#include <map>

#include "content/pipe/scenes.h"

namespace content::pipe {

using gp::Color;
using gp::Texture;

namespace {

// Paints the puzzle's pictures into textures with rectangles, circles and rings, then wraps nearly
// all of them as sprites at a chosen number of pixels per world unit. One routine draws a pipe
// from four open or closed flags and serves both the playing pieces and the logo. Pictures of
// fixed size are painted on first request, kept in function statics and shared by later callers,
// while the board and the wave strip depend on a size and are painted anew on each call.
const Color kOutline{0.09f, 0.1f, 0.13f, 1};

// Arms run right up to the cell's edge, so matched neighbours read as one continuous pipe.
void drawPipe(Texture& t, const std::vector<int>& open, Color inner) {
    // The flags run top, right, bottom, left and must be 0 or 1, since their sum is used as a
    // count. Sizes scale from the width alone, so the texture has to be square: at 128 pixels the
    // outline reaches 25.6 to each side of the centre line and the core 17.28.
    const float s = static_cast<float>(t.width()), c = s / 2;
    const float outer = s * 0.2f, core = s * 0.135f;
    auto arms = [&](float half, Color col) {
        if (open[0]) t.fillRect(c - half, 0, 2 * half, c, col);
        if (open[1]) t.fillRect(c, c - half, s - c, 2 * half, col);
        if (open[2]) t.fillRect(c - half, c, 2 * half, s - c, col);
        if (open[3]) t.fillRect(0, c - half, c, 2 * half, col);
        t.fillCircle(c, c, half, col);
    };
    int n = open[0] + open[1] + open[2] + open[3];
    if (n == 0) {
        // A closed plug: nothing to connect, drawn faint so it reads as empty.
        t.ring(c, c, s * 0.14f, s * 0.045f, kOutline.withAlpha(0.55f));
        return;
    }
    // The whole outline goes down before the core; finishing one arm at a time would leave dark
    // edges across the joint. The circle in the middle rounds a bend's outer corner.
    arms(outer, kOutline);
    arms(core, inner);
    // A light stripe along each arm gives the pipe some roundness.
    Color shine = Color::white();
    float w = s * 0.035f;
    if (open[0]) t.fillRect(c - core * 0.55f, 0, w, c - core * 0.5f, shine);
    if (open[2]) t.fillRect(c - core * 0.55f, c + core * 0.5f, w, s - c - core * 0.5f, shine);
    if (open[1]) t.fillRect(c + core * 0.5f, c - core * 0.55f, s - c - core * 0.5f, w, shine);
    if (open[3]) t.fillRect(0, c - core * 0.55f, c - core * 0.5f, w, shine);
    // Comes last so that the cap hides the inner end of the arm and its stripe.
    if (n == 1) {
        // An end carries a round cap with a dark mouth: the tap or drain of a line.
        t.fillCircle(c, c, s * 0.3f, kOutline);
        t.fillCircle(c, c, s * 0.235f, inner);
        t.fillCircle(c, c, s * 0.1f, kOutline);
    }
}

}  // namespace

std::shared_ptr<gp::Sprite> pieceSprite(int shape) {
    static std::map<int, std::shared_ptr<gp::Sprite>> cache;
    // The key is the shape as requested, not as clamped below, so an out-of-range number gets an
    // entry of its own holding the closed plug.
    auto& slot = cache[shape];
    if (slot) return slot;
    static const std::vector<int> openings[6] = {{0, 0, 0, 0}, {1, 0, 0, 0}, {1, 0, 1, 0},
                                                 {1, 1, 1, 0}, {1, 1, 1, 1}, {1, 1, 0, 0}};
    int s = shape < 0 || shape > 5 ? 0 : shape;
    // Mid-grey core: the renderer's tint multiplies it, leaving room for the white shine above it.
    auto tex = std::make_shared<Texture>(128, 128);
    drawPipe(*tex, openings[s], Color(0.86f, 0.86f, 0.86f, 1));
    tex->name = "pipe piece " + std::to_string(s);
    // 128 pixels per unit makes the picture exactly one cell wide, so the arms of neighbours
    // touch.
    slot = gp::Sprite::fromTexture(tex, 128, tex->name);
    return slot;
}

std::shared_ptr<gp::Sprite> boardSprite(int cols, int rows) {
    const int cell = 64;
    auto tex = std::make_shared<Texture>(cols * cell, rows * cell);
    // The 3-pixel inset leaves 6 pixels between cells. At 64 pixels per unit they stay on the
    // pieces' one-unit grid: a 4x5 board becomes 256 by 320 pixels.
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < cols; ++x)
            tex->fillRoundedRect(x * cell + 3.f, y * cell + 3.f, cell - 6.f, cell - 6.f, 10,
                                 Color::white());
    tex->name = "pipe board";
    return gp::Sprite::fromTexture(tex, cell, tex->name);
}

std::shared_ptr<gp::Sprite> tubeSprite() {
    static std::shared_ptr<gp::Sprite> s;
    if (s) return s;
    auto tex = std::make_shared<Texture>(44, 128);
    tex->fillRoundedRect(0, 0, 44, 128, 14, Color(0.75f, 0.9f, 1, 0.75f));
    tex->fillRoundedRect(5, 5, 34, 118, 10, Color(0.05f, 0.15f, 0.25f, 0.9f));
    tex->fillRect(9, 10, 4, 108, Color(1, 1, 1, 0.35f));
    s = gp::Sprite::fromTexture(tex, 128, "glass tube");
    return s;
}

std::shared_ptr<gp::Sprite> lampBaseSprite() {
    static std::shared_ptr<gp::Sprite> s;
    if (s) return s;
    auto tex = std::make_shared<Texture>(64, 32);
    tex->fillRoundedRect(0, 8, 64, 24, 8, Color::white());
    tex->fillRect(24, 0, 16, 10, Color::white());
    s = gp::Sprite::fromTexture(tex, 160, "lamp base");
    return s;
}

std::shared_ptr<gp::Sprite> valveSprite() {
    static std::shared_ptr<gp::Sprite> s;
    if (s) return s;
    auto tex = std::make_shared<Texture>(80, 80);
    Color metal = Color::hex(0xc0ccd8);
    tex->ring(40, 40, 34, 8, metal);
    tex->line(10, 40, 70, 40, 7, metal);
    tex->line(40, 10, 40, 70, 7, metal);
    tex->fillCircle(40, 40, 10, Color::hex(0x8c3b3b));
    s = gp::Sprite::fromTexture(tex, 160, "valve");
    return s;
}

std::shared_ptr<gp::Sprite> logoSprite() {
    static std::shared_ptr<gp::Sprite> s;
    if (s) return s;
    auto tex = std::make_shared<Texture>(360, 360);
    tex->fillRoundedRect(0, 0, 360, 360, 60, Color::hex(0x24303f));
    // The four tiles join as on a board: the bend's right arm meets the tee's left, its lower arm
    // meets the end piece, and the tee's lower arm meets the straight.
    Texture bend(180, 180);
    drawPipe(bend, {0, 1, 1, 0}, Color::hex(0xf2a541));
    Texture tee(180, 180);
    drawPipe(tee, {1, 0, 1, 1}, Color::hex(0x9fd9f5));
    Texture straight(180, 180);
    drawPipe(straight, {1, 0, 1, 0}, Color::hex(0xc792ea));
    Texture endPiece(180, 180);
    drawPipe(endPiece, {1, 0, 0, 0}, Color::hex(0x8fd694));
    auto blit = [&](const Texture& src, int ox, int oy) {
        for (int y = 0; y < src.height(); ++y)
            for (int x = 0; x < src.width(); ++x) {
                Color c = src.pixel(x, y);
                // Empty pixels are skipped so the dark backing shows between the pipes.
                if (c.a > 0)
                    tex->fillRect(static_cast<float>(ox + x), static_cast<float>(oy + y), 1, 1, c);
            }
    };
    blit(bend, 0, 0);
    blit(tee, 180, 0);
    blit(straight, 180, 180);
    blit(endPiece, 0, 180);
    s = gp::Sprite::fromTexture(tex, 100, "pipe logo");
    return s;
}

std::shared_ptr<gp::Texture> waveTexture() {
    static std::shared_ptr<Texture> t;
    if (t) return t;
    t = std::make_shared<Texture>(128, 32, Color(1, 1, 1, 0.6f));
    for (int x = 0; x < 128; ++x) {
        // Two whole waves fit into 128 pixels, so the right edge runs on into the left when the
        // texture repeats.
        float y = 16 + 8 * std::sin(x / 128.f * 2 * 3.14159265f * 2);
        t->fillCircle(static_cast<float>(x), y, 2.5f, Color::white());
    }
    t->name = "waves";
    return t;
}

std::shared_ptr<gp::Sprite> waveStripSprite(int units) {
    const int per = 64;
    auto tex = std::make_shared<Texture>(units * per, 24);
    for (int x = 0; x < units * per; ++x) {
        // One wave takes 64 pixels, which is one unit at this scale, so the strip shifted by a
        // whole unit shows the same waves; the period of 1 set in waterDecor relies on that.
        float y = 12 + 6 * std::sin(x / static_cast<float>(per) * 2 * 3.14159265f);
        tex->fillRect(static_cast<float>(x), y, 1, 24 - y, Color(1, 1, 1, 0.55f));
        tex->fillCircle(static_cast<float>(x), y, 1.6f, Color::white());
    }
    tex->name = "wave strip";
    return gp::Sprite::fromTexture(tex, per, tex->name);
}

}  // namespace content::pipe
