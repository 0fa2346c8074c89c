// The SDL drawing backend: world renderers through the main camera, then the interface canvases.
#include "app/draw.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <tuple>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "app/draw_passes.h"
#include "app/png.h"
#include "platform/core/camera.h"
#include "platform/core/log.h"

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

bool initFonts() {
    if (TTF_WasInit()) return true;
    if (TTF_Init() != 0) {
        Log::error(std::string("cannot start SDL_ttf: ") + TTF_GetError());
        return false;
    }
    return true;
}

namespace drawing {

Color mul(const Color& a, const Color& b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// ---- Painter ----

Painter::Painter(SDL_Renderer* renderer, DrawCache& c) : r(renderer), cache(c) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(r, &info) == 0)
        softwareCopies = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

SDL_Vertex Painter::vert(vec2 logical, SDL_Color c, vec2 uv) const {
    vec2 o = lb.toOutput(logical);
    return SDL_Vertex{{o.x, o.y}, c, {uv.x, uv.y}};
}

bool Painter::fillRect(const vec2 q[4], SDL_Color c) {
    if (!copyable(q)) return false;
    vec2 lo = lb.toOutput(q[0]), hi = lo;
    for (int i = 1; i < 4; ++i) {
        vec2 o = lb.toOutput(q[i]);
        lo = glm::min(lo, o);
        hi = glm::max(hi, o);
    }
    SDL_FRect dst{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    // A large translucent fill (a dialog's dim) blended by us straight into the output, or
    // else as a copy of a plain picture; SDL would cut both to whole pixels the same way.
    if (softwareCopies && c.a != 255 && dst.w * dst.h >= 64 * 64) {
        if (blendFill({static_cast<int>(dst.x), static_cast<int>(dst.y), static_cast<int>(dst.w),
                       static_cast<int>(dst.h)},
                      c))
            return true;
        if (SDL_Texture* t = cache.plain(static_cast<int>(dst.w), static_cast<int>(dst.h), c,
                                         SDL_PIXELFORMAT_RGB888)) {
            SDL_SetTextureAlphaMod(t, c.a);
            SDL_RenderCopyF(r, t, nullptr, &dst);
            return true;
        }
    }
    SDL_SetRenderDrawBlendMode(r, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
    SDL_RenderFillRectF(r, &dst);
    return true;
}

bool Painter::copy(const std::shared_ptr<Texture>& source, SDL_Texture* tex, const SDL_Rect* src,
                   const SDL_FRect& dst, double angle, SDL_RendererFlip flip, SDL_Color c) {
    int turns = ((static_cast<int>(std::lround(angle / 90.0)) % 4) + 4) % 4;
    if (!tex && !(softwareCopies && source)) return false;
    if (softwareCopies && source && source->width() > 0 && source->height() > 0) {
        SDL_Rect whole{0, 0, source->width(), source->height()};
        // SDL's software renderer cuts the destination to whole pixels this way.
        int x = static_cast<int>(dst.x), y = static_cast<int>(dst.y);
        int w = static_cast<int>(dst.w), h = static_cast<int>(dst.h);
        // Turned copies may land a pixel away from where SDL's own turning put them.
        SDL_Rect out{x, y, w, h};
        if (turns % 2) out = {x + (w - h) / 2, y + (h - w) / 2, h, w};
        const bool large = static_cast<long long>(whole.w) * whole.h >= 2LL * w * h;
        if (!tex && !large) return false;
        if (w > 0 && h > 0 && turns == 0 && flip == SDL_FLIP_NONE &&
            copyRuns(source, src ? *src : whole, out, c))
            return true;
        if (w > 0 && h > 0) {
            if (SDL_Texture* ready =
                    cache.prepared(source, src ? *src : whole, w, h, turns,
                                   flip & SDL_FLIP_HORIZONTAL, flip & SDL_FLIP_VERTICAL, c, !tex)) {
                if (turns != 0 || flip != SDL_FLIP_NONE ||
                    !copyWithPlainInside(source, ready, src ? *src : whole, out, c))
                    SDL_RenderCopy(r, ready, nullptr, &out);
                return true;
            }
        }
    }
    if (!tex) return false;
    SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(tex, c.a);
    SDL_RenderCopyExF(r, tex, src, &dst, angle, nullptr, flip);
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
    return true;
}

namespace {

// One translucent colour over n pixels of 0x..RRGGBB, each channel (d * (255 - a) + c * a) / 255
// rounded to nearest; the result is opaque.
void blendSpan(uint32_t* px, int n, SDL_Color c) {
    const uint32_t a = c.a, ia = 255 - a;
    const uint32_t kr = c.r * a + 127, kg = c.g * a + 127, kb = c.b * a + 127;
    int i = 0;
#if defined(__SSE2__)
    // Four pixels at a time in 16-bit lanes (blue, green, red, then the fourth byte, which
    // comes out as 255); x / 255 is (x * 0x8081) >> 23 for every 16-bit x.
    const __m128i mul =
        _mm_setr_epi16(static_cast<short>(ia), static_cast<short>(ia), static_cast<short>(ia), 0,
                       static_cast<short>(ia), static_cast<short>(ia), static_cast<short>(ia), 0);
    const __m128i add = _mm_setr_epi16(static_cast<short>(kb), static_cast<short>(kg),
                                       static_cast<short>(kr), static_cast<short>(255 * 255),
                                       static_cast<short>(kb), static_cast<short>(kg),
                                       static_cast<short>(kr), static_cast<short>(255 * 255));
    const __m128i magic = _mm_set1_epi16(static_cast<short>(0x8081));
    const __m128i zero = _mm_setzero_si128();
    for (; i + 4 <= n; i += 4) {
        __m128i* at = reinterpret_cast<__m128i*>(px + i);
        const __m128i d = _mm_loadu_si128(at);
        __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), mul), add);
        __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), mul), add);
        lo = _mm_srli_epi16(_mm_mulhi_epu16(lo, magic), 7);
        hi = _mm_srli_epi16(_mm_mulhi_epu16(hi, magic), 7);
        _mm_storeu_si128(at, _mm_packus_epi16(lo, hi));
    }
