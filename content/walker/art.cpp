// The walker art made in code: the pieces, rocks, goal and hazard stripes.
#include "content/walker/art.h"

#include "content/walker/levels.h"

namespace content::walker {

using gp::Color;
using gp::GameObject;
using gp::vec2;
using gp::vec3;

namespace {
const Color kRock = Color::hex(0xc2414b);
const Color kRockEdge = Color::hex(0x7d2330);
const Color kGoal = Color::hex(0x3bd16f);
}  // namespace

// Builds a new texture and sprite on every call, unlike the cached sprites below, because the
// result depends on both arguments.
std::shared_ptr<gp::Sprite> pieceLook(Color body, int look) {
    const int n = 96;
    auto t = std::make_shared<gp::Texture>(n, n);
    t->fillCircle(48, 48, 46, Color::hex(0x0d1226));
    t->fillCircle(48, 48, 42, body);
    t->fillCircle(40, 38, 14, Color::white().withAlpha(0.25f));
    for (float ex : {34.f, 62.f}) {
        // Both strokes of each eye meet at (ex + 8, 50), so the two shut eyes point the same way.
        if (look == 0) {
            t->line(ex - 8, 44, ex + 8, 50, 4, Color::hex(0x0d1226));
            t->line(ex - 8, 56, ex + 8, 50, 4, Color::hex(0x0d1226));
        } else {
            t->fillCircle(ex, 46, 10, Color::white());
            // With look at 1 or -1 the pupil shifts 4 pixels and stays inside the white; a larger
            // value would push it over the rim.
            t->fillCircle(ex + 4.f * look, 47, 5, Color::hex(0x0d1226));
        }
    }
    if (look == 0) t->ring(48, 48, 40, 3, Color::white().withAlpha(0.7f));
    // 96 / (2 * 0.3) gives 160 pixels per unit, so the texture spans exactly one piece diameter.
    return gp::Sprite::fromTexture(t, n / (2 * kPieceRadius), "piece");
}

// Drawn on the first call and then shared, so a change to the returned sprite reaches every rock.
// 64 pixels at 128 per unit make it half a unit wide.
std::shared_ptr<gp::Sprite> rockSprite() {
    static std::shared_ptr<gp::Sprite> s = [] {
        auto t = std::make_shared<gp::Texture>(64, 64);
        t->fillRoundedRect(0, 0, 64, 64, 14, kRockEdge);
        t->fillRoundedRect(4, 4, 56, 52, 11, kRock);
        t->fillRoundedRect(10, 8, 30, 8, 4, Color::white().withAlpha(0.18f));
        return gp::Sprite::fromTexture(t, 128, "rock");
    }();
    return s;
}

// 160 x 50 pixels at 100 per unit match the default Route::finishSize of 1.6 x 0.5, which
// walkerRoute uses to place the goal; change them together.
std::shared_ptr<gp::Sprite> goalSprite() {
    static std::shared_ptr<gp::Sprite> s = [] {
        auto t = std::make_shared<gp::Texture>(160, 50);
        t->fillRoundedRect(0, 0, 160, 50, 14, Color::hex(0x1f7a40));
        // 8 columns of 18 pixels plus 8 at each side fill the 160 width.
        for (int c = 0; c < 8; ++c)
            for (int r = 0; r < 2; ++r)
                if ((c + r) % 2 == 0)
                    t->fillRect(8 + c * 18.f, 7 + r * 18.f, 18, 18, kGoal);
                else
                    t->fillRect(8 + c * 18.f, 7 + r * 18.f, 18, 18, Color::white());
        return gp::Sprite::fromTexture(t, 100, "goal");
    }();
    return s;
}

std::shared_ptr<gp::Sprite> hazardSprite() {
    static std::shared_ptr<gp::Sprite> s = [] {
        auto t = std::make_shared<gp::Texture>(128, 32);
        t->fillRoundedRect(0, 0, 128, 32, 10, Color::hex(0x1d1d1d));
        // Starting at -1 fills the left corner, where that stripe's slanted end reaches x = 4.
        for (int k = -1; k < 9; ++k)
            t->fillPolygon(
                {{k * 16.f + 4, 28}, {k * 16.f + 12, 28}, {k * 16.f + 20, 4}, {k * 16.f + 12, 4}},
                Color::hex(0xffd23f));
        return gp::Sprite::fromTexture(t, 100, "hazard");
    }();
    return s;
}

}  // namespace content::walker
