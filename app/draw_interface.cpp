// The SDL drawer's interface pass: images, toggles and texts of every canvas.
#include <algorithm>
#include <cmath>

#include "app/draw_passes.h"
#include "platform/core/camera.h"
#include "platform/media/focus.h"
#include "platform/media/key_controls.h"

namespace gp::app::drawing {

// The element's corners in logical screen pixels: bottom left, bottom right, top right, top
// left.
bool InterfacePass::quad(GameObject* o, Canvas* canvas, vec2 q[4]) {
    Rect r = canvasRect(o);
    vec2 c[4] = {r.min, {r.max().x, r.min.y}, r.max(), {r.min.x, r.max().y}};
    if (canvas->worldSpace) {
        // Without a main camera a world canvas cannot be placed, and its elements are skipped.
        const Camera* cam = Camera::main();
        if (!cam) return false;
        for (int i = 0; i < 4; ++i) {
            vec3 s = cam->worldToScreenPoint(canvasToWorld(*canvas, c[i]));
            // One corner in front of the near plane drops the whole element; there is no clipping.
            if (!cam->orthographic && s.z < cam->nearClip) return false;
            q[i] = vec2(s);
        }
        return true;
    }
    // Screen canvases: turn about the pivot by the element's own turn within the canvas.
    float angle = o->transform().eulerAngles().z - canvas->transform().eulerAngles().z;
    auto* ur = o->getComponent<UiRect>();
    // The pivot is a fraction of the rectangle: with min (10, 20), size (100, 40) and 0.5 it lies
    // at (60, 40). Without a UiRect the centre is taken.
    vec2 pivot = r.min + r.size * (ur ? ur->pivot : vec2(0.5f));
    float a = angle * maths::deg2rad, cs = std::cos(a), sn = std::sin(a);
    for (int i = 0; i < 4; ++i) {
        vec2 d = c[i] - pivot;
        // y points up here, so a positive angle turns anticlockwise: at 90 degrees the offset (50,
        // 0) becomes (0, 50). Unturned corners are passed on untouched, free of rounding.
        q[i] = std::fabs(a) < 1e-6f ? c[i] : pivot + vec2(d.x * cs - d.y * sn, d.x * sn + d.y * cs);
    }
    return true;
}

// Maps a point of the unit square into the quad by blending along the bottom and top edges, then
// between them. (0, 0) is q[0] and (1, 1) is q[2], so callers can work in fractions whatever the
// turn or perspective.
vec2 InterfacePass::at(const vec2 q[4], vec2 uv) {
    vec2 bottom = q[0] + (q[1] - q[0]) * uv.x, top = q[3] + (q[2] - q[3]) * uv.x;
    return bottom + (top - bottom) * uv.y;
}

// Triangles over the given uv points (a fan from the first), in the element's quad.
void InterfacePass::fan(const vec2 q[4], const std::vector<vec2>& uvs, SDL_Color c, vec2 uvLo,
                        vec2 uvHi) {
    // Four points give the triangles 0 1 2 and 0 2 3; fewer than three give none. The vertices
    // only join the batch, and the caller has to flush it with the right texture.
    for (size_t i = 1; i + 1 < uvs.size(); ++i)
        for (size_t k : {size_t(0), i, i + 1}) {
            vec2 uv = uvs[k];
            // uv runs upwards but texture rows run downwards, so v is flipped: the bottom edge, 0,
            // reads at 1.
            vec2 tuv{uvLo.x + (uvHi.x - uvLo.x) * uv.x, 1.f - (uvLo.y + (uvHi.y - uvLo.y) * uv.y)};
            p_.batch.push_back(p_.vert(at(q, uv), c, tuv));
        }
}

void InterfacePass::image(GameObject* o, Canvas* canvas, Image* img) {
    Color col = img->color;
    if (auto* b = o->getComponent<Button>()) {
        if (!b->interactable)
            col = mul(col, b->disabledColor);
        else
            col = mul(col, b->pressed() ? b->pressedColor : b->normalColor);
    }
    SDL_Color c = sdlColor(col);
    if (c.a == 0) return;
    vec2 q[4];
    if (!quad(o, canvas, q)) return;
    vec2 uvLo{0, 0}, uvHi{1, 1};
    if (img->preserveAspect && img->sprite && img->sprite->texture) {
        // Shrink the quad to the picture's aspect, centred.
        float w = glm::length(q[1] - q[0]), h = glm::length(q[3] - q[0]);
        float pa =
            static_cast<float>(img->sprite->texture->width()) / img->sprite->texture->height();
        if (w > 0 && h > 0) {
            vec2 lo{0, 0}, hi{1, 1};
            if (w / h > pa) {
                float f = (h * pa) / w;
                lo.x = 0.5f - f / 2, hi.x = 0.5f + f / 2;
            } else {
                float f = (w / pa) / h;
                lo.y = 0.5f - f / 2, hi.y = 0.5f + f / 2;
            }
            vec2 nq[4] = {at(q, lo), at(q, {hi.x, lo.y}), at(q, hi), at(q, {lo.x, hi.y})};
            for (int i = 0; i < 4; ++i) q[i] = nq[i];
        }
    }
    float f = img->fillAmount();
    std::vector<vec2> uvs;
    switch (img->fillMethod) {
        case FillMethod::None:
            uvs = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            break;
        case FillMethod::Horizontal:
            if (img->fillOrigin == 1)
                uvs = {{1 - f, 0}, {1, 0}, {1, 1}, {1 - f, 1}};
            else
                uvs = {{0, 0}, {f, 0}, {f, 1}, {0, 1}};
            break;
        case FillMethod::Vertical:
            if (img->fillOrigin == 1)
                uvs = {{0, 1 - f}, {1, 1 - f}, {1, 1}, {0, 1}};
            else
                uvs = {{0, 0}, {1, 0}, {1, f}, {0, f}};
            break;
        case FillMethod::Radial360: {
            if (f <= 0) return;
            // Clockwise from the origin side (0 top, 1 right, 2 bottom, 3 left), angles from
            // up.
            float start = 90.f * (((img->fillOrigin % 4) + 4) % 4);
            float sweep = 360.f * f;
            std::vector<float> angles{start};
            for (float corner : {45.f, 135.f, 225.f, 315.f}) {
                float rel = std::fmod(corner - start + 720.f, 360.f);
                if (rel > 0 && rel < sweep) angles.push_back(start + rel);
            }
            angles.push_back(start + sweep);
            std::sort(angles.begin(), angles.end());
            uvs.push_back({0.5f, 0.5f});
            for (float deg : angles) {
                float a = deg * maths::deg2rad;
                vec2 d{std::sin(a), std::cos(a)};
                float t = 0.5f / std::max(std::fabs(d.x), std::fabs(d.y));
                uvs.push_back(vec2(0.5f) + d * t);
            }
            break;
        }
    }
    if (f <= 0 && img->fillMethod != FillMethod::None) return;
    // A picture far larger than it is drawn (a photo) is shown from a copy made at its drawn
    // size from its first frame on: the whole picture never goes to the renderer, where its
    // conversion and upload alone would cost a dropped frame.
    if (p_.softwareCopies && uvs.size() == 4 && img->sprite && img->sprite->texture &&
        copyImage(q, uvs, c, nullptr, img))
        return;
    SDL_Texture* tex =
        img->sprite && img->sprite->texture ? p_.upload(img->sprite->texture) : p_.whiteTexture();
    if (tex == p_.whiteTexture() && uvs.size() == 4) {
        vec2 sq[4];
        for (int i = 0; i < 4; ++i) sq[i] = at(q, uvs[i]);
        if (p_.fillRect(sq, c)) return;
    }
    if (p_.softwareCopies && uvs.size() == 4 && copyImage(q, uvs, c, tex, img)) return;
    fan(q, uvs, c, uvLo, uvHi);
    p_.flushBatch(tex);
}

// An upright or quarter-turned picture (or the filled part of it) as a plain copy. SDL's
// software renderer turns such triangle pairs into copies by itself, but its guess of the
// source rectangle ignores quarter turns (the picture came out stretched) and, for a large
// picture at exactly its own size, crashed inside SDL_RenderGeometry.
bool InterfacePass::copyImage(const vec2 q[4], const std::vector<vec2>& uvs, SDL_Color c,
                              SDL_Texture* tex, const Image* img) {
    vec2 sq[4];
    for (int i = 0; i < 4; ++i) sq[i] = at(q, uvs[i]);
    if (!Painter::copyable(sq)) return false;
    SDL_Rect src{0, 0, 1, 1};
    const SDL_Rect* srcp = nullptr;
    if (tex != p_.whiteTexture() && img->sprite && img->sprite->texture) {
        int tw = img->sprite->texture->width(), th = img->sprite->texture->height();
        vec2 lo = uvs[0], hi = uvs[2];
        int x0 = std::clamp(static_cast<int>(std::lround(lo.x * tw)), 0, tw);
        int x1 = std::clamp(static_cast<int>(std::lround(hi.x * tw)), 0, tw);
        int y0 = std::clamp(static_cast<int>(std::lround((1 - hi.y) * th)), 0, th);
        int y1 = std::clamp(static_cast<int>(std::lround((1 - lo.y) * th)), 0, th);
        if (x1 <= x0 || y1 <= y0) return true;  // less than a texel: nothing to show
        src = {x0, y0, x1 - x0, y1 - y0};
        srcp = &src;
    }
    SDL_FRect dst;
    double angle;
    p_.copyPlacement(sq, dst, angle);
    return p_.copy(tex != p_.whiteTexture() ? img->sprite->texture : nullptr, tex, srcp, dst, angle,
                   SDL_FLIP_NONE, c);
}

// A plain checkbox for toggles that bring no picture of their own.
void InterfacePass::toggleBox(GameObject* o, Canvas* canvas, Toggle* tg) {
    vec2 q[4];
    if (!quad(o, canvas, q)) return;
    SDL_Texture* tex = p_.whiteTexture();
    auto rectIn = [&](vec2 lo, vec2 hi, Color col) {
        std::vector<vec2> uvs{lo, {hi.x, lo.y}, hi, {lo.x, hi.y}};
        fan(q, uvs, sdlColor(col), {0, 0}, {1, 1});
    };
    // The three rectangles share one batch and one flush, so their order is the stacking order:
    // frame, face, then mark. The face is inset by 8 percent on each side, which leaves the frame
    // visible.
    rectIn({0, 0}, {1, 1}, Color::hex(0x30343c));
    rectIn({0.08f, 0.08f}, {0.92f, 0.92f}, tg->interactable ? Color::white() : Color::gray());
    // The mark is drawn only for a toggle without a graphic of its own.
    if (tg->isOn() && !tg->graphic) rectIn({0.24f, 0.24f}, {0.76f, 0.76f}, Color::hex(0x2e9d4f));
    p_.flushBatch(tex);
}

void InterfacePass::textElement(GameObject* o, Canvas* canvas, Text* t) {
    if (t->text.empty() || t->fontSize <= 0) return;
    SDL_Color c = sdlColor(t->color);
    if (c.a == 0) return;
    vec2 q[4];
    if (!quad(o, canvas, q)) return;
    // Text is laid out in the upright box around the quad and is drawn unturned even if its
    // element is turned.
    vec2 lo = glm::min(glm::min(q[0], q[1]), glm::min(q[2], q[3]));
    vec2 hi = glm::max(glm::max(q[0], q[1]), glm::max(q[2], q[3]));
    // Texts grow with their element's scale (and a world canvas's distance).
    float k = 1;
    Rect raw = canvasRect(o);
    if (auto* ur = o->getComponent<UiRect>()) {
        vec2 unscaled = ur->size();
        if (unscaled.y > 0) k = raw.size.y / unscaled.y;
    }
    if (canvas->worldSpace && raw.size.y > 0) k *= (hi.y - lo.y) / raw.size.y;
    // The font size follows the scale, so glyphs are rendered at their final size and not
    // stretched. Size 20 in a box scaled from 50 to 100 has k = 2; with an output scale of 1.5
    // that makes 60 pixels.
    int px = static_cast<int>(std::lround(t->fontSize * k * p_.lb.scale));
    if (px < 2) return;
    // Output y points down, so the upper left corner comes from the low x and the high y.
    vec2 oLo = p_.lb.toOutput({lo.x, hi.y}), oHi = p_.lb.toOutput({hi.x, lo.y});
    float boxW = oHi.x - oLo.x, boxH = oHi.y - oLo.y;
    int a = static_cast<int>(t->alignment);
    // Alignments count row by row: 5 gives halign 2 and valign 1, the right side at middle height.
    int halign = a % 3, valign = a / 3;  // 0 upper/left, 1 middle/centre, 2 lower/right
    // The wrap width is kept at 1 or more, because 0 would mean no limit.
    DrawCache::TextBlock* e = p_.cache.text(
        t->text, px, t->bold, t->wrap ? std::max(1, static_cast<int>(boxW)) : 0, halign, c);
    if (!e || !e->tex) return;
    float x = halign == 0 ? oLo.x : halign == 1 ? oLo.x + (boxW - e->w) / 2 : oHi.x - e->w;
    float y = valign == 0 ? oLo.y : valign == 1 ? oLo.y + (boxH - e->h) / 2 : oHi.y - e->h;
    // The block may be shared with texts of another alpha, so the alpha has to be set before each
    // copy.
    SDL_SetTextureAlphaMod(e->tex, c.a);
    // Whole pixel positions keep the rendered glyphs from being resampled.
    SDL_FRect dst{std::round(x), std::round(y), static_cast<float>(e->w), static_cast<float>(e->h)};
    SDL_RenderCopyF(p_.r, e->tex, nullptr, &dst);
}

// Draws a parent before its children, and the children in order, so later ones cover earlier ones.
// An inactive object ends the walk for its whole branch.
void InterfacePass::element(GameObject* o, Canvas* canvas) {
    if (!o->activeInHierarchy()) return;
    if (o != canvas->gameObject() && o->getComponent<Canvas>()) return;  // drawn as its own canvas
    auto* img = o->getComponent<Image>();
    if (img && img->isActiveAndEnabled()) image(o, canvas, img);
    auto* tg = o->getComponent<Toggle>();
    // An Image component, even a disabled one, suppresses the plain box.
    if (tg && tg->isActiveAndEnabled() && !img) toggleBox(o, canvas, tg);
    auto* txt = o->getComponent<Text>();
    if (txt && txt->isActiveAndEnabled()) textElement(o, canvas, txt);
    Transform& t = o->transform();
    for (int i = 0; i < t.childCount(); ++i) element(t.child(i)->gameObject(), canvas);
}

// A frame of `width` pixels just inside the rectangle.
void InterfacePass::frame(Rect r, float width, SDL_Color c) {
    auto bar = [&](vec2 lo, vec2 hi) {
        vec2 q[4] = {lo, {hi.x, lo.y}, hi, {lo.x, hi.y}};
        p_.fillRect(q, c);
    };
    vec2 lo = r.min, hi = r.max();
    bar(lo, {hi.x, lo.y + width});
    bar({lo.x, hi.y - width}, hi);
    bar({lo.x, lo.y + width}, {lo.x + width, hi.y - width});
    bar({hi.x - width, lo.y + width}, {hi.x, hi.y - width});
}

// White on a dark outline reads on light and dark backgrounds alike.
void InterfacePass::outlinedFrame(Rect r, float width) {
    const float edge = 4;
    frame(r, width + 2 * edge, {20, 22, 28, 255});
    frame({r.min + vec2(edge), r.size - vec2(2 * edge)}, width, {255, 255, 255, 255});
}

void InterfacePass::markers(Engine& engine) {
    if (auto* focus = engine.service<FocusSystem>(); focus && focus->ringVisible())
        outlinedFrame(focus->ringRect(), FocusSystem::kRingWidth);
    for (auto* k : engine.findObjectsOfType<KeyControls>()) {
        if (!k->isActiveAndEnabled() || !k->cursorShown()) continue;
        const float half = k->markerSize() / 2;
        vec2 c = k->cursor();
        outlinedFrame({c - vec2(half), vec2(2 * half)}, 8);
        // The centre dot turns gold while the keys hold the finger down.
        vec2 d(10);
        vec2 q[4] = {c - d, {c.x + d.x, c.y - d.y}, c + d, {c.x - d.x, c.y + d.y}};
        p_.fillRect(q, k->holding() ? SDL_Color{255, 196, 40, 255} : SDL_Color{255, 255, 255, 255});
    }
}

void InterfacePass::draw(Engine& engine) {
    auto* ui = engine.service<UiSystem>();
    if (!ui) return;
    for (Canvas* c : ui->canvases()) element(c->gameObject(), c);
    markers(engine);
}

}  // namespace gp::app::drawing