#endif
    for (; i < n; ++i) {
        const uint32_t d = px[i];
        const uint32_t r = (((d >> 16) & 0xffu) * ia + kr) / 255,
                       g = (((d >> 8) & 0xffu) * ia + kg) / 255, b = ((d & 0xffu) * ia + kb) / 255;
        px[i] = 0xff000000u | r << 16 | g << 8 | b;
    }
}

// n pixels of one value.
void fillSpan(uint32_t* at, int n, uint32_t value) {
    std::fill(at, at + n, value);
}

constexpr int kBlendBandRows = 64;
constexpr long long kThreadedBlend = 1 << 18;

// The range [o0, o1) of the n output places whose source place, as SDL's scaling picks it
// (16.16 fixed point from half a step in, over `len` source places from `from`), lies in
// [lo, hi); less a place on each side, so that a rounding of its own elsewhere cannot reach
// past it. Empty (o0 >= o1) when there is none.
void placesWithin(int from, int len, int n, int lo, int hi, int& o0, int& o1) {
    const int64_t inc = (static_cast<int64_t>(len) << 16) / n;
    o0 = n, o1 = 0;
    for (int x = 0; x < n; ++x) {
        const int t =
            from + static_cast<int>(std::min<int64_t>(len - 1, (inc / 2 + x * inc) >> 16));
        if (t >= lo && t < hi) {
            if (o0 == n) o0 = x;
            o1 = x + 1;
        }
    }
    ++o0, --o1;
}

}  // namespace

uint32_t* Painter::targetPixels(int& stride) {
    if (!target || !target->pixels) return nullptr;
    SDL_RenderFlush(r);
    stride = target->pitch / 4;
    return static_cast<uint32_t*>(target->pixels);
}

SDL_Rect Painter::clip() const {
    SDL_Rect c{0, 0, 0, 0};
    if (SDL_RenderIsClipEnabled(r)) {
        SDL_RenderGetClipRect(r, &c);
        return c;
    }
    SDL_GetRendererOutputSize(r, &c.w, &c.h);
    return c;
}

