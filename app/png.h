// Writes screenshots as PNG files, quickly.
#pragma once

#include <cstdint>
#include <string>

namespace gp::app {

/// Writes w x h pixels held as B, G, R, A bytes (SDL's ARGB8888 in memory), rows `pitch` bytes
/// apart, as an RGBA PNG. Uses zlib's fastest level: a 1080 x 1920 screenshot is mostly flat
/// colour, which even that level packs well. False with the reason in `error` on failure.
bool writePng(const std::string& path, const uint8_t* pixels, int w, int h, int pitch,
              std::string& error);

}  // namespace gp::app
