// The SDL drawing backend: world renderers through the main camera, then the interface canvases.
#include "app/draw.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "platform/camera.h"
#include "platform/drawing.h"
#include "platform/log.h"
#include "platform/ui.h"

namespace gp::app {

// ---- Letterbox ----

Letterbox Letterbox::fit(vec2 logical, int w, int h) {
    Letterbox lb;
    lb.logical = logical;
    if (logical.x <= 0 || logical.y <= 0 || w <= 0 || h <= 0) return lb;
    lb.scale = std::min(w / logical.x, h / logical.y);
    lb.x = (w - logical.x * lb.scale) * 0.5f;
    lb.y = (h - logical.y * lb.scale) * 0.5f;
    return lb;
}

vec2 Letterbox::toLogical(vec2 p) const {
    return {(p.x - x) / scale, logical.y - (p.y - y) / scale};
}

vec2 Letterbox::toOutput(vec2 p) const {
    return {x + p.x * scale, y + (logical.y - p.y) * scale};
}

bool initFonts() {
    if (TTF_WasInit()) return true;
    if (TTF_Init() != 0) {
        Log::error(std::string("cannot start SDL_ttf: ") + TTF_GetError());
        return false;
    }
    return true;
}

namespace {

const char* kFontRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* kFontBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

SDL_Color sdlColor(const Color& c) {
    auto ch = [](float v) {
        return static_cast<Uint8>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f));
    };
    return {ch(c.r), ch(c.g), ch(c.b), ch(c.a)};
}

Color mul(const Color& a, const Color& b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// One thing to draw in the world pass: triangles with one texture, placed by order and depth.
struct Item {
    int order;
    long long depthKey;   // farther first; quantised so equal depths keep insertion order
    size_t first, count;  // range in the vertex pool
    SDL_Texture* texture;
    // A sprite drawn as a plain copy instead of triangles (see Impl::sprite).
    bool copy = false;
    SDL_FRect dst{};
    double angle = 0;
    SDL_RendererFlip flip = SDL_FLIP_NONE;
    SDL_Color color{};
};

}  // namespace

struct SdlDrawer::Impl {
    SDL_Renderer* r;
    Letterbox lb;
    uint64_t frame = 0;

    // Textures uploaded from gp::Texture, re-uploaded when the version changes.
    struct TexEntry {
        std::weak_ptr<Texture> source;
        SDL_Texture* sdl = nullptr;
        uint64_t version = 0;
        uint64_t used = 0;
    };
    std::unordered_map<const Texture*, TexEntry> textures;
    std::vector<uint32_t> swizzled;
    SDL_Texture* white = nullptr;

    // Fonts by pixel size and weight; rendered text blocks by content and layout.
    std::map<std::pair<int, bool>, TTF_Font*> fonts;
    bool fontFailed = false;
    struct TextEntry {
        SDL_Texture* tex = nullptr;
        int w = 0, h = 0;
        uint64_t used = 0;
    };
    std::unordered_map<std::string, TextEntry> texts;

    std::vector<SDL_Vertex> pool;
    std::vector<Item> items;
    std::vector<SDL_Vertex> batch;

    bool softwareCopies = false;

    explicit Impl(SDL_Renderer* renderer) : r(renderer) {
        SDL_RendererInfo info;
        if (SDL_GetRendererInfo(r, &info) == 0)
            softwareCopies = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    }
    ~Impl() {
        for (auto& [k, e] : textures)
            if (e.sdl) SDL_DestroyTexture(e.sdl);
        for (auto& [k, e] : texts)
            if (e.tex) SDL_DestroyTexture(e.tex);
        if (white) SDL_DestroyTexture(white);
        for (auto& [k, f] : fonts)
            if (f) TTF_CloseFont(f);
    }

    // ---- Resources ----