void Painter::eachRow(const SDL_Rect& area, const std::function<void(int)>& row) {
    const std::function<void(int)> band = [&](int b) {
        const int y0 = area.y + b * kBlendBandRows;
        const int y1 = std::min(area.y + area.h, y0 + kBlendBandRows);
        for (int y = y0; y < y1; ++y) row(y);
    };
    const int bands = (area.h + kBlendBandRows - 1) / kBlendBandRows;
    if (static_cast<long long>(area.w) * area.h < kThreadedBlend) {
        for (int b = 0; b < bands; ++b) band(b);
    } else {
        crew.run(bands, band);
    }
}

bool Painter::blendFill(SDL_Rect area, SDL_Color c) {
    if (!target) return false;
    const SDL_Rect bounds{0, 0, target->w, target->h}, cut = clip();
    SDL_Rect a;
    if (!SDL_IntersectRect(&area, &cut, &a) || !SDL_IntersectRect(&a, &bounds, &a)) return true;
    int stride = 0;
    uint32_t* px = targetPixels(stride);
    if (!px) return false;
    eachRow(a, [&](int y) { blendSpan(px + static_cast<size_t>(y) * stride + a.x, a.w, c); });
    return true;
}

namespace {

// Marks a picture's cached entry used this frame; true when it still is of the picture as it is
// now, else it is made over to it (its findings are for the caller to redo).
template <class Entry>
bool upToDate(Entry& e, const std::shared_ptr<Texture>& t, uint64_t frame) {
    e.used = frame;
    if (e.source.lock() == t && e.version == t->version()) return true;
    e.source = t;
    e.version = t->version();
    return false;
}

}  // namespace

const Painter::Inside& Painter::inside(const std::shared_ptr<Texture>& t) {
    Inside& in = insides_[t.get()];
    if (upToDate(in, t, frame_)) return in;
    in.rect = {0, 0, 0, 0};
    const int tw = t->width(), th = t->height();
    const auto& px = t->pixels();
    if (tw <= 0 || th <= 0 || px.size() < static_cast<size_t>(tw) * th) return in;
    const int cx = tw / 2, cy = th / 2;
    const uint32_t texel = px[static_cast<size_t>(cy) * tw + cx];
    if ((texel >> 24) != 0xffu) return in;
    auto at = [&](int x, int y) { return px[static_cast<size_t>(y) * tw + x]; };
    // The run of the centre's colour along the centre row, then as many rows above and below
    // as are that colour all along the run; and the same the other way round.
    auto grow = [&](bool across) {
        const int n = across ? tw : th, m = across ? th : tw, c = across ? cx : cy,
                  d = across ? cy : cx;
        auto is = [&](int i, int j) { return (across ? at(i, j) : at(j, i)) == texel; };
        int i0 = c, i1 = c + 1;
        while (i0 > 0 && is(i0 - 1, d)) --i0;
        while (i1 < n && is(i1, d)) ++i1;
        auto whole = [&](int j) {
            for (int i = i0; i < i1; ++i)
                if (!is(i, j)) return false;
            return true;
        };
        int j0 = d, j1 = d + 1;
        while (j0 > 0 && whole(j0 - 1)) --j0;
        while (j1 < m && whole(j1)) ++j1;
        return across ? SDL_Rect{i0, j0, i1 - i0, j1 - j0} : SDL_Rect{j0, i0, j1 - j0, i1 - i0};
    };
    const SDL_Rect a = grow(true), b = grow(false);
    in.rect = a.w * a.h >= b.w * b.h ? a : b;
    in.texel = texel;
    return in;
}

void Painter::beginFrame() {
    if (++frame_ % 64 != 0) return;
    for (auto it = insides_.begin(); it != insides_.end();)
        it = it->second.source.expired() || frame_ - it->second.used > 120 ? insides_.erase(it)
                                                                           : std::next(it);
    for (auto it = runs_.begin(); it != runs_.end();)
        it = it->second.source.expired() || frame_ - it->second.used > 120 ? runs_.erase(it)
                                                                           : std::next(it);
}

