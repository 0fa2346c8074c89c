// The bottle shot art made in code: the celebration star and the pointing hand.
#include "content/bottles/art.h"

namespace content::bottles {

using gp::Color;
using gp::GameObject;
using gp::vec2;
using gp::vec3;

// Makes the bottle scene's art in code, with no image or model files. The gem is a flattened
// octahedron: four triangles meet at the front tip (vertex 4) and four at the back tip (vertex 5),
// 0.7 apart against a height of 2. The two sprites are each painted into a texture once, on first
// use, and that one sprite is handed out afterwards.
std::shared_ptr<gp::Mesh> gemMesh() {
    auto m = std::make_shared<gp::Mesh>();
    m->name = "gem";
    m->vertices = {{0, 1, 0},     {0.8f, 0, 0},  {0, -1, 0},
                   {-0.8f, 0, 0}, {0, 0, 0.35f}, {0, 0, -0.35f}};
    m->triangles = {0, 4, 1, 1, 4, 2, 2, 4, 3, 3, 4, 0, 0, 1, 5, 1, 2, 5, 2, 3, 5, 3, 0, 5};
    return m;
}

std::shared_ptr<gp::Sprite> starSprite() {
    static std::shared_ptr<gp::Sprite> sprite = [] {
        auto t = std::make_shared<gp::Texture>(128, 128);
        std::vector<vec2> outer, inner;
        for (int k = 0; k < 10; ++k) {
            float a = -gp::maths::pi / 2 + k * gp::maths::pi / 5;
            // Even points lie on the tips at 60, odd ones in the notches at 26; the first tip is
            // at (64, 6), the top.
            float r = k % 2 ? 26.f : 60.f;
            outer.push_back({64 + std::cos(a) * r, 66 + std::sin(a) * r});
            inner.push_back({64 + std::cos(a) * r * 0.72f, 66 + std::sin(a) * r * 0.72f});
        }
        t->fillPolygon(outer, Color::hex(0xc98b12));
        t->fillPolygon(inner, Color::hex(0xffd23f));
        return gp::Sprite::fromTexture(t, 100, "star icon");
    }();
    return sprite;
}

std::shared_ptr<gp::Sprite> handSprite() {
    static std::shared_ptr<gp::Sprite> sprite = [] {
        auto t = std::make_shared<gp::Texture>(160, 200);
        const Color edge = Color::hex(0x7a4a2a), skin = Color::hex(0xffcf9e);
        // Paints only the enlarged outline. The three outlines go down before any skin, so the
        // skin covers them where parts overlap and one outer edge remains.
        auto part = [&](float x, float y, float w, float h, float r) {
            t->fillRoundedRect(x - 5, y - 5, w + 10, h + 10, r + 5, edge);
        };
        part(58, 8, 36, 110, 18);   // index finger
        part(30, 90, 104, 96, 30);  // palm and folded fingers
        part(10, 104, 40, 58, 18);  // thumb
        t->fillRoundedRect(58, 8, 36, 110, 18, skin);
        t->fillRoundedRect(30, 90, 104, 96, 30, skin);
        t->fillRoundedRect(10, 104, 40, 58, 18, skin);
        for (float y : {112.f, 136.f, 160.f}) t->line(96, y, 128, y, 4, edge);
        return gp::Sprite::fromTexture(t, 100, "hand");
    }();
    return sprite;
}

}  // namespace content::bottles
