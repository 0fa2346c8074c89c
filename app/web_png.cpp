// The browser build's PNG writer: SDL_image's own encoder, as the page has no libpng.
#include <SDL.h>
#include <SDL_image.h>

#include "app/png.h"

namespace gp::app {

bool writePng(const std::string& path, const uint8_t* pixels, int w, int h, int pitch,
              std::string& error) {
    if (!pixels || w <= 0 || h <= 0) {
        error = "no picture";
        return false;
    }
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(pixels), w, h, 32,
                                                        pitch, SDL_PIXELFORMAT_ARGB8888);
    if (!s) {
        error = SDL_GetError();
        return false;
    }
    bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    if (!ok) error = IMG_GetError();
    SDL_FreeSurface(s);
    return ok;
}

}  // namespace gp::app
