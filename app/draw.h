// The SDL drawing backend: draws the main camera's view and the interface into an SDL renderer.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/maths.h"
#include "platform/scene.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Window;

namespace gp::app {

/// Where the logical screen lands in the renderer's output: offset and pixels per logical pixel.
struct Letterbox {
    float x = 0, y = 0, scale = 1;
    vec2 logical{1080, 1920};
    /// Fits `logical` into an output of w x h pixels, centred, keeping the aspect.
    static Letterbox fit(vec2 logical, int w, int h);
    /// Output pixel (y down) to logical screen point (origin bottom left, y up).
    vec2 toLogical(vec2 outputPixel) const;
    /// Logical screen point to output pixel.
    vec2 toOutput(vec2 p) const { return {x + p.x * scale, y + (logical.y - p.y) * scale}; }
};

/// Draws frames into one SDL renderer (a window's or a software one). Uploaded textures and
/// rendered texts are cached; the cache belongs to the renderer, so one drawer per renderer.
class SdlDrawer : public FrameDrawer {
public:
    /// `target`: the surface a software renderer draws into, when the drawer made it (the
    /// window's own is found by itself).
    explicit SdlDrawer(SDL_Renderer* renderer, SDL_Surface* target = nullptr);
    ~SdlDrawer() override;
    SdlDrawer(const SdlDrawer&) = delete;

    /// Clears and draws the frame; presents it when `present` is set (window).
    void draw(Engine& engine) override;
    bool present = false;
    /// Seconds the presents since the last call took (0 when nothing was presented), for the
    /// window's frame pacing.
    double takePresentSeconds();

    /// The letterbox used by the last draw (or for the renderer's current size).
    Letterbox letterbox(Engine& engine) const;

    /// False when the font could not be opened (texts are then skipped, once logged).
    bool fontsReady() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    double presentSeconds_ = 0;
};

/// A 1080 x 1920 (or the engine's screen size) software picture, no display needed.
class OffscreenPicture {
public:
    explicit OffscreenPicture(vec2 size = {1080, 1920});
    ~OffscreenPicture();
    OffscreenPicture(const OffscreenPicture&) = delete;
    bool ok() const { return renderer_ != nullptr; }

    void draw(Engine& engine);
    /// Colour at a logical point (origin bottom left, y up).
    Color pixel(int x, int y) const;
    /// Colour at an image pixel (row 0 at the top).
    Color pixelTopDown(int x, int row) const;
    int width() const;
    int height() const;
    /// Writes a PNG; false (and an error line) on failure.
    bool savePng(const std::string& path) const;

private:
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SdlDrawer> drawer_;
};

/// Draws the engine's current frame offscreen and saves it as a PNG.
bool saveScreenshot(Engine& engine, const std::string& path);

/// The renderer the window draws with: vsync when asked; GLES2 first (what phones have, and the
/// fastest of SDL's GL drivers), or SDL's software renderer when the machine has no GPU device;
/// then any driver that works. SDL_RENDER_DRIVER in the environment still picks the driver.
SDL_Renderer* createWindowRenderer(SDL_Window* window, bool vsync);

/// Opens SDL_ttf once per process (safe to call again).
bool initFonts();

}  // namespace gp::app