    SDL_Texture* whiteTexture() {
        if (!white) {
            white = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 1, 1);
            Uint32 px = 0xffffffffu;
            if (white) {
                SDL_UpdateTexture(white, nullptr, &px, 4);
                SDL_SetTextureBlendMode(white, SDL_BLENDMODE_BLEND);
            }
        }
        return white;
    }

    SDL_Texture* upload(const std::shared_ptr<Texture>& t) {
        if (!t || t->width() <= 0 || t->height() <= 0) return whiteTexture();
        TexEntry& e = textures[t.get()];
        if (e.sdl && e.source.lock() != t) {  // the address was reused by another texture
            SDL_DestroyTexture(e.sdl);
            e = TexEntry{};
        }
        if (!e.sdl) {
            e.sdl = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                      t->width(), t->height());
            if (!e.sdl) {
                Log::error(std::string("cannot make a texture: ") + SDL_GetError());
                textures.erase(t.get());
                return whiteTexture();
            }
            SDL_SetTextureBlendMode(e.sdl, SDL_BLENDMODE_BLEND);
            e.source = t;
            e.version = 0;
        }
        if (e.version != t->version()) {
            // Textures hold 0xAABBGGRR; SDL's own blitters are fastest from 0xAARRGGBB.
            const auto& px = t->pixels();
            swizzled.resize(px.size());
            for (size_t i = 0; i < px.size(); ++i) {
                uint32_t v = px[i];
                swizzled[i] = (v & 0xff00ff00u) | ((v & 0xffu) << 16) | ((v >> 16) & 0xffu);
            }
            SDL_UpdateTexture(e.sdl, nullptr, swizzled.data(), t->width() * 4);
            e.version = t->version();
        }
        e.used = frame;
        return e.sdl;
    }

    TTF_Font* font(int px, bool bold) {
        px = std::clamp(px, 4, 512);
        auto key = std::make_pair(px, bold);
        auto it = fonts.find(key);
        if (it != fonts.end()) return it->second;
        if (!initFonts()) {
            fontFailed = true;
            return fonts[key] = nullptr;
        }
        TTF_Font* f = TTF_OpenFont(bold ? kFontBold : kFontRegular, px);
        if (!f && bold) f = TTF_OpenFont(kFontRegular, px);
        if (!f && !fontFailed) {
            Log::error(std::string("cannot open the DejaVu font: ") + TTF_GetError());
            fontFailed = true;
        }
        return fonts[key] = f;
    }

    // Texts that change every frame (timers, scores) leave a rendered block behind each frame,
    // so unused blocks go soon; textures of live sprites stay while their sprite lives.
    void evict() {
        if (frame % 30 != 0) return;
        for (auto it = textures.begin(); it != textures.end();) {
            if (it->second.source.expired() || frame - it->second.used > 600) {
                if (it->second.sdl) SDL_DestroyTexture(it->second.sdl);
                it = textures.erase(it);
            } else {
                ++it;
            }
        }
        for (auto it = texts.begin(); it != texts.end();) {
            if (frame - it->second.used > 30) {
                if (it->second.tex) SDL_DestroyTexture(it->second.tex);
                it = texts.erase(it);
            } else {
                ++it;
            }
        }
    }

    // ---- Geometry helpers (positions in logical screen pixels, y up) ----

    SDL_Vertex vert(vec2 logical, SDL_Color c, vec2 uv = {0, 0}) const {
        vec2 o = lb.toOutput(logical);
        return SDL_Vertex{{o.x, o.y}, c, {uv.x, uv.y}};
    }

    void pushItem(int order, float depth, SDL_Texture* tex, size_t first) {
        if (pool.size() == first) return;
        items.push_back({order, -std::llround(static_cast<double>(depth) * 1e4), first,
                         pool.size() - first, tex});
    }

    void flushBatch(SDL_Texture* tex) {
        if (batch.empty()) return;
        if (softwareCopies && tex != white && splitLargeTriangles()) {
            // One call per piece: SDL's software renderer reads two triangles of one call that
            // make an upright rectangle as a copy, and a turned picture's pieces can line up
            // that way (at 45 degrees they do), which drew them as wrong squares.
            for (size_t i = 0; i + 2 < batch.size(); i += 3)
                SDL_RenderGeometry(r, tex, batch.data() + i, 3, nullptr, 0);
        } else {
            SDL_RenderGeometry(r, tex, batch.data(), static_cast<int>(batch.size()), nullptr, 0);
        }
        batch.clear();
    }

    // SDL's software triangle blitter overflows its fixed-point texture steps on big textured
    // triangles: turned panels a few hundred pixels across came out with torn, notched corners.
    // Halving the longest edge until every triangle is small keeps it within range; the pieces
    // share their edges exactly, so no seams show.
    static constexpr float kMaxSoftwareEdge = 128.f;
    std::vector<SDL_Vertex> split;
    bool splitLargeTriangles() {
        auto len2 = [](const SDL_Vertex& a, const SDL_Vertex& b) {
            float dx = a.position.x - b.position.x, dy = a.position.y - b.position.y;
            return dx * dx + dy * dy;
        };
        bool any = false;
        for (size_t i = 0; i + 2 < batch.size() && !any; i += 3)
            any = std::max({len2(batch[i], batch[i + 1]), len2(batch[i + 1], batch[i + 2]),
                            len2(batch[i + 2], batch[i])}) > kMaxSoftwareEdge * kMaxSoftwareEdge;
        if (!any) return false;
        auto mid = [](const SDL_Vertex& a, const SDL_Vertex& b) {
            SDL_Vertex m;
            m.position = {(a.position.x + b.position.x) / 2, (a.position.y + b.position.y) / 2};
            m.tex_coord = {(a.tex_coord.x + b.tex_coord.x) / 2,
                           (a.tex_coord.y + b.tex_coord.y) / 2};
            m.color = {static_cast<Uint8>((a.color.r + b.color.r) / 2),
                       static_cast<Uint8>((a.color.g + b.color.g) / 2),
                       static_cast<Uint8>((a.color.b + b.color.b) / 2),
                       static_cast<Uint8>((a.color.a + b.color.a) / 2)};
            return m;
        };
        split.clear();
        std::vector<SDL_Vertex> work;
        for (size_t i = 0; i + 2 < batch.size(); i += 3) {
            work.assign(batch.begin() + static_cast<long>(i),
                        batch.begin() + static_cast<long>(i + 3));
            while (!work.empty()) {
                SDL_Vertex a = work[work.size() - 3], b = work[work.size() - 2],
                           c = work[work.size() - 1];
                work.resize(work.size() - 3);
                float ab = len2(a, b), bc = len2(b, c), ca = len2(c, a);
                float longest = std::max({ab, bc, ca});
                if (longest <= kMaxSoftwareEdge * kMaxSoftwareEdge) {
                    split.insert(split.end(), {a, b, c});
                    continue;
                }
                // Rotate so that a-b is the longest edge, then cut it in half (winding kept).
                if (bc == longest)
                    std::tie(a, b, c) = std::make_tuple(b, c, a);
                else if (ca == longest)
                    std::tie(a, b, c) = std::make_tuple(c, a, b);
                SDL_Vertex m = mid(a, b);
                work.insert(work.end(), {a, m, c, m, b, c});
            }
        }
        batch.swap(split);
        return true;
    }

    // ---- World pass ----

    struct View {
        mat4 view, viewProj;
        vec2 screen;
        const Camera* cam;
        vec3 camPos, camForward;
        // Logical screen point and view depth of a world point; false when behind the near plane.
        bool project(vec3 p, vec2& out, float& depth) const {
            vec4 v = view * vec4(p, 1);
            depth = v.z;
            vec4 c = viewProj * vec4(p, 1);
            if (!cam->orthographic && v.z < cam->nearClip) return false;
            float w = std::fabs(c.w) < 1e-9f ? 1e-9f : c.w;
            out = {(c.x / w * 0.5f + 0.5f) * screen.x, (c.y / w * 0.5f + 0.5f) * screen.y};
            return true;
        }
        float pixelsPerUnit(float depth) const {
            float wpp = cam->worldPerPixel(std::max(depth, cam->nearClip));
            return wpp > 0 ? 1.f / wpp : 0.f;
        }
    };

    void sprite(const View& v, SpriteRenderer* sr) {
        Transform& t = sr->transform();
        vec2 size = sr->drawnSize();
        vec2 pivot = sr->sprite ? sr->sprite->pivot : vec2(0.5f);
        mat4 m = t.localToWorldMatrix();
        vec2 lo = -pivot * size, hi = (vec2(1) - pivot) * size;
        vec3 corners[4] = {{lo.x, lo.y, 0}, {hi.x, lo.y, 0}, {hi.x, hi.y, 0}, {lo.x, hi.y, 0}};
        float u0 = sr->flipX ? 1.f : 0.f, u1 = 1.f - u0;
        float vb = sr->flipY ? 0.f : 1.f, vt = 1.f - vb;  // texture rows run top down
        vec2 uvs[4] = {{u0, vb}, {u1, vb}, {u1, vt}, {u0, vt}};
        vec2 s[4];
        float depth = 0, d;
        for (int i = 0; i < 4; ++i) {
            if (!v.project(vec3(m * vec4(corners[i], 1)), s[i], d)) return;
            depth += d * 0.25f;
        }
        SDL_Color c = sdlColor(sr->color);
        if (c.a == 0) return;
        SDL_Texture* tex =
            sr->sprite && sr->sprite->texture ? upload(sr->sprite->texture) : whiteTexture();
        if (softwareCopies && copyable(s)) {
            // SDL's software triangles cost several times a blit; an upright or quarter-turned
            // sprite is the same picture as a copy.
            vec2 a = lb.toOutput(s[0]), b = lb.toOutput(s[1]), d = lb.toOutput(s[3]);
            vec2 centre = (lb.toOutput(s[0]) + lb.toOutput(s[2])) * 0.5f;
            float w = glm::length(b - a), h = glm::length(d - a);
            Item it{sr->sortingOrder, -std::llround(static_cast<double>(depth) * 1e4), 0, 0, tex};
            it.copy = true;
            it.dst = {centre.x - w / 2, centre.y - h / 2, w, h};
            // Output y runs down, so a turn to the left in the world is a negative SDL angle.
            it.angle =
                -std::round(std::atan2(-(b.y - a.y), b.x - a.x) * maths::rad2deg / 90.f) * 90.0;
            it.flip = static_cast<SDL_RendererFlip>((sr->flipX ? SDL_FLIP_HORIZONTAL : 0) |
                                                    (sr->flipY ? SDL_FLIP_VERTICAL : 0));
            it.color = c;
            items.push_back(it);
            return;
        }
        size_t first = pool.size();
        for (int i : {0, 1, 2, 0, 2, 3}) pool.push_back(vert(s[i], c, uvs[i]));
        pushItem(sr->sortingOrder, depth, tex, first);
    }

    // True when the quad (bottom left, bottom right, top right, top left) is an unmirrored
    // rectangle turned by a multiple of 90 degrees.
    static bool copyable(const vec2 q[4]) {
        vec2 e1 = q[1] - q[0], e3 = q[3] - q[0], opposite = q[2] - q[3];
        float l1 = glm::length(e1), l3 = glm::length(e3);
        if (l1 < 0.5f || l3 < 0.5f) return false;
        bool axis1 = std::fabs(e1.x) < 0.01f || std::fabs(e1.y) < 0.01f;
        bool axis3 = std::fabs(e3.x) < 0.01f || std::fabs(e3.y) < 0.01f;
        bool parallel = glm::length(opposite - e1) < 0.05f;  // no perspective taper
        bool unmirrored = e1.x * e3.y - e1.y * e3.x > 0;
        return axis1 && axis3 && parallel && unmirrored &&
               std::fabs(glm::dot(e1, e3)) < 0.01f * l1 * l3;
    }

    // A strip through screen points with per-point half widths (pixels) and colours.
    void strip(const std::vector<vec2>& pts, const std::vector<float>& half,
               const std::vector<Color>& cols, bool loop) {
        size_t n = pts.size();
        if (n < 2) return;
        auto dir = [&](size_t a, size_t b) {
            vec2 d = pts[b] - pts[a];
            float l = glm::length(d);
            return l > 1e-6f ? d / l : vec2(0);
        };
        std::vector<vec2> left(n), right(n);
        for (size_t i = 0; i < n; ++i) {
            vec2 dPrev = i > 0 ? dir(i - 1, i) : (loop ? dir(n - 1, 0) : vec2(0));
            vec2 dNext = i + 1 < n ? dir(i, i + 1) : (loop ? dir(n - 1, 0) : vec2(0));
            vec2 d = dPrev + dNext;
            if (glm::length(d) < 1e-6f) d = glm::length(dNext) > 0 ? dNext : dPrev;
            if (glm::length(d) < 1e-6f) d = {1, 0};
            d = glm::normalize(d);
            vec2 normal(-d.y, d.x);
            // Mitre: keep the strip's width across corners, but cap it on sharp turns.
            vec2 ref = glm::length(dNext) > 0 ? dNext : dPrev;
            float cosHalf =
                glm::length(ref) > 0 ? std::fabs(glm::dot(normal, vec2(-ref.y, ref.x))) : 1.f;
            float k = 1.f / std::max(cosHalf, 0.5f);
            left[i] = pts[i] + normal * half[i] * k;
            right[i] = pts[i] - normal * half[i] * k;
        }
        size_t segs = loop ? n : n - 1;
        for (size_t i = 0; i < segs; ++i) {
            size_t j = (i + 1) % n;
            SDL_Color ci = sdlColor(cols[i]), cj = sdlColor(cols[j]);
            SDL_Vertex a = vert(left[i], ci), b = vert(right[i], ci), c = vert(right[j], cj),
                       d = vert(left[j], cj);
            pool.insert(pool.end(), {a, b, c, a, c, d});
        }
    }

    void line(const View& v, LineRenderer* lr) {
        auto world = lr->worldPoints();
        size_t n = world.size();
        if (n < 2) return;
        Color tint = lr->material && lr->material->hasColor("_Color") ? lr->material->color()
                                                                      : Color::white();
        std::vector<vec2> pts;
        std::vector<float> half;
        std::vector<Color> cols;
        float depth = 0;
        for (size_t i = 0; i < n; ++i) {
            vec2 s;
            float d;
            if (!v.project(world[i], s, d)) continue;
            float t = n > 1 ? static_cast<float>(i) / (n - 1) : 0.f;
            pts.push_back(s);
            half.push_back(0.5f * maths::lerp(lr->startWidth, lr->endWidth, t) *
                           v.pixelsPerUnit(d));
            cols.push_back(mul(Color::lerp(lr->startColor, lr->endColor, t), tint));
            depth += d / n;
        }
        size_t first = pool.size();
        strip(pts, half, cols, lr->loop);
        pushItem(lr->sortingOrder, depth, whiteTexture(), first);
    }

    void trail(const View& v, TrailRenderer* tr) {
        const auto& points = tr->trail();
        size_t n = points.size();
        if (n < 2) return;
        std::vector<vec2> pts;
        std::vector<float> half;
        std::vector<Color> cols;
        float depth = 0;
        for (size_t i = 0; i < n; ++i) {
            vec2 s;
            float d;
            if (!v.project(points[i].position, s, d)) continue;
            float t = 1.f - static_cast<float>(i) / (n - 1);  // 0 at the head (newest point)
            pts.push_back(s);
            half.push_back(0.5f * maths::lerp(tr->startWidth, tr->endWidth, t) *
                           v.pixelsPerUnit(d));
            cols.push_back(Color::lerp(tr->startColor, tr->endColor, t));
            depth += d / n;
        }
        size_t first = pool.size();
        strip(pts, half, cols, false);
        pushItem(tr->sortingOrder, depth, whiteTexture(), first);
    }

    void mesh(const View& v, MeshFilter* mf, MeshRenderer* mr) {
        const Mesh& m = *mf->mesh;
        size_t nv = m.vertices.size();
        if (nv == 0 || m.triangles.size() < 3) return;
        mat4 world = mf->transform().localToWorldMatrix();
        std::vector<vec3> wp(nv);
        std::vector<vec2> sp(nv);
        std::vector<float> dp(nv);
        std::vector<char> ok(nv);
        for (size_t i = 0; i < nv; ++i) {
            wp[i] = vec3(world * vec4(m.vertices[i], 1));
            ok[i] = v.project(wp[i], sp[i], dp[i]);
        }
        const Material* mat = mr->sharedMaterial.get();
        Color base = mat ? mat->color() : Color::white();
        Color glow = mat ? mat->getColor("_EmissionColor") : Color::black();
        // One light from above, to the left and in front of the scene.
        const vec3 toLight = glm::normalize(vec3(-0.35f, 0.8f, -0.5f));
        SDL_Texture* tex = whiteTexture();
        for (size_t k = 0; k + 2 < m.triangles.size(); k += 3) {
            int ia = m.triangles[k], ib = m.triangles[k + 1], ic = m.triangles[k + 2];
            if (ia < 0 || ib < 0 || ic < 0 || static_cast<size_t>(std::max({ia, ib, ic})) >= nv)
                continue;
            if (!ok[ia] || !ok[ib] || !ok[ic]) continue;
            vec3 nrm = glm::cross(wp[ib] - wp[ia], wp[ic] - wp[ia]);
            float len = glm::length(nrm);
            if (len < 1e-12f) continue;
            nrm /= len;
            vec3 centre = (wp[ia] + wp[ib] + wp[ic]) / 3.f;
            vec3 toEye = v.cam->orthographic ? -v.camForward : v.camPos - centre;
            if (glm::dot(nrm, toEye) <= 0) continue;  // facing away
            float light = 0.38f + 0.62f * std::max(0.f, glm::dot(nrm, toLight));
            Color c{std::min(1.f, base.r * light + glow.r), std::min(1.f, base.g * light + glow.g),
                    std::min(1.f, base.b * light + glow.b), base.a};
            SDL_Color sc = sdlColor(c);
            size_t first = pool.size();
            pool.push_back(vert(sp[ia], sc));
            pool.push_back(vert(sp[ib], sc));
            pool.push_back(vert(sp[ic], sc));
            pushItem(0, (dp[ia] + dp[ib] + dp[ic]) / 3.f, tex, first);
        }
    }

    void worldPass(Engine& engine, const Camera* cam) {
        View v;
        v.cam = cam;
        v.view = cam->viewMatrix();
        v.viewProj = cam->projectionMatrix() * v.view;
        v.screen = engine.screenSize();
        v.camPos = cam->transform().position();
        v.camForward = cam->transform().forward();
        pool.clear();
        items.clear();
        for (Component* c : engine.components()) {
            if (!c || !c->isActiveAndEnabled()) continue;
            if (auto* sr = dynamic_cast<SpriteRenderer*>(c)) {
                sprite(v, sr);
            } else if (auto* lr = dynamic_cast<LineRenderer*>(c)) {
                line(v, lr);
            } else if (auto* tr = dynamic_cast<TrailRenderer*>(c)) {
                trail(v, tr);
            } else if (auto* mr = dynamic_cast<MeshRenderer*>(c)) {
                auto* mf = mr->getComponent<MeshFilter>();
                if (mf && mf->mesh) mesh(v, mf, mr);
            }
        }
        std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
            if (a.order != b.order) return a.order < b.order;
            return a.depthKey < b.depthKey;
        });
        SDL_Texture* current = nullptr;
        for (const Item& it : items) {
            if (it.copy) {
                flushBatch(current);
                SDL_SetTextureColorMod(it.texture, it.color.r, it.color.g, it.color.b);
                SDL_SetTextureAlphaMod(it.texture, it.color.a);
                SDL_RenderCopyExF(r, it.texture, nullptr, &it.dst, it.angle, nullptr, it.flip);
                SDL_SetTextureColorMod(it.texture, 255, 255, 255);
                SDL_SetTextureAlphaMod(it.texture, 255);
                continue;
            }
            if (it.texture != current) {
                flushBatch(current);
                current = it.texture;
            }
            batch.insert(batch.end(), pool.begin() + static_cast<long>(it.first),
                         pool.begin() + static_cast<long>(it.first + it.count));
        }
        flushBatch(current);
    }

    // ---- Interface pass ----

    // The element's corners in logical screen pixels: bottom left, bottom right, top right, top
    // left.
    bool quad(GameObject* o, Canvas* canvas, vec2 q[4]) {
        Rect r = canvasRect(o);
        vec2 c[4] = {r.min, {r.max().x, r.min.y}, r.max(), {r.min.x, r.max().y}};
        if (canvas->worldSpace) {
            const Camera* cam = Camera::main();
            if (!cam) return false;
            for (int i = 0; i < 4; ++i) {
                vec3 s = cam->worldToScreenPoint(canvasToWorld(*canvas, c[i]));
                if (!cam->orthographic && s.z < cam->nearClip) return false;
                q[i] = vec2(s);
            }
            return true;
        }
        // Screen canvases: turn about the pivot by the element's own turn within the canvas.
        float angle = o->transform().eulerAngles().z - canvas->transform().eulerAngles().z;
        auto* ur = o->getComponent<UiRect>();
        vec2 pivot = r.min + r.size * (ur ? ur->pivot : vec2(0.5f));
        float a = angle * maths::deg2rad, cs = std::cos(a), sn = std::sin(a);
        for (int i = 0; i < 4; ++i) {
            vec2 d = c[i] - pivot;
            q[i] = std::fabs(a) < 1e-6f ? c[i]
                                        : pivot + vec2(d.x * cs - d.y * sn, d.x * sn + d.y * cs);
        }
        return true;
    }

    static vec2 at(const vec2 q[4], vec2 uv) {
        vec2 bottom = q[0] + (q[1] - q[0]) * uv.x, top = q[3] + (q[2] - q[3]) * uv.x;
        return bottom + (top - bottom) * uv.y;
    }

    // Triangles over the given uv points (a fan from the first), in the element's quad.
    void fan(const vec2 q[4], const std::vector<vec2>& uvs, SDL_Color c, vec2 uvLo, vec2 uvHi) {
        for (size_t i = 1; i + 1 < uvs.size(); ++i)
            for (size_t k : {size_t(0), i, i + 1}) {
                vec2 uv = uvs[k];
                vec2 tuv{uvLo.x + (uvHi.x - uvLo.x) * uv.x,
                         1.f - (uvLo.y + (uvHi.y - uvLo.y) * uv.y)};
                batch.push_back(vert(at(q, uv), c, tuv));
            }
    }

    void image(GameObject* o, Canvas* canvas, Image* img) {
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
        SDL_Texture* tex =
            img->sprite && img->sprite->texture ? upload(img->sprite->texture) : whiteTexture();
        if (softwareCopies && uvs.size() == 4 && copyImage(q, uvs, c, tex, img)) return;
        fan(q, uvs, c, uvLo, uvHi);
        flushBatch(tex);
    }

    // An upright or quarter-turned picture (or the filled part of it) as a plain copy. SDL's
    // software renderer turns such triangle pairs into copies by itself, but its guess of the
    // source rectangle ignores quarter turns (the picture came out stretched) and, for a large
    // picture at exactly its own size, crashed inside SDL_RenderGeometry.
    bool copyImage(const vec2 q[4], const std::vector<vec2>& uvs, SDL_Color c, SDL_Texture* tex,
                   const Image* img) {
        vec2 sq[4];
        for (int i = 0; i < 4; ++i) sq[i] = at(q, uvs[i]);
        if (!copyable(sq)) return false;
        SDL_Rect src{0, 0, 1, 1};
        const SDL_Rect* srcp = nullptr;
        if (tex != white && img->sprite && img->sprite->texture) {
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
        vec2 a = lb.toOutput(sq[0]), b = lb.toOutput(sq[1]), d = lb.toOutput(sq[3]);
        vec2 centre = (a + lb.toOutput(sq[2])) * 0.5f;
        float w = glm::length(b - a), h = glm::length(d - a);
        SDL_FRect dst{centre.x - w / 2, centre.y - h / 2, w, h};
        double angle =
            -std::round(std::atan2(-(b.y - a.y), b.x - a.x) * maths::rad2deg / 90.f) * 90.0;
        SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(tex, c.a);
        SDL_RenderCopyExF(r, tex, srcp, &dst, angle, nullptr, SDL_FLIP_NONE);
        SDL_SetTextureColorMod(tex, 255, 255, 255);
        SDL_SetTextureAlphaMod(tex, 255);
        return true;
    }

    // A plain checkbox for toggles that bring no picture of their own.
    void toggleBox(GameObject* o, Canvas* canvas, Toggle* tg) {
        vec2 q[4];
        if (!quad(o, canvas, q)) return;
        SDL_Texture* tex = whiteTexture();
        auto rectIn = [&](vec2 lo, vec2 hi, Color col) {
            std::vector<vec2> uvs{lo, {hi.x, lo.y}, hi, {lo.x, hi.y}};
            fan(q, uvs, sdlColor(col), {0, 0}, {1, 1});
        };
        rectIn({0, 0}, {1, 1}, Color::hex(0x30343c));
        rectIn({0.08f, 0.08f}, {0.92f, 0.92f}, tg->interactable ? Color::white() : Color::gray());
        if (tg->isOn() && !tg->graphic)
            rectIn({0.24f, 0.24f}, {0.76f, 0.76f}, Color::hex(0x2e9d4f));
        flushBatch(tex);
    }

    // Lines of the text broken to fit maxWidth pixels (0: no limit); explicit newlines kept.
    std::vector<std::string> wrapLines(TTF_Font* f, const std::string& text, int maxWidth) {
        std::vector<std::string> out;
        size_t start = 0;
        while (start <= text.size()) {
            size_t nl = text.find('\n', start);
            std::string para =
                text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
            if (maxWidth <= 0) {
                out.push_back(para);
            } else {
                std::string current;
                size_t i = 0;
                while (i <= para.size()) {
                    size_t sp = para.find(' ', i);
                    std::string word =
                        para.substr(i, sp == std::string::npos ? std::string::npos : sp - i);
                    std::string attempt = current.empty() ? word : current + " " + word;
                    int w = 0, h = 0;
                    TTF_SizeUTF8(f, attempt.c_str(), &w, &h);
                    if (w <= maxWidth || current.empty()) {
                        current = attempt;
                    } else {
                        out.push_back(current);
                        current = word;
                    }
                    if (sp == std::string::npos) break;
                    i = sp + 1;
                }
                out.push_back(current);
            }
            if (nl == std::string::npos) break;
            start = nl + 1;
        }
        return out;
    }

    TextEntry* textBlock(const std::string& text, int px, bool bold, int maxWidth, int halign) {
        std::string key = text;
        key += '\x1f' + std::to_string(px) + (bold ? "b" : "r") + std::to_string(maxWidth) + ":" +
               std::to_string(halign);
        auto it = texts.find(key);
        if (it != texts.end()) {
            it->second.used = frame;
            return &it->second;
        }
        TTF_Font* f = font(px, bold);
        if (!f) return nullptr;
        auto lines = wrapLines(f, text, maxWidth);
        int skip = TTF_FontLineSkip(f);
        std::vector<SDL_Surface*> surfaces;
        int w = 1;
        for (auto& l : lines) {
            SDL_Surface* s =
                l.empty() ? nullptr
                          : TTF_RenderUTF8_Blended(f, l.c_str(), SDL_Color{255, 255, 255, 255});
            if (s) w = std::max(w, s->w);
            surfaces.push_back(s);
        }
        int h = std::max(1, skip * static_cast<int>(lines.size()));
        SDL_Surface* block = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        TextEntry entry;
        if (block) {
            SDL_FillRect(block, nullptr, 0x00ffffffu);
            for (size_t i = 0; i < surfaces.size(); ++i) {
                if (!surfaces[i]) continue;
                SDL_SetSurfaceBlendMode(surfaces[i], SDL_BLENDMODE_NONE);
                int x = halign == 0   ? 0
                        : halign == 1 ? (w - surfaces[i]->w) / 2
                                      : w - surfaces[i]->w;
                SDL_Rect dst{x, static_cast<int>(i) * skip, surfaces[i]->w, surfaces[i]->h};
                SDL_BlitSurface(surfaces[i], nullptr, block, &dst);
            }
            entry.tex = SDL_CreateTextureFromSurface(r, block);
            if (entry.tex) SDL_SetTextureBlendMode(entry.tex, SDL_BLENDMODE_BLEND);
            entry.w = w;
            entry.h = h;
            SDL_FreeSurface(block);
        }
        for (auto* s : surfaces)
            if (s) SDL_FreeSurface(s);
        entry.used = frame;
        return &(texts[key] = entry);
    }

    void textElement(GameObject* o, Canvas* canvas, Text* t) {
        if (t->text.empty() || t->fontSize <= 0) return;
        SDL_Color c = sdlColor(t->color);
        if (c.a == 0) return;
        vec2 q[4];
        if (!quad(o, canvas, q)) return;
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
        int px = static_cast<int>(std::lround(t->fontSize * k * lb.scale));
        if (px < 2) return;
        vec2 oLo = lb.toOutput({lo.x, hi.y}), oHi = lb.toOutput({hi.x, lo.y});
        float boxW = oHi.x - oLo.x, boxH = oHi.y - oLo.y;
        int a = static_cast<int>(t->alignment);
        int halign = a % 3, valign = a / 3;  // 0 upper/left, 1 middle/centre, 2 lower/right
        TextEntry* e = textBlock(t->text, px, t->bold,
                                 t->wrap ? std::max(1, static_cast<int>(boxW)) : 0, halign);
        if (!e || !e->tex) return;
        float x = halign == 0 ? oLo.x : halign == 1 ? oLo.x + (boxW - e->w) / 2 : oHi.x - e->w;
        float y = valign == 0 ? oLo.y : valign == 1 ? oLo.y + (boxH - e->h) / 2 : oHi.y - e->h;
        SDL_SetTextureColorMod(e->tex, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(e->tex, c.a);
        SDL_FRect dst{std::round(x), std::round(y), static_cast<float>(e->w),
                      static_cast<float>(e->h)};
        SDL_RenderCopyF(r, e->tex, nullptr, &dst);
    }

    void element(GameObject* o, Canvas* canvas) {
        if (!o->activeInHierarchy()) return;
        if (o != canvas->gameObject() && o->getComponent<Canvas>())
            return;  // drawn as its own canvas
        auto* img = o->getComponent<Image>();
        if (img && img->isActiveAndEnabled()) image(o, canvas, img);
        auto* tg = o->getComponent<Toggle>();
        if (tg && tg->isActiveAndEnabled() && !img) toggleBox(o, canvas, tg);
        auto* txt = o->getComponent<Text>();
        if (txt && txt->isActiveAndEnabled()) textElement(o, canvas, txt);
        Transform& t = o->transform();
        for (int i = 0; i < t.childCount(); ++i) element(t.child(i)->gameObject(), canvas);
    }

    void interfacePass(Engine& engine) {
        auto* ui = engine.service<UiSystem>();
        if (!ui) return;
        for (Canvas* c : ui->canvases()) element(c->gameObject(), c);
    }

    void draw(Engine& engine) {
        ++frame;
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(r, &w, &h);
        lb = Letterbox::fit(engine.screenSize(), w, h);
        SDL_RenderSetClipRect(r, nullptr);
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
        SDL_Rect view{static_cast<int>(std::lround(lb.x)), static_cast<int>(std::lround(lb.y)),
                      static_cast<int>(std::lround(engine.screenSize().x * lb.scale)),
                      static_cast<int>(std::lround(engine.screenSize().y * lb.scale))};
        // The bars only need clearing when there are bars (a software renderer pays per pixel).
        if (view.x > 0 || view.y > 0 || view.w < w || view.h < h) {
            SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
            SDL_RenderClear(r);
        }
        const Camera* cam = Camera::main();
        SDL_Color bg = sdlColor(cam ? cam->backgroundColor : Color::hex(0x1e2a3a));
        SDL_SetRenderDrawColor(r, bg.r, bg.g, bg.b, 255);
        SDL_RenderFillRect(r, &view);
        SDL_RenderSetClipRect(r, &view);
        if (cam && cam->isActiveAndEnabled()) worldPass(engine, cam);
        interfacePass(engine);
        SDL_RenderSetClipRect(r, nullptr);
        evict();
    }
};

SdlDrawer::SdlDrawer(SDL_Renderer* renderer) : impl_(std::make_unique<Impl>(renderer)) {}
SdlDrawer::~SdlDrawer() = default;

void SdlDrawer::draw(Engine& engine) {
    impl_->draw(engine);
    if (present) SDL_RenderPresent(impl_->r);
}

Letterbox SdlDrawer::letterbox(Engine& engine) const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(impl_->r, &w, &h);
    return Letterbox::fit(engine.screenSize(), w, h);
}

