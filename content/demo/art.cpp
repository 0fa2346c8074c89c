// The demo scene's art made in code.
#include "content/demo/art.h"

namespace content::demo {

using gp::Color;
using gp::GameObject;
using gp::vec2;
using gp::vec3;

std::shared_ptr<gp::Sprite> smiley() {
    auto tex = std::make_shared<gp::Texture>(140, 140);
    tex->fillCircle(70, 70, 66, Color::hex(0xffd23f));
    tex->ring(70, 70, 66, 5, Color::hex(0xc98a00));
    tex->fillCircle(48, 55, 10, Color::hex(0x3a2a10));
    tex->fillCircle(92, 55, 10, Color::hex(0x3a2a10));
    for (int i = 0; i < 12; ++i) {  // the smile, as a run of short strokes
        float a0 = gp::maths::pi * (0.15f + 0.7f * i / 12.f),
              a1 = gp::maths::pi * (0.15f + 0.7f * (i + 1) / 12.f);
        tex->line(70 + 38 * std::cos(a0), 72 + 38 * std::sin(a0), 70 + 38 * std::cos(a1),
                  72 + 38 * std::sin(a1), 8, Color::hex(0x3a2a10));
    }
    tex->name = "smiley";
    return gp::Sprite::fromTexture(tex, 100, "smiley");
}

}  // namespace content::demo
