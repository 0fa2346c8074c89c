// The picture decoder on SDL_image's typed PNG and JPEG loaders (no window or video needed).
#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <mutex>

#include "platform/download.h"

namespace gp {

namespace {

// Decodes one picture into a texture of tightly packed 32-bit pixels. It keeps no state between
// calls, and each failure fills the error text and returns null.
class SdlImageDecoder : public ImageDecoder {
public:
    std::shared_ptr<Texture> decode(const uint8_t* data, size_t size, PictureFormat format,
                                    std::string& error) override {
        // The stream takes its length as an int, so a size above INT32_MAX would not survive the
        // cast below.
        if (size > static_cast<size_t>(INT32_MAX)) {
            error = "too many bytes";
            return nullptr;
        }
        SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
        if (!rw) {
            error = SDL_GetError();
            return nullptr;
        }
        SDL_Surface* loaded = format == PictureFormat::Png    ? IMG_LoadPNG_RW(rw)
                              : format == PictureFormat::Jpeg ? IMG_LoadJPG_RW(rw)
                                                              : nullptr;
        // Closed before the result is checked, so the success and failure paths both release the
        // stream.
        SDL_RWclose(rw);
        if (!loaded) {
            error = IMG_GetError();
            return nullptr;
        }
        // ABGR8888 is the texture's own 0xAABBGGRR layout.
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
        // The conversion made a separate surface, so the loaded one is released whether or not
        // that worked.
        SDL_FreeSurface(loaded);
        if (!rgba) {
            error = SDL_GetError();
            return nullptr;
        }
        const int w = rgba->w, h = rgba->h;
        std::vector<uint32_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h));
        SDL_LockSurface(rgba);
        const auto* src = static_cast<const uint8_t*>(rgba->pixels);
        // Copied row by row because pitch is in bytes and may exceed the width times 4. With w = 3
        // and a pitch of 16, row 2 is read from byte 32 and written at pixel 6.
        for (int y = 0; y < h; ++y)
            std::memcpy(pixels.data() + static_cast<size_t>(y) * w,
                        src + static_cast<size_t>(y) * rgba->pitch, static_cast<size_t>(w) * 4);
        SDL_UnlockSurface(rgba);
        SDL_FreeSurface(rgba);
        return std::make_shared<Texture>(w, h, std::move(pixels));
    }
};

}  // namespace

std::shared_ptr<ImageDecoder> makeSdlImageDecoder() {
    // Loads the PNG and JPEG back ends once, on the calling (game) thread.
    static std::once_flag once;
    std::call_once(once, [] { IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG); });
    return std::make_shared<SdlImageDecoder>();
}

}  // namespace gp