bool SdlDrawer::fontsReady() const {
    return !impl_->fontFailed;
}

// ---- Offscreen ----

OffscreenPicture::OffscreenPicture(vec2 size) {
    int w = std::max(1, static_cast<int>(size.x)), h = std::max(1, static_cast<int>(size.y));
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface_) {
        Log::error(std::string("cannot make the screenshot surface: ") + SDL_GetError());
        return;
    }
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) {
        Log::error(std::string("cannot make the software renderer: ") + SDL_GetError());
        return;
    }
    drawer_ = std::make_unique<SdlDrawer>(renderer_);
}

OffscreenPicture::~OffscreenPicture() {
    drawer_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

void OffscreenPicture::draw(Engine& engine) {
    if (drawer_) drawer_->draw(engine);
}

int OffscreenPicture::width() const {
    return surface_ ? surface_->w : 0;
}
int OffscreenPicture::height() const {
    return surface_ ? surface_->h : 0;
}

Color OffscreenPicture::pixelTopDown(int x, int row) const {
    if (!surface_ || x < 0 || row < 0 || x >= surface_->w || row >= surface_->h)
        return Color::clear();
    auto* p = static_cast<const Uint8*>(surface_->pixels) + row * surface_->pitch + x * 4;
    Uint32 v;
    std::memcpy(&v, p, 4);
    Uint8 r, g, b, a;
    SDL_GetRGBA(v, surface_->format, &r, &g, &b, &a);
    return {r / 255.f, g / 255.f, b / 255.f, a / 255.f};
}

Color OffscreenPicture::pixel(int x, int y) const {
    return pixelTopDown(x, height() - 1 - y);
}

bool OffscreenPicture::savePng(const std::string& path) const {
    if (!surface_) return false;
    if (IMG_SavePNG(surface_, path.c_str()) != 0) {
        Log::error("cannot write the screenshot " + path + ": " + IMG_GetError());
        return false;
    }
    return true;
}

namespace {
// A Linux machine without a GPU render node would run GL on the CPU (llvmpipe): about 85 MB of
// compiled shaders and a slow start, for little gain over SDL's own software renderer.
bool noGpu() {
#ifdef __linux__
    std::error_code ec;
    for (auto& entry : std::filesystem::directory_iterator("/dev/dri", ec))
        if (entry.path().filename().string().rfind("renderD", 0) == 0) return false;
    return true;
#else
    return false;
#endif
}
}  // namespace

SDL_Renderer* createWindowRenderer(SDL_Window* window, bool vsync) {
    if (noGpu()) {
        SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_DEFAULT);
        SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    } else {
        SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "opengles2", SDL_HINT_DEFAULT);
    }
    Uint32 flags = SDL_RENDERER_ACCELERATED | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    SDL_Renderer* r = SDL_CreateRenderer(window, -1, flags);
    if (!r) r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    return r;
}

bool saveScreenshot(Engine& engine, const std::string& path) {
    OffscreenPicture pic(engine.screenSize());
    if (!pic.ok()) return false;
    pic.draw(engine);
    return pic.savePng(path);
}

}  // namespace gp::app
