// The words art made in code: the word tiles, their slots, the loading wheel and the win burst.
#include "content/words/art.h"

namespace content::words {

using gp::Color;
using gp::GameObject;
using gp::vec2;
using gp::vec3;

// Draws the word game's pictures into textures and wraps all but the loading picture as sprites.
// The tile, the slot and the loading picture are made on first use and kept, so callers share one
// object and a change to it shows everywhere. The burst depends on its colour and is made anew on
// each call.
std::shared_ptr<gp::Sprite> tileSprite() {
    static std::shared_ptr<gp::Sprite> s;
    if (!s) {
        const float n = kTilePixels;
        auto t = std::make_shared<gp::Texture>(kTilePixels, kTilePixels);
        t->fillRoundedRect(2, 2, n - 4, n - 4, 20, Color(0.78f, 0.78f, 0.78f));
        t->fillRoundedRect(2, 2, n - 4, n - 10, 20, Color::white());
        s = gp::Sprite::fromTexture(t, kTilePixels / kTileSize, "word tile");
    }
    return s;
}

std::shared_ptr<gp::Sprite> slotSprite() {
    static std::shared_ptr<gp::Sprite> s;
    if (!s) {
        auto t = std::make_shared<gp::Texture>(kTilePixels, kTilePixels);
        t->fillRoundedRect(4, 4, kTilePixels - 8, kTilePixels - 8, 18, Color::white());
        s = gp::Sprite::fromTexture(t, kTilePixels / kTileSize, "word slot");
    }
    return s;
}

std::shared_ptr<gp::Texture> loadingTexture() {
    static std::shared_ptr<gp::Texture> t;
    if (!t) {
        t = std::make_shared<gp::Texture>(256, 256, Color::hex(0xE4E9EF));
        // Dots at x = 80, 128 and 176, so the middle one sits at the card's centre.
        for (int i = 0; i < 3; ++i) t->fillCircle(80 + i * 48.f, 128, 16, Color::hex(0x9AA8B8));
        t->name = "loading picture";
    }
    return t;
}

std::shared_ptr<gp::Sprite> burstSprite(Color c) {
    auto t = std::make_shared<gp::Texture>(220, 220);
    const float cx = 110, cy = 110;
    // Rays run from radius 22 to 88; sparks at 98 with radius 8 end at 106, inside the 110
    // available.
    for (int k = 0; k < 14; ++k) {
        const float a = k * 6.2831853f / 14;
        t->line(cx + std::cos(a) * 22, cy + std::sin(a) * 22, cx + std::cos(a) * 88,
                cy + std::sin(a) * 88, 7, c);
        t->fillCircle(cx + std::cos(a) * 98, cy + std::sin(a) * 98, 8, c);
    }
    t->fillCircle(cx, cy, 18, Color::white());
    return gp::Sprite::fromTexture(t, 100, "firework");
}

}  // namespace content::words
