// Writes screenshots as PNG files through libpng at zlib's fastest level.
#include "app/png.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <vector>

#include "app/output_paths.h"

namespace gp::app {

namespace {
// libpng requires that its error handler not return: this one stores the message, then jumps back
// to the setjmp in writePng.
void onError(png_structp png, png_const_charp message) {
    auto* error = static_cast<std::string*>(png_get_error_ptr(png));
    if (error) *error = message ? message : "libpng failed";
    longjmp(png_jmpbuf(png), 1);
}
// Replaces libpng's default handler, which prints to stderr; a warning does not fail the picture.
void onWarning(png_structp, png_const_charp) {}
}  // namespace

bool writePng(const std::string& path, const uint8_t* pixels, int w, int h, int pitch,
              std::string& error) {
    if (!pixels || w <= 0 || h <= 0) {
        error = "no picture";
        return false;
    }
    // Must come before fopen, which would wait on a FIFO that has no reader.
    if (std::string why = outputProblem(path); !why.empty()) {
        error = why;
        return false;
    }
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        error = "cannot open the file";
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, onError, onWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        if (png) png_destroy_write_struct(&png, nullptr);
        std::fclose(f);
        error = "out of memory";
        return false;
    }
    std::vector<png_bytep> rows(static_cast<size_t>(h));
    for (int y = 0; y < h; ++y)
        rows[static_cast<size_t>(y)] =
            const_cast<png_bytep>(pixels + static_cast<size_t>(y) * pitch);
    bool ok = false;
    // onError's jump lands here with 1 and skips the block. ok turns true only after the last
    // libpng call inside, so it is still false then.
    if (setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, f);
        png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8,
                     PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        png_set_compression_level(png, 1);
        // One cheap filter instead of trying all five on every row.
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
        png_write_info(png, info);
        // The pixels come in as B, G, R, A; libpng swaps them to the RGBA order the header
        // declares.
        png_set_bgr(png);
        png_write_image(png, rows.data());
        png_write_end(png, nullptr);
        ok = true;
    }
    png_destroy_write_struct(&png, &info);
    // Closing flushes the last buffered bytes, so a full disk may show only here. Testing ok
    // second closes the file in either case and keeps an earlier libpng message.
    if (std::fclose(f) != 0 && ok) {
        error = "cannot finish the file";
        ok = false;
    }
    // Leaves no half-written picture behind after a failure.
    if (!ok) std::remove(path.c_str());
    return ok;
}

}  // namespace gp::app