bool Painter::copyWithPlainInside(const std::shared_ptr<Texture>& source, SDL_Texture* ready,
                                  const SDL_Rect& src, const SDL_Rect& out, SDL_Color tint) {
    constexpr int kMinSide = 96;  // smaller pictures blend fast enough
    if (!source || out.w < kMinSide || out.h < kMinSide) return false;
    SDL_BlendMode mode = SDL_BLENDMODE_NONE;
    if (SDL_GetTextureBlendMode(ready, &mode) != 0 || mode != SDL_BLENDMODE_BLEND) return false;
    const Inside& in = inside(source);
    if (in.rect.w <= 0 || in.rect.h <= 0) return false;
    int x0, x1, y0, y1;
    placesWithin(src.x, src.w, out.w, in.rect.x, in.rect.x + in.rect.w, x0, x1);
    placesWithin(src.y, src.h, out.h, in.rect.y, in.rect.y + in.rect.h, y0, y1);
    if (x1 - x0 < kMinSide / 2 || y1 - y0 < kMinSide / 2) return false;
    // The prepared picture's colour there: the texel (0xAABBGGRR) tinted as SDL modulates.
    const uint32_t t = in.texel;
    const SDL_Color inner{static_cast<Uint8>((t & 0xffu) * tint.r / 255),
                          static_cast<Uint8>(((t >> 8) & 0xffu) * tint.g / 255),
                          static_cast<Uint8>(((t >> 16) & 0xffu) * tint.b / 255),
                          static_cast<Uint8>((t >> 24) * tint.a / 255)};
    // A translucent inside is blended by us, which needs the target.
    if (inner.a != 255 && !target) return false;
    // The picture is at its own size: its parts land exactly where the whole would.
    const SDL_Rect parts[4] = {{0, 0, out.w, y0},
                               {0, y1, out.w, out.h - y1},
                               {0, y0, x0, y1 - y0},
                               {x1, y0, out.w - x1, y1 - y0}};
    for (const SDL_Rect& part : parts) {
        if (part.w <= 0 || part.h <= 0) continue;
        SDL_Rect dst{out.x + part.x, out.y + part.y, part.w, part.h};
        SDL_RenderCopy(r, ready, &part, &dst);
    }
    const SDL_Rect area{out.x + x0, out.y + y0, x1 - x0, y1 - y0};
    if (inner.a == 255) {
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(r, inner.r, inner.g, inner.b, 255);
        SDL_RenderFillRect(r, &area);
    } else if (inner.a > 0) {
        blendFill(area, inner);
    }
    return true;
}

const Painter::Runs& Painter::runs(const std::shared_ptr<Texture>& t) {
    Runs& rs = runs_[t.get()];
    if (upToDate(rs, t, frame_)) return rs;
    rs.rowStart.clear();
    rs.runs.clear();
    rs.worth = false;
    const int tw = t->width(), th = t->height();
    const auto& px = t->pixels();
    if (tw <= 0 || th <= 0 || tw > 0xffff || px.size() < static_cast<size_t>(tw) * th) return rs;
    const size_t texels = static_cast<size_t>(tw) * th;
    auto kind = [](uint32_t v) { return v >> 24 == 0 ? 0 : v >> 24 == 0xffu ? 1 : 2; };
    // A look at a 32 x 32 grid of texels first: where half of them end a run (a photo, whose
    // neighbours differ), the picture has no long plain runs and is not read whole.
    if (tw > 1) {
        int ends = 0;
        for (int gy = 0; gy < 32; ++gy) {
            const uint32_t* row = px.data() + static_cast<size_t>(gy * th / 32) * tw;
            for (int gx = 0; gx < 32; ++gx) {
                const int x = (gx * (tw - 1) / 32 + gy * 7) % (tw - 1);
                const int k = kind(row[x]);
                ends += k == 2 || k != kind(row[x + 1]) || (k == 1 && row[x] != row[x + 1]);
            }
        }
        if (ends >= 32 * 32 / 2) return rs;
    }
    // Clear texels, opaque texels of one colour, and the rest, in runs along each row; given
    // up on once there are too many to be worth it.
    size_t mixed = 0, clear = 0;
    for (int y = 0; y < th; ++y) {
        rs.rowStart.push_back(static_cast<uint32_t>(rs.runs.size()));
        const uint32_t* row = px.data() + static_cast<size_t>(y) * tw;
        for (int x = 0; x < tw;) {
            const int k = kind(row[x]);
            int e = x + 1;
            if (k == 1) {
                while (e < tw && row[e] == row[x]) ++e;
            } else {
                while (e < tw && kind(row[e]) == k && (k == 0 || kind(row[e]) == 2)) ++e;
            }
            if (k == 2) mixed += static_cast<size_t>(e - x);
            if (k == 0) clear += static_cast<size_t>(e - x);
            rs.runs.push_back(
                {static_cast<uint16_t>(x), static_cast<uint16_t>(e), static_cast<uint8_t>(k)});
            x = e;
        }
        if (rs.runs.size() * 16 >= texels || mixed * 4 >= texels) {
            rs.rowStart = {};
            rs.runs = {};
            return rs;
        }
    }
    // A wholly opaque picture SDL copies without blending, faster than runs would.
    if (clear == 0 && mixed == 0) {
        rs.rowStart = {};
        rs.runs = {};
        return rs;
    }
    rs.rowStart.push_back(static_cast<uint32_t>(rs.runs.size()));
    // Worth it when most texels are in long plain runs.
    rs.worth = true;
    return rs;
}

