// gamepack-icon: draws the application icon (a rounded tile with a game pad) into PNGs of given
// sizes. With --maskable the tile fills the square and the pad keeps inside the middle circle
// of 80 % that a phone's launcher may cut its own shape from (the web page's install icons).
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

const char* kEmojiFont = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";

// Coverage of a rounded square of side n and corner radius r at pixel (x, y), antialiased.
float roundedCoverage(int x, int y, int n, float r) {
    float px = x + 0.5f, py = y + 0.5f;
    float cx = std::clamp(px, r, n - r), cy = std::clamp(py, r, n - r);
    float d = std::hypot(px - cx, py - cy);
    return std::clamp(r - d + 0.5f, 0.0f, 1.0f);
}

void drawBackground(SDL_Surface* s, bool maskable) {
    int n = s->w;
    float r = maskable ? 0.0f : n * 0.22f;
    auto* px = static_cast<Uint32*>(s->pixels);
    for (int y = 0; y < n; ++y) {
        float t = static_cast<float>(y) / (n - 1);
        // Warm orange at the top to a deep blue at the bottom.
        Uint8 cr = static_cast<Uint8>(255 * (1 - t) + 47 * t);
        Uint8 cg = static_cast<Uint8>(163 * (1 - t) + 125 * t);
        Uint8 cb = static_cast<Uint8>(58 * (1 - t) + 209 * t);
        for (int x = 0; x < n; ++x) {
            float a = maskable ? 1.0f : roundedCoverage(x, y, n, r);
            px[y * (s->pitch / 4) + x] =
                SDL_MapRGBA(s->format, cr, cg, cb, static_cast<Uint8>(255 * a));
        }
    }
}

// Four coloured tiles: the picture when no emoji font is installed.
void drawTiles(SDL_Surface* s) {
    int n = s->w, gap = n / 12, side = (n - 3 * gap) / 2;
    const Uint32 colours[4] = {0xF4EFE6, 0x3BA55C, 0xD64545, 0xF4C542};
    for (int i = 0; i < 4; ++i) {
        SDL_Rect r{gap + (i % 2) * (side + gap), gap + (i / 2) * (side + gap), side, side};
        Uint32 c = colours[i];
        SDL_FillRect(s, &r, SDL_MapRGBA(s->format, c >> 16, (c >> 8) & 255, c & 255, 255));
    }
}

bool drawGlyph(SDL_Surface* s, TTF_Font* font, float share) {
    if (!font) return false;
    SDL_Color white{255, 255, 255, 255};
    SDL_Surface* g = TTF_RenderUTF8_Blended(font, "\xF0\x9F\x8E\xAE", white);  // U+1F3AE game pad
    if (!g) return false;
    SDL_Surface* glyph = SDL_ConvertSurfaceFormat(g, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(g);
    if (!glyph) return false;
    int side = static_cast<int>(s->w * share);
    SDL_Rect dst{(s->w - side) / 2, (s->w - side) / 2, side, side};
    SDL_SetSurfaceBlendMode(glyph, SDL_BLENDMODE_BLEND);
    bool ok = SDL_BlitScaled(glyph, nullptr, s, &dst) == 0;
    SDL_FreeSurface(glyph);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    bool maskable = argc > 1 && std::string(argv[1]) == "--maskable";
    if (maskable) {
        --argc;
        ++argv;
    }
    if (argc < 3) {
        std::fprintf(stderr, "usage: gamepack-icon [--maskable] OUT_PREFIX SIZE...\n");
        return 2;
    }
    if (TTF_Init() != 0) {
        std::fprintf(stderr, "gamepack-icon: %s\n", TTF_GetError());
        return 1;
    }
    TTF_Font* font = TTF_OpenFont(kEmojiFont, 109);  // the colour font's only bitmap size
    if (!font) std::fprintf(stderr, "gamepack-icon: no emoji font, drawing tiles instead\n");
    for (int i = 2; i < argc; ++i) {
        int n = std::atoi(argv[i]);
        if (n < 16 || n > 1024) {
            std::fprintf(stderr, "gamepack-icon: bad size '%s'\n", argv[i]);
            return 2;
        }
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, n, n, 32, SDL_PIXELFORMAT_ARGB8888);
        drawBackground(s, maskable);
        // A square of side 0.54 n stays inside the circle of diameter 0.8 n.
        if (!drawGlyph(s, font, maskable ? 0.54f : 0.74f)) drawTiles(s);
        std::string out = std::string(argv[1]) + std::to_string(n) + ".png";
        if (IMG_SavePNG(s, out.c_str()) != 0) {
            std::fprintf(stderr, "gamepack-icon: cannot write %s: %s\n", out.c_str(),
                         IMG_GetError());
            return 1;
        }
        SDL_FreeSurface(s);
    }
    if (font) TTF_CloseFont(font);
    TTF_Quit();
    return 0;
}
