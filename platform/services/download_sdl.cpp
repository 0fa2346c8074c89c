// The picture decoder. On the desktop PNG and JPEG are decoded by libpng and libjpeg directly,
// so that a picture whose data runs out before its header's size is filled is an error rather
// than a picture grey in its lower part (both libraries only warn, or stop early, on such data,
// and SDL_image hands back what it has). The browser build decodes through SDL_image; there the
// download checks that the data reaches its end marker before it is decoded.
#include <SDL.h>

#ifdef __EMSCRIPTEN__
#include <SDL_image.h>
#else
#include <jpeglib.h>
#include <png.h>

#include <csetjmp>
#include <cstdio>
#endif

#include <mutex>

#include "platform/services/download.h"

namespace gp {

namespace {

#ifndef __EMSCRIPTEN__

// libpng's simplified reader: every fault that leaves pixels undecoded is an error there.
std::shared_ptr<Texture> decodePng(const uint8_t* data, size_t size, std::string& error) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, size)) {
        error = image.message;
        png_image_free(&image);
        return nullptr;
    }
    image.format = PNG_FORMAT_RGBA;  // bytes R, G, B, A: the texture's 0xAABBGGRR
    const int w = static_cast<int>(image.width), h = static_cast<int>(image.height);
    std::vector<uint32_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        error = image.message;
        png_image_free(&image);
        return nullptr;
    }
    png_image_free(&image);
    return std::make_shared<Texture>(w, h, std::move(pixels));
}

// libjpeg reports data that ends early, or a segment that ends before its rows, as a warning
// and fills the rest in grey: here the first warning fails the picture.
struct JpegErrors {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    bool warned;
};

void onJpegError(j_common_ptr info) {
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    (*info->err->format_message)(info, errors->message);
    std::longjmp(errors->jump, 1);
}

void onJpegMessage(j_common_ptr info, int level) {
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    if (level >= 0 || errors->warned) return;  // trace lines, or a later warning
    errors->warned = true;
    (*info->err->format_message)(info, errors->message);
}

// The decoding itself, apart from what it fills: a jump back to setjmp leaves locals changed
// since then undefined, so everything it writes lives with the caller.
bool readJpeg(const uint8_t* data, size_t size, std::vector<uint32_t>& pixels, int& w, int& h,
              std::string& error) {
    jpeg_decompress_struct info{};
    JpegErrors errors{};
    info.err = jpeg_std_error(&errors.mgr);
    errors.mgr.error_exit = onJpegError;
    errors.mgr.emit_message = onJpegMessage;
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        error = errors.message;
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_EXT_RGBA;  // bytes R, G, B, A: the texture's 0xAABBGGRR
    jpeg_start_decompress(&info);
    w = static_cast<int>(info.output_width);
    h = static_cast<int>(info.output_height);
    pixels.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
    while (info.output_scanline < info.output_height && !errors.warned) {
        JSAMPROW row = reinterpret_cast<JSAMPROW>(pixels.data() +
                                                  static_cast<size_t>(info.output_scanline) * w);
        jpeg_read_scanlines(&info, &row, 1);
    }
    if (!errors.warned) jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    if (errors.warned) {
        error = errors.message;
        return false;
    }
    return true;
}

std::shared_ptr<Texture> decodeJpeg(const uint8_t* data, size_t size, std::string& error) {
    std::vector<uint32_t> pixels;
    int w = 0, h = 0;
    if (!readJpeg(data, size, pixels, w, h, error)) return nullptr;
    return std::make_shared<Texture>(w, h, std::move(pixels));
}

#endif

class SdlImageDecoder : public ImageDecoder {
public:
    std::shared_ptr<Texture> decode(const uint8_t* data, size_t size, PictureFormat format,
                                    std::string& error) override {
        if (size > static_cast<size_t>(INT32_MAX)) {
            error = "too many bytes";
            return nullptr;
        }
#ifndef __EMSCRIPTEN__
        // The desktop has no SDL_image (the executable does not load it at all).
        if (format == PictureFormat::Png) return decodePng(data, size, error);
        if (format == PictureFormat::Jpeg) return decodeJpeg(data, size, error);
        error = "not a PNG or JPEG picture";
        return nullptr;
#else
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
#endif
    }
    // SDL keeps its error text per thread; a thread SDL did not make must hand it back.
    void threadEnding() override {
        SDL_TLSCleanup();
    }
};

}  // namespace

std::shared_ptr<ImageDecoder> makeSdlImageDecoder() {
#ifdef __EMSCRIPTEN__
    // Loads the PNG and JPEG back ends once, on the calling (game) thread.
    static std::once_flag once;
    std::call_once(once, [] { IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG); });
#endif
    return std::make_shared<SdlImageDecoder>();
}

}  // namespace gp
