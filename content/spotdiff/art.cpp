// The spot-the-difference art made in code: the glyph pictures, patches, rings, hearts and the
// loading wheel.
#include "content/spotdiff/art.h"

#include "platform/services/download.h"

namespace content::spotdiff {

using gp::Color;
using gp::GameObject;
using gp::vec2;
using gp::vec3;

// A failed load is cached as nullptr too, so a file that could not be read is not tried again in
// the same run.
std::shared_ptr<gp::Sprite> glyphSprite(const std::string& file) {
    static std::map<std::string, std::shared_ptr<gp::Sprite>> cache;
    auto it = cache.find(file);
    if (it != cache.end()) return it->second;
    std::shared_ptr<gp::Sprite> s;
    if (auto t = gp::ImageDownloads::current().loadNow(gp::picturePath(file)))
        s = gp::Sprite::fromTexture(t, 100, file);
    cache[file] = s;
    return s;
}

std::shared_ptr<gp::Sprite> patchSprite() {
    static std::shared_ptr<gp::Sprite> s = [] {
        const int n = 64;
        auto t = std::make_shared<gp::Texture>(n, n);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                // Distance from the middle to the pixel's centre, as a share of the radius. Alpha
                // is full up to 0.75 and then falls evenly to 0 at the rim: 0.9 gives 0.4. The max
                // keeps the corners, beyond 1, from going negative.
                float d = std::hypot(x + 0.5f - n / 2.f, y + 0.5f - n / 2.f) / (n / 2.f);
                float a = d < 0.75f ? 1.f : std::max(0.f, (1.f - d) / 0.25f);
                t->setPixel(x, y, Color::white().withAlpha(a));
            }
        return gp::Sprite::fromTexture(t, 64, "patch");
    }();
    return s;
}

// Keeps no cache of its own, unlike the other sprites here, because the colour varies by call.
std::shared_ptr<gp::Sprite> ringSprite(Color c) {
    return gp::Sprite::ring(128, 12, c, 128);
}

std::shared_ptr<gp::Sprite> heartSprite() {
    static std::shared_ptr<gp::Sprite> s = [] {
        auto t = std::make_shared<gp::Texture>(96, 96);
        const Color red = Color::hex(0xff4d6d);
        t->fillCircle(30, 34, 22, red);
        t->fillCircle(66, 34, 22, red);
        // The triangle's top edge runs through the lower part of both circles, joining them into
        // one shape.
        t->fillPolygon({{10, 44}, {86, 44}, {48, 86}}, red);
        t->fillCircle(26, 28, 7, Color::white().withAlpha(0.5f));
        // 96 pixels at this density make the heart 0.42 world units wide.
        return gp::Sprite::fromTexture(t, 96 / 0.42f, "heart");
    }();
    return s;
}

std::shared_ptr<gp::Texture> loadingTexture() {
    static std::shared_ptr<gp::Texture> t = [] {
        auto tex = std::make_shared<gp::Texture>(216, 144, Color::hex(0x23496b));
        // Dots at x 78, 108 and 138 are centred on the 216 pixel width.
        for (int i = 0; i < 3; ++i) tex->fillCircle(78 + i * 30.f, 72, 9, Color::hex(0x9cc4e8));
        return tex;
    }();
    return t;
}

}  // namespace content::spotdiff
