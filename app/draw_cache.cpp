// The SDL drawer's caches: uploaded textures, fonts and rendered text blocks of one renderer.
#include <algorithm>
#include <string>

#include "app/draw_passes.h"
#include "platform/core/log.h"
#include "platform/services/download.h"

namespace gp::app::drawing {

namespace {
// font() opens these by absolute path. A bold face that cannot be opened falls back to the regular
// file; the regular one has no fallback.
const char* kFontRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* kFontBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
}  // namespace

DrawCache::~DrawCache() {
    for (auto& [k, e] : prepared_)
        if (e.sdl && !e.borrowed) SDL_DestroyTexture(e.sdl);
    for (auto& [k, e] : textures_)
        if (e.sdl) SDL_DestroyTexture(e.sdl);
    for (auto& [k, e] : texts_)
        if (e.tex) SDL_DestroyTexture(e.tex);
    for (auto& [k, e] : plains_)
        if (e.sdl) SDL_DestroyTexture(e.sdl);
    for (auto& s : spares_) SDL_DestroyTexture(s.sdl);
    if (white_) SDL_DestroyTexture(white_);
    for (auto& [k, f] : fonts_)
        if (f) TTF_CloseFont(f);
}

// One opaque white pixel, made on first use and stretched or tinted by whoever draws it. If it
// cannot be created the result is null, and the next call tries again.
SDL_Texture* DrawCache::white() {
    if (!white_) {
        white_ = SDL_CreateTexture(r_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 1, 1);
        Uint32 px = 0xffffffffu;
        if (white_) {
            SDL_UpdateTexture(white_, nullptr, &px, 4);
            SDL_SetTextureBlendMode(white_, SDL_BLENDMODE_BLEND);
        }
    }
    return white_;
}

SDL_Texture* DrawCache::pictureTexture(int w, int h) {
    SDL_Texture* t = nullptr;
    for (auto it = spares_.begin(); it != spares_.end(); ++it)
        if (it->w == w && it->h == h) {
            t = it->sdl;
            spares_.erase(it);
            break;
        }
    // A picture that has just replaced another of its size finds the other's texture still
    // in its entry, which goes at the next sweep.
    auto steal = [&](auto& entries, auto lent) {
        for (auto& [k, e] : entries) {
            if (t) return;
            int tw = 0, th = 0;
            if (e.sdl && !lent(e) && e.source.expired() &&
                SDL_QueryTexture(e.sdl, nullptr, nullptr, &tw, &th) == 0 && tw == w && th == h) {
                t = e.sdl;
                e.sdl = nullptr;
            }
        }
    };
    steal(prepared_, [](const PreparedEntry& e) { return e.borrowed; });
    steal(textures_, [](const TexEntry&) { return false; });
    if (t) {
        SDL_SetTextureColorMod(t, 255, 255, 255);
        SDL_SetTextureAlphaMod(t, 255);
        return t;
    }
    return SDL_CreateTexture(r_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
}

void DrawCache::retire(SDL_Texture* t) {
    if (!t) return;
    int w = 0, h = 0;
    if (spares_.size() >= 4 || SDL_QueryTexture(t, nullptr, nullptr, &w, &h) != 0) {
        SDL_DestroyTexture(t);
        return;
    }
    spares_.push_back({t, w, h, frame_});
}

SDL_Texture* DrawCache::upload(const std::shared_ptr<Texture>& t) {
    if (!t || t->width() <= 0 || t->height() <= 0) return white();
    TexEntry& e = textures_[t.get()];
    if (e.sdl && e.source.lock() != t) {  // the address was reused by another texture
        retire(e.sdl);
        e = TexEntry{};
    }
    if (!e.sdl) {
        e.sdl = pictureTexture(t->width(), t->height());
        if (!e.sdl) {
            Log::error(std::string("cannot make a texture: ") + SDL_GetError());
            textures_.erase(t.get());
            return white();
        }
        e.source = t;
        e.version = 0;
    }
    // Set on every use: a prepared copy of the picture at its own size may share the texture
    // and copy it unblended.
    SDL_SetTextureBlendMode(e.sdl, SDL_BLENDMODE_BLEND);
    if (e.version != t->version()) {
        // Textures hold 0xAABBGGRR; SDL's own blitters are fastest from 0xAARRGGBB. A new
        // picture drawn at its own size comes that way from the download worker.
        if (auto ready = gp::drawn::copyOf(*t, t->width(), t->height())) {
            SDL_UpdateTexture(e.sdl, nullptr, ready->pixels.data(), t->width() * 4);
        } else {
            const auto& px = t->pixels();
            swizzled_.resize(px.size());
            for (size_t i = 0; i < px.size(); ++i) {
                uint32_t v = px[i];
                swizzled_[i] = (v & 0xff00ff00u) | ((v & 0xffu) << 16) | ((v >> 16) & 0xffu);
            }
            SDL_UpdateTexture(e.sdl, nullptr, swizzled_.data(), t->width() * 4);
        }
        e.version = t->version();
    }
    e.used = frame_;
    return e.sdl;
}

// Fonts are cached by size and weight, and a failure is cached as null, so a missing file is not
// opened again for each text. The size is clamped before the key is made: 600 and 512 share one
// font.
TTF_Font* DrawCache::font(int px, bool bold) {
    px = std::clamp(px, 4, 512);
    auto key = std::make_pair(px, bold);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    if (!initFonts()) {
        fontFailed_ = true;
        return fonts_[key] = nullptr;
    }
    TTF_Font* f = TTF_OpenFont(bold ? kFontBold : kFontRegular, px);
    if (!f && bold) f = TTF_OpenFont(kFontRegular, px);
    // fontFailed_ spans all sizes, so the error is logged once and not again for each new size.
    if (!f && !fontFailed_) {
        Log::error(std::string("cannot open the DejaVu font: ") + TTF_GetError());
        fontFailed_ = true;
    }
    return fonts_[key] = f;
}

// Texts that change every frame (timers, scores) leave a rendered block behind each frame,
// so unused blocks go soon; textures_ of live sprites stay while their sprite lives.
size_t DrawCache::PreparedHash::operator()(const PreparedKey& k) const {
    size_t h = std::hash<const void*>()(k.texture);
    // The multiplication binds tighter than the xor, so the position of a value counts: swapping
    // sx and sy as a rule gives another hash.
    for (int v : {k.sx, k.sy, k.sw, k.sh, k.w, k.h, k.turns, k.flips})
        h = h * 1000003u ^ static_cast<size_t>(v);
    h = h * 1000003u ^ k.tint;
    return h;
}

SDL_Texture* DrawCache::prepared(const std::shared_ptr<Texture>& t, SDL_Rect src, int w, int h,
                                 int quarterTurns, bool flipX, bool flipY, SDL_Color tint,
                                 bool atOnce) {
    if (!t || w <= 0 || h <= 0 || src.w <= 0 || src.h <= 0) return nullptr;
    if (src.x < 0 || src.y < 0 || src.x + src.w > t->width() || src.y + src.h > t->height())
        return nullptr;
    // Pictures far larger than the screen are not kept twice.
    if (static_cast<long long>(w) * h > 4096LL * 4096LL) return nullptr;
    PreparedKey key{t.get(),
                    src.x,
                    src.y,
                    src.w,
                    src.h,
                    w,
                    h,
                    quarterTurns & 3,
                    (flipX ? 1 : 0) | (flipY ? 2 : 0),
                    static_cast<uint32_t>(tint.r) << 24 | static_cast<uint32_t>(tint.g) << 16 |
                        static_cast<uint32_t>(tint.b) << 8 | tint.a};
    auto [it, fresh] = prepared_.try_emplace(key);
    PreparedEntry& e = it->second;
    uint64_t last = e.used;
    e.used = frame_;
    if (!fresh && e.source.lock() != t) {  // the address was reused by another texture
        if (!e.borrowed) retire(e.sdl);
        e = PreparedEntry{};
        e.used = frame_;
        fresh = true;
    }
    if (e.sdl && e.version == t->version()) {
        if (e.borrowed)
            SDL_SetTextureBlendMode(e.sdl, e.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        return e.sdl;
    }
    if (e.borrowed) {  // the picture has changed: a texture of its own from here on
        e.sdl = nullptr;
        e.borrowed = false;
    }
    const bool whole = src.x == 0 && src.y == 0 && src.w == t->width() && src.h == t->height();
    const bool upright = key.turns == 0 && key.flips == 0;
    // Where the picture is drawn, for the copy the download worker makes of the next picture
    // shown in its place.
    if (fresh && whole && upright) gp::drawn::noteSize(t, w, h);
    const bool plain = tint.r == 255 && tint.g == 255 && tint.b == 255 && tint.a == 255;
    // A copy the download worker made costs no more than an upload: made on the first ask
    // untinted (SDL's own copy of the picture shows the same pixels), and for a picture made at
    // once at every tint (a fade asks for a new one each frame).
    std::shared_ptr<const DrawnCopy> ready =
        whole && upright ? gp::drawn::copyOf(*t, w, h) : nullptr;
    if (ready && plain) atOnce = true;
    if (atOnce && fresh && !ready) {
        // Only a picture's first size is made at once: one that changes size every frame (a
        // tween) would leave a picture of every size behind it.
        for (const auto& [k, other] : prepared_)
            if (k.texture == t.get() && &other != &e && !other.source.expired()) {
                atOnce = false;
                break;
            }
    }
    if (!atOnce && (fresh || last + 1 < frame_)) {
        e.source = t;
        return nullptr;  // not asked for in the previous frame
    }
    const int turns = key.turns;
    const int ow = turns % 2 ? h : w, oh = turns % 2 ? w : h;
    if (ready && plain && w == t->width() && h == t->height()) {
        // Drawn at its own size: the upload made from the same copy has these very pixels.
        auto up = textures_.find(t.get());
        if (up != textures_.end() && up->second.sdl && up->second.source.lock() == t &&
            up->second.version == t->version()) {
            if (e.sdl) retire(e.sdl);
            e.sdl = up->second.sdl;
            e.borrowed = true;
            e.opaque = ready->opaque;
            SDL_SetTextureBlendMode(e.sdl, e.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            e.source = t;
            e.version = t->version();
            gp::drawn::dropCopy(*t);
            return e.sdl;
        }
    }
    if (!e.sdl && ready) {
        // A fade asks for the picture at a new tint every frame: the texture of the tint no
        // longer asked for serves the next one.
        for (auto& [k, other] : prepared_)
            if (k.texture == t.get() && k.w == w && k.h == h && k.turns == 0 && &other != &e &&
                other.sdl && !other.borrowed && other.used < frame_ && other.source.lock() == t) {
                e.sdl = other.sdl;
                other.sdl = nullptr;
                break;
            }
    }
    if (!e.sdl) {
        e.sdl = pictureTexture(ow, oh);
        if (!e.sdl) return nullptr;
        SDL_SetTextureBlendMode(e.sdl, SDL_BLENDMODE_BLEND);
    }
    if (ready && !plain) {
        // The tint over the copy, which is already sampled and in 0xAARRGGBB: SDL's own
        // modulation, each channel times the mod, over 255.
        const uint32_t tr = tint.r, tg = tint.g, tb = tint.b, ta = tint.a;
        const bool alphaOnly = tr == 255 && tg == 255 && tb == 255;
        const uint32_t* in = ready->pixels.data();
        scratch_.resize(ready->pixels.size());
        uint32_t* out = scratch_.data();
        uint32_t alphas = 0xffu;
        const size_t n = ready->pixels.size();
        if (alphaOnly) {
            for (size_t i = 0; i < n; ++i) {
                const uint32_t v = in[i], a = (v >> 24) * ta / 255;
                alphas &= a;
                out[i] = (v & 0x00ffffffu) | a << 24;
            }
        } else {
            for (size_t i = 0; i < n; ++i) {
                const uint32_t v = in[i];
                const uint32_t r = ((v >> 16) & 0xffu) * tr / 255,
                               g = ((v >> 8) & 0xffu) * tg / 255, b = (v & 0xffu) * tb / 255,
                               a = (v >> 24) * ta / 255;
                alphas &= a;
                out[i] = a << 24 | r << 16 | g << 8 | b;
            }
        }
        SDL_SetTextureBlendMode(e.sdl, alphas == 0xffu ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_UpdateTexture(e.sdl, nullptr, scratch_.data(), w * 4);
        e.source = t;
        e.version = t->version();
        return e.sdl;
    }
    if (whole && upright && plain) {
        // Made by the download worker for a new picture, or here the same way.
        std::shared_ptr<const DrawnCopy> copy = ready;
        if (copy)
            gp::drawn::dropCopy(*t);
        else
            copy = makeDrawnCopy(*t, w, h);
        if (copy) {
            // A wholly opaque picture (a photo) covers what is under it: SDL copies it as it
            // is, several times faster than blending each pixel at full strength, and the same
            // pixels.
            SDL_SetTextureBlendMode(e.sdl, copy->opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            SDL_UpdateTexture(e.sdl, nullptr, copy->pixels.data(), w * 4);
            e.source = t;
            e.version = t->version();
            return e.sdl;
        }
    }
    // Nearest sampling at pixel centres, as SDL scales; SDL mirrors before it turns.
    const auto& px = t->pixels();
    const int tw = t->width();
    std::vector<int> colOf(static_cast<size_t>(w)), rowOf(static_cast<size_t>(h));
    // SDL's scaling steps through the source in 16.16 fixed point from half a step in.
    const int64_t incX = (static_cast<int64_t>(src.w) << 16) / w;
    const int64_t incY = (static_cast<int64_t>(src.h) << 16) / h;
    for (int x = 0; x < w; ++x) {
        int ux = flipX ? w - 1 - x : x;
        colOf[static_cast<size_t>(x)] =
            src.x + static_cast<int>(std::min<int64_t>(src.w - 1, (incX / 2 + ux * incX) >> 16));
    }
    for (int y = 0; y < h; ++y) {
        int uy = flipY ? h - 1 - y : y;
        rowOf[static_cast<size_t>(y)] =
            src.y + static_cast<int>(std::min<int64_t>(src.h - 1, (incY / 2 + uy * incY) >> 16));
    }
    scratch_.resize(static_cast<size_t>(ow) * oh);
    for (int oy = 0; oy < oh; ++oy) {
        uint32_t* out = scratch_.data() + static_cast<size_t>(oy) * ow;
        for (int ox = 0; ox < ow; ++ox) {
            int ux, uy;  // the point of the upright picture that lands here
            switch (turns) {
                case 1:
                    ux = oy, uy = h - 1 - ox;
                    break;
                case 2:
                    ux = w - 1 - ox, uy = h - 1 - oy;
                    break;
                case 3:
                    ux = w - 1 - oy, uy = ox;
                    break;
                default:
                    ux = ox, uy = oy;
                    break;
            }
            uint32_t v = px[static_cast<size_t>(rowOf[static_cast<size_t>(uy)]) * tw +
                            colOf[static_cast<size_t>(ux)]];
            out[ox] = v;
        }
    }
    // Textures hold 0xAABBGGRR; SDL's blitters are fastest from 0xAARRGGBB. The tint is SDL's
    // own modulation: each channel times the mod, over 255.
    uint32_t alphas = 0xffu;
    for (uint32_t& v : scratch_) {
        uint32_t r = v & 0xffu, g = (v >> 8) & 0xffu, b = (v >> 16) & 0xffu, a = v >> 24;
        if (!plain) {
            r = r * tint.r / 255, g = g * tint.g / 255, b = b * tint.b / 255;
            a = a * tint.a / 255;
        }
        alphas &= a;
        v = a << 24 | r << 16 | g << 8 | b;
    }
    // A wholly opaque picture (a photo) covers what is under it: SDL copies it as it is, which
    // is several times faster than blending each pixel at full strength, and the same pixels.
    SDL_SetTextureBlendMode(e.sdl, alphas == 0xffu ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_UpdateTexture(e.sdl, nullptr, scratch_.data(), ow * 4);
    e.source = t;
    e.version = t->version();
    return e.sdl;
}

// An opaque one-colour picture; rgb.a is ignored. Pixels are written as 0xffRRGGBB with four bytes
// each, so format must be a 32-bit one with that layout.
SDL_Texture* DrawCache::plain(int w, int h, SDL_Color rgb, Uint32 format) {
    if (w <= 0 || h <= 0 || static_cast<long long>(w) * h > 4096LL * 4096LL) return nullptr;
    const uint32_t colour =
        static_cast<uint32_t>(rgb.r) << 16 | static_cast<uint32_t>(rgb.g) << 8 | rgb.b;
    PlainEntry& e = plains_[{w, h, colour, format}];
    e.used = frame_;
    // No version is needed: size, colour and format are the whole content, and all are in the key.
    if (e.sdl) return e.sdl;
    e.sdl = SDL_CreateTexture(r_, format, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!e.sdl) return nullptr;
    SDL_SetTextureBlendMode(e.sdl, SDL_BLENDMODE_BLEND);
    std::vector<uint32_t> px(static_cast<size_t>(w) * h, 0xff000000u | colour);
    SDL_UpdateTexture(e.sdl, nullptr, px.data(), w * 4);
    return e.sdl;
}

namespace {
// Drops the entries `stale` picks, with their textures.
template <class Map, class Entry, class Stale, class Drop = decltype(&SDL_DestroyTexture)>
void dropWhere(Map& entries, SDL_Texture* Entry::*texture, Stale stale,
               Drop drop = &SDL_DestroyTexture) {
    for (auto it = entries.begin(); it != entries.end();) {
        if (stale(it->second)) {
            if (SDL_Texture* t = it->second.*texture) drop(t);
            it = entries.erase(it);
        } else {
            ++it;
        }
    }
}
}  // namespace

void DrawCache::endFrame() {
    if (frame_ % 30 != 0) return;
    auto unusedFor = [this](uint64_t frames) {
        return [this, frames](const auto& e) { return frame_ - e.used > frames; };
    };
    dropWhere(plains_, &PlainEntry::sdl, unusedFor(60));
    std::erase_if(spares_, [&](const Spare& s) {
        if (frame_ - s.since <= 60) return false;
        SDL_DestroyTexture(s.sdl);
        return true;
    });
    auto retireIt = [this](SDL_Texture* t) { retire(t); };
    auto stalePrepared = [&](const PreparedEntry& e) {
        return e.source.expired() || unusedFor(60)(e);
    };
    auto staleUpload = [&](const TexEntry& e) { return e.source.expired() || unusedFor(600)(e); };
    // A shared texture goes with its upload; one still shown as a prepared copy is handed to
    // that copy instead.
    std::unordered_map<SDL_Texture*, PreparedEntry*> lent;
    for (auto& [k, e] : prepared_) {
        if (!e.borrowed) continue;
        if (stalePrepared(e))
            e.sdl = nullptr;
        else
            lent[e.sdl] = &e;
    }
    dropWhere(prepared_, &PreparedEntry::sdl, stalePrepared, retireIt);
    for (auto& [k, e] : textures_) {
        auto it = e.sdl ? lent.find(e.sdl) : lent.end();
        if (it == lent.end()) continue;
        if (staleUpload(e)) {
            it->second->borrowed = false;
            e.sdl = nullptr;
        }
    }
    dropWhere(textures_, &TexEntry::sdl, staleUpload, retireIt);
    dropWhere(texts_, &TextBlock::tex, unusedFor(30));
}
// Lines of the text broken to fit maxWidth pixels (0: no limit); explicit newlines kept.
std::vector<std::string> DrawCache::wrapLines(TTF_Font* f, const std::string& text, int maxWidth) {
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

// Renders a whole text into one texture and keeps it under all that shapes it. Alpha is forced to
// 255 and left out of the key, so a fading text reuses one block and the caller sets the alpha
// when drawing. The result is null without a font, and its tex can be null too; the pointer is
// good until endFrame() drops the entry.
DrawCache::TextBlock* DrawCache::text(const std::string& text, int px, bool bold, int maxWidth,
                                      int halign, SDL_Color color) {
    color.a = 255;
    const uint32_t rgb =
        static_cast<uint32_t>(color.r) << 16 | static_cast<uint32_t>(color.g) << 8 | color.b;
    std::string key = text;
    // Regular "a" at 12 pixels, unwrapped, centred and red gives "a", the separator, then
    // "12r0:1#16711680".
    key += '\x1f' + std::to_string(px) + (bold ? "b" : "r") + std::to_string(maxWidth) + ":" +
           std::to_string(halign) + "#" + std::to_string(rgb);
    auto it = texts_.find(key);
    if (it != texts_.end()) {
        it->second.used = frame_;
        return &it->second;
    }
    TTF_Font* f = font(px, bold);
    if (!f) return nullptr;
    auto lines = wrapLines(f, text, maxWidth);
    int skip = TTF_FontLineSkip(f);
    std::vector<SDL_Surface*> surfaces;
    int w = 1;
    for (auto& l : lines) {
        // An empty line gets a null surface but keeps its slot, so the index still gives the row
        // of each later line.
        SDL_Surface* s = l.empty() ? nullptr : TTF_RenderUTF8_Blended(f, l.c_str(), color);
        if (s) w = std::max(w, s->w);
        surfaces.push_back(s);
    }
    int h = std::max(1, skip * static_cast<int>(lines.size()));
    SDL_Surface* block = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    TextBlock entry;
    if (block) {
        // rgb has nothing in its top byte, so the fill has alpha 0: red is written as 0x00ff0000.
        SDL_FillRect(block, nullptr, rgb);  // clear, in the text's colour
        for (size_t i = 0; i < surfaces.size(); ++i) {
            if (!surfaces[i]) continue;
            SDL_SetSurfaceBlendMode(surfaces[i], SDL_BLENDMODE_NONE);
            // In a block 100 wide, a line of 60 starts at 0, 20 or 40.
            int x = halign == 0 ? 0 : halign == 1 ? (w - surfaces[i]->w) / 2 : w - surfaces[i]->w;
            SDL_Rect dst{x, static_cast<int>(i) * skip, surfaces[i]->w, surfaces[i]->h};
            SDL_BlitSurface(surfaces[i], nullptr, block, &dst);
        }
        entry.tex = SDL_CreateTextureFromSurface(r_, block);
        if (entry.tex) SDL_SetTextureBlendMode(entry.tex, SDL_BLENDMODE_BLEND);
        entry.w = w;
        entry.h = h;
        SDL_FreeSurface(block);
    }
    for (auto* s : surfaces)
        if (s) SDL_FreeSurface(s);
    entry.used = frame_;
    // Stored even if the texture could not be made, so a failing text is not rendered again each
    // frame while it stays in use.
    return &(texts_[key] = entry);
}

}  // namespace gp::app::drawing