bool Painter::copyRuns(const std::shared_ptr<Texture>& source, const SDL_Rect& src,
                       const SDL_Rect& out, SDL_Color tint) {
    constexpr long long kMinPixels = 256 * 256;
    if (!target || static_cast<long long>(out.w) * out.h < kMinPixels) return false;
    if (src.x < 0 || src.y < 0 || src.w <= 0 || src.h <= 0 || src.x + src.w > source->width() ||
        src.y + src.h > source->height())
        return false;
    // A picture drawn far smaller than it is (a large photo) is drawn from its copy at the drawn
    // size: reading its runs would cost more than the copy saves.
    if (static_cast<long long>(src.w) * src.h > 2LL * out.w * out.h) return false;
    const Runs& rs = runs(source);
    if (!rs.worth) return false;
    const SDL_Rect bounds{0, 0, target->w, target->h}, cut = clip();
    SDL_Rect a;
    if (!SDL_IntersectRect(&out, &cut, &a) || !SDL_IntersectRect(&a, &bounds, &a)) return true;
    int stride = 0;
    uint32_t* px = targetPixels(stride);
    if (!px) return false;
    // Nearest texels at pixel centres, as the prepared pictures and SDL's scaling pick them:
    // 16.16 fixed point from half a step in.
    const int64_t incX = (static_cast<int64_t>(src.w) << 16) / out.w;
    const int64_t incY = (static_cast<int64_t>(src.h) << 16) / out.h;
    auto colOf = [&](int x) {
        return src.x + static_cast<int>(std::min<int64_t>(src.w - 1, (incX / 2 + x * incX) >> 16));
    };
    // The first output column (from the picture's left) of each source column.
    firstOut_.assign(static_cast<size_t>(src.w) + 1, out.w);
    for (int x = out.w - 1; x >= 0; --x) firstOut_[static_cast<size_t>(colOf(x) - src.x)] = x;
    for (int s = src.w - 1; s >= 0; --s)
        firstOut_[static_cast<size_t>(s)] =
            std::min(firstOut_[static_cast<size_t>(s)], firstOut_[static_cast<size_t>(s) + 1]);
    const auto& texels = source->pixels();
    const int tw = source->width();
    // A texel (0xAABBGGRR) tinted as SDL modulates.
    auto tinted = [&](uint32_t v) {
        return SDL_Color{static_cast<Uint8>((v & 0xffu) * tint.r / 255),
                         static_cast<Uint8>(((v >> 8) & 0xffu) * tint.g / 255),
                         static_cast<Uint8>(((v >> 16) & 0xffu) * tint.b / 255),
                         static_cast<Uint8>((v >> 24) * tint.a / 255)};
    };
    const int lo = a.x - out.x, hi = a.x + a.w - out.x;  // columns drawn, from the left
    auto row = [&](int y) {
        const int sy = src.y + static_cast<int>(std::min<int64_t>(
                                   src.h - 1, (incY / 2 + (y - out.y) * incY) >> 16));
        uint32_t* line = px + static_cast<size_t>(y) * stride + out.x;
        const uint32_t* from = texels.data() + static_cast<size_t>(sy) * tw;
        for (uint32_t i = rs.rowStart[static_cast<size_t>(sy)];
             i < rs.rowStart[static_cast<size_t>(sy) + 1]; ++i) {
            const Run& run = rs.runs[i];
            if (run.kind == 0 || run.x1 <= src.x || run.x0 >= src.x + src.w) continue;
            const int s0 = std::max<int>(run.x0, src.x) - src.x,
                      s1 = std::min<int>(run.x1, src.x + src.w) - src.x;
            const int x0 = std::max(firstOut_[static_cast<size_t>(s0)], lo),
                      x1 = std::min(firstOut_[static_cast<size_t>(s1)], hi);
            if (x1 <= x0) continue;
            if (run.kind == 1) {
                const SDL_Color c = tinted(from[run.x0]);
                if (c.a == 255)
                    fillSpan(line + x0, x1 - x0,
                             0xff000000u | static_cast<uint32_t>(c.r) << 16 |
                                 static_cast<uint32_t>(c.g) << 8 | c.b);
                else if (c.a > 0)
                    blendSpan(line + x0, x1 - x0, c);
                continue;
            }
            for (int x = x0; x < x1; ++x) {
                const SDL_Color c = tinted(from[colOf(x)]);
                if (c.a == 255)
                    line[x] = 0xff000000u | static_cast<uint32_t>(c.r) << 16 |
                              static_cast<uint32_t>(c.g) << 8 | c.b;
                else if (c.a > 0)
                    blendSpan(line + x, 1, c);
            }
        }
    };
    eachRow(a, row);
    return true;
}

