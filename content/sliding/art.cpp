// The sliding puzzle art made in code: the tile and the board frame.
#include "content/sliding/art.h"

#include <map>

#include "content/sliding/scenes.h"

namespace content::sliding {

using gp::Color;
using gp::GameObject;
using gp::vec2;
using gp::vec3;

namespace {
const Color kFrame = Color::hex(0x2E3F54);
const Color kSlot = Color::hex(0x3B5069);
constexpr int kTilePixels = 160;
}  // namespace

// Built on the first call and shared afterwards. Drawing kTilePixels at kTilePixels per unit makes
// the sprite one world unit wide, the size that kTileScale multiplies.
std::shared_ptr<gp::Sprite> tileSprite() {
    static std::shared_ptr<gp::Sprite> s;
    if (!s) {
        const float n = kTilePixels;
        auto t = std::make_shared<gp::Texture>(kTilePixels, kTilePixels);
        // The grey plate is 156 pixels high and the white one over it 148, so the bottom 8 pixels
        // stay grey as the lip.
        t->fillRoundedRect(2, 2, n - 4, n - 4, 26, Color(0.74f, 0.74f, 0.74f));
        t->fillRoundedRect(2, 2, n - 4, n - 12, 26, Color::white());
        t->fillRoundedRect(10, 8, n - 20, 10, 5, Color(1, 1, 1, 0.55f));
        s = gp::Sprite::fromTexture(t, kTilePixels, "sliding tile");
    }
    return s;
}

std::shared_ptr<gp::Sprite> frameSprite(int side) {
    static std::map<int, std::shared_ptr<gp::Sprite>> cache;
    // The reference points into the map, so the sprite assigned below lands in the cache entry for
    // this side.
    auto& s = cache[side];
    if (!s) {
        const float ppu = 100, margin = 0.3f;
        const float size = side * kCellStep + 2 * margin;
        const int px = static_cast<int>(size * ppu);
        auto t = std::make_shared<gp::Texture>(px, px);
        t->fillRoundedRect(0, 0, px, px, 36, kFrame);
        // In pixels a slot is about 155 wide with a pad of 5 on either side, which fills the 165
        // step between cells.
        const float slot = kTileScale * ppu, pad = (kCellStep - kTileScale) * 0.5f * ppu;
        for (int r = 0; r < side; ++r)
            for (int c = 0; c < side; ++c)
                t->fillRoundedRect(margin * ppu + c * kCellStep * ppu + pad,
                                   margin * ppu + r * kCellStep * ppu + pad, slot, slot, 24, kSlot);
        s = gp::Sprite::fromTexture(t, ppu, "sliding frame");
    }
    return s;
}

}  // namespace content::sliding
