// The picture decoder on SDL_image's typed PNG and JPEG loaders (no window or video needed).
#include <SDL.h>
#include <SDL_image.h>

#include <mutex>

#include "platform/services/download.h"

namespace gp {

namespace {

class SdlImageDecoder : public ImageDecoder {
public:
    std::shared_ptr<Texture> decode(const uint8_t* data, size_t size, PictureFormat format,
                                    std::string& error) override {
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
        SDL_RWclose(rw);
        if (!loaded) {
            error = IMG_GetError();
            return nullptr;
        }
        // One pass from the decoded layout into the texture's own 0xAABBGGRR (ABGR8888).
        const int w = loaded->w, h = loaded->h;
        std::vector<uint32_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h));
        SDL_LockSurface(loaded);
        int rc = SDL_ConvertPixels(w, h, loaded->format->format, loaded->pixels, loaded->pitch,
                                   SDL_PIXELFORMAT_ABGR8888, pixels.data(), w * 4);
        SDL_UnlockSurface(loaded);
        SDL_FreeSurface(loaded);
        if (rc != 0) {
            error = SDL_GetError();
            return nullptr;
        }
        return std::make_shared<Texture>(w, h, std::move(pixels));
    }
    // SDL keeps its error text per thread; a thread SDL did not make must hand it back.
    void threadEnding() override { SDL_TLSCleanup(); }
};

}  // namespace

std::shared_ptr<ImageDecoder> makeSdlImageDecoder() {
    // Loads the PNG and JPEG back ends once, on the calling (game) thread.
    static std::once_flag once;
    std::call_once(once, [] { IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG); });
    return std::make_shared<SdlImageDecoder>();
}

}  // namespace gp