void Painter::copyPlacement(const vec2 q[4], SDL_FRect& dst, double& angle) const {
    vec2 a = lb.toOutput(q[0]), b = lb.toOutput(q[1]), d = lb.toOutput(q[3]);
    vec2 centre = (a + lb.toOutput(q[2])) * 0.5f;
    float w = glm::length(b - a), h = glm::length(d - a);
    dst = {centre.x - w / 2, centre.y - h / 2, w, h};
    // Output y runs down, so a turn to the left in the world is a negative SDL angle.
    angle = -std::round(std::atan2(-(b.y - a.y), b.x - a.x) * maths::rad2deg / 90.f) * 90.0;
}

// True when the quad (bottom left, bottom right, top right, top left) is an unmirrored
// rectangle turned by a multiple of 90 degrees.
bool Painter::copyable(const vec2 q[4]) {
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

void Painter::flushBatch(SDL_Texture* tex) {
    if (batch.empty()) return;
    if (softwareCopies && tex != whiteTexture() && splitLargeTriangles()) {
        // One call per piece: SDL's software renderer reads two triangles of one call that
        // make an upright rectangle as a copy, and a turned picture's pieces can line up
        // that way (at 45 degrees they do), which drew them as wrong squares.
        for (size_t i = 0; i + 2 < batch.size(); i += 3)
            SDL_RenderGeometry(r, tex, batch.data() + i, 3, nullptr, 0);
    } else if (tex == whiteTexture()) {
        // Plain colours go without a texture: SDL fills such triangles instead of sampling a
        // picture for every pixel, and opaque ones need no blending.
        bool opaque = std::all_of(batch.begin(), batch.end(),
                                  [](const SDL_Vertex& v) { return v.color.a == 255; });
        SDL_SetRenderDrawBlendMode(r, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_RenderGeometry(r, nullptr, batch.data(), static_cast<int>(batch.size()), nullptr, 0);
    } else {
        SDL_RenderGeometry(r, tex, batch.data(), static_cast<int>(batch.size()), nullptr, 0);
    }
    batch.clear();
}

// SDL's software triangle blitter overflows its fixed-point texture steps on big textured
// triangles: turned panels a few hundred pixels across came out with torn, notched corners.
// Halving the longest edge until every triangle is small keeps it within range; the pieces
// share their edges exactly, so no seams show.
bool Painter::splitLargeTriangles() {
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
        m.tex_coord = {(a.tex_coord.x + b.tex_coord.x) / 2, (a.tex_coord.y + b.tex_coord.y) / 2};
        m.color = {static_cast<Uint8>((a.color.r + b.color.r) / 2),
                   static_cast<Uint8>((a.color.g + b.color.g) / 2),
                   static_cast<Uint8>((a.color.b + b.color.b) / 2),
                   static_cast<Uint8>((a.color.a + b.color.a) / 2)};
        return m;
    };
    split_.clear();
    std::vector<SDL_Vertex> work;
    for (size_t i = 0; i + 2 < batch.size(); i += 3) {
        work.assign(batch.begin() + static_cast<long>(i), batch.begin() + static_cast<long>(i + 3));
        while (!work.empty()) {
            SDL_Vertex a = work[work.size() - 3], b = work[work.size() - 2],
                       c = work[work.size() - 1];
            work.resize(work.size() - 3);
            float ab = len2(a, b), bc = len2(b, c), ca = len2(c, a);
            float longest = std::max({ab, bc, ca});
            if (longest <= kMaxSoftwareEdge * kMaxSoftwareEdge) {
                split_.insert(split_.end(), {a, b, c});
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
    batch.swap(split_);
    return true;
}

}  // namespace drawing

struct SdlDrawer::Impl {
    SDL_Renderer* r;
    drawing::DrawCache cache;
    drawing::Painter painter;
    drawing::WorldPass world;
    drawing::InterfacePass ui;

    SDL_Surface* own;  // the offscreen picture's surface, when drawing into one

    Impl(SDL_Renderer* renderer, SDL_Surface* surface)
        : r(renderer),
          cache(renderer),
          painter(renderer, cache),
          world(painter),
          ui(painter),
          own(surface) {}

    // The surface SDL's software renderer draws into, when it is one we can draw into too.
    SDL_Surface* target(int w, int h) const {
        if (!painter.softwareCopies) return nullptr;
        SDL_Surface* s = own;
        if (!s)
            if (SDL_Window* win = SDL_RenderGetWindow(r)) s = SDL_GetWindowSurface(win);
        if (!s || !s->pixels || SDL_MUSTLOCK(s) || s->w != w || s->h != h || s->pitch % 4 != 0)
            return nullptr;
        const Uint32 f = s->format->format;
        return f == SDL_PIXELFORMAT_RGB888 || f == SDL_PIXELFORMAT_ARGB8888 ? s : nullptr;
    }

    void draw(Engine& engine) {
        cache.beginFrame();
        painter.beginFrame();
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(r, &w, &h);
        painter.target = target(w, h);
        Letterbox lb = Letterbox::fit(engine.screenSize(), w, h);
        painter.lb = lb;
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
        SDL_RenderSetClipRect(r, &view);
        if (cam && cam->isActiveAndEnabled()) {
            world.draw(engine, cam, view);  // the camera's background too
        } else {
            SDL_Color bg = drawing::sdlColor(cam ? cam->backgroundColor : Color::hex(0x1e2a3a));
            SDL_SetRenderDrawColor(r, bg.r, bg.g, bg.b, 255);
            SDL_RenderFillRect(r, &view);
        }
        ui.draw(engine);
        SDL_RenderSetClipRect(r, nullptr);
        cache.endFrame();
    }
};

SdlDrawer::SdlDrawer(SDL_Renderer* renderer, SDL_Surface* target)
    : impl_(std::make_unique<Impl>(renderer, target)) {}
SdlDrawer::~SdlDrawer() = default;

void SdlDrawer::draw(Engine& engine) {
    impl_->draw(engine);
    if (!present) return;
    auto before = std::chrono::steady_clock::now();
    SDL_RenderPresent(impl_->r);
    presentSeconds_ +=
        std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count();
}

double SdlDrawer::takePresentSeconds() {
    double s = presentSeconds_;
    presentSeconds_ = 0;
    return s;
}

Letterbox SdlDrawer::letterbox(Engine& engine) const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(impl_->r, &w, &h);
    return Letterbox::fit(engine.screenSize(), w, h);
}

bool SdlDrawer::fontsReady() const {
    return !impl_->cache.fontFailed();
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
    drawer_ = std::make_unique<SdlDrawer>(renderer_, surface_);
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
    std::string error;
    if (!writePng(path, static_cast<const uint8_t*>(surface_->pixels), surface_->w, surface_->h,
                  surface_->pitch, error)) {
        Log::error("cannot write the screenshot " + path + ": " + error);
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
