// Inside the SDL drawer: the renderer's caches, the batching painter and the two passes.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "app/draw.h"
#include "platform/core/camera.h"
#include "platform/media/render_data.h"
#include "platform/media/ui.h"

namespace gp::app::drawing {

inline SDL_Color sdlColor(const Color& c) {
    // Rounded to nearest (the values are never negative, so + 0.5 and truncation is lround).
    auto ch = [](float v) {
        // NOLINTNEXTLINE(bugprone-incorrect-roundings)
        return static_cast<Uint8>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f);
    };
    return {ch(c.r), ch(c.g), ch(c.b), ch(c.a)};
}
Color mul(const Color& a, const Color& b);

/// What one renderer keeps between frames: textures uploaded from gp::Texture (again when their
/// version changes), fonts by size and weight, and rendered text blocks.
class DrawCache {
public:
    explicit DrawCache(SDL_Renderer* renderer) : r_(renderer) {}
    ~DrawCache();
    DrawCache(const DrawCache&) = delete;

    /// A 1 x 1 white texture: the picture of shapes that have none.
    SDL_Texture* white();
    /// The texture's upload (the white one when it is empty or cannot be made).
    SDL_Texture* upload(const std::shared_ptr<Texture>& t);

    struct TextBlock {
        SDL_Texture* tex = nullptr;
        int w = 0, h = 0;
        uint64_t used = 0;
    };
    /// Text in the colour's red, green and blue, laid out in lines (wrapped at maxWidth pixels
    /// unless 0), aligned left, centre or right (halign 0, 1, 2); null when no font could be
    /// opened. The colour is in the picture rather than a colour mod, which would send every
    /// draw through SDL's slow generic blitter.
    TextBlock* text(const std::string& text, int px, bool bold, int maxWidth, int halign,
                    SDL_Color color);

    /// The texture's picture (or the `src` part of it) already scaled to w x h, mirrored,
    /// turned by quarterTurns clockwise and tinted, the way SDL_RenderCopyEx with a colour and
    /// alpha mod would show it; or null when
    /// the same picture was not asked for in the previous frame too (a picture that changes
    /// size every frame, as in a tween, is not worth preparing). SDL's software renderer turns
    /// pictures through a scratch surface, and scales and tints them with its generic per-pixel
    /// blitter; a prepared picture goes through its fast blend.
    /// With atOnce, it is made on the first ask.
    SDL_Texture* prepared(const std::shared_ptr<Texture>& t, SDL_Rect src, int w, int h,
                          int quarterTurns, bool flipX, bool flipY, SDL_Color tint,
                          bool atOnce = false);

    /// A w x h picture of one opaque colour with no alpha of its own, for translucent plain
    /// fills on SDL's software renderer: copied with an alpha mod, SDL blends it with its
    /// fast one-alpha-for-all blitter, where a blended fill works out every pixel on its own
    /// (a full-screen dim cost several milliseconds a frame). Null when it cannot be made.
    SDL_Texture* plain(int w, int h, SDL_Color rgb, Uint32 format);

    void beginFrame() { ++frame_; }
    /// Drops what has not been used for a while.
    void endFrame();
    bool fontFailed() const { return fontFailed_; }

private:
    TTF_Font* font(int px, bool bold);
    std::vector<std::string> wrapLines(TTF_Font* f, const std::string& text, int maxWidth);
    /// A static ARGB8888 texture of w x h: a kept one of that size or a new one.
    SDL_Texture* pictureTexture(int w, int h);
    /// Keeps a picture's texture for a later picture of its size (making one costs far more
    /// than filling one), or destroys it when enough are kept.
    void retire(SDL_Texture* t);

    struct TexEntry {
        std::weak_ptr<Texture> source;
        SDL_Texture* sdl = nullptr;
        uint64_t version = 0;
        uint64_t used = 0;
    };
    struct PreparedKey {
        const Texture* texture;
        int sx, sy, sw, sh, w, h, turns, flips;
        uint32_t tint;
        bool operator==(const PreparedKey&) const = default;
    };
    struct PreparedHash {
        size_t operator()(const PreparedKey& k) const;
    };
    struct PreparedEntry {
        std::weak_ptr<Texture> source;
        uint64_t version = 0;
        SDL_Texture* sdl = nullptr;
        uint64_t used = 0;
        bool borrowed = false;  // sdl is the picture's upload, which holds the same pixels
        bool opaque = false;
    };
    std::unordered_map<PreparedKey, PreparedEntry, PreparedHash> prepared_;
    std::vector<uint32_t> scratch_;
    struct Spare {
        SDL_Texture* sdl;
        int w, h;
        uint64_t since;
    };
    std::vector<Spare> spares_;

    SDL_Renderer* r_;
    uint64_t frame_ = 0;
    std::unordered_map<const Texture*, TexEntry> textures_;
    std::vector<uint32_t> swizzled_;
    SDL_Texture* white_ = nullptr;
    std::map<std::pair<int, bool>, TTF_Font*> fonts_;
    bool fontFailed_ = false;
    std::unordered_map<std::string, TextBlock> texts_;
    struct PlainEntry {
        SDL_Texture* sdl = nullptr;
        uint64_t used = 0;
    };
    std::map<std::tuple<int, int, uint32_t, Uint32>, PlainEntry> plains_;
};

/// A few threads of the drawer's own (none on the web) that share one job's bands with the
/// thread that asks: the world picture's rows, a dim's rows.
class BandCrew {
public:
    BandCrew();
    ~BandCrew();
    BandCrew(const BandCrew&) = delete;
    /// Runs job(b) once for every b in [0, bands) and returns when all are done; each band is
    /// taken by one thread only. The threads are started on the first call.
    void run(int bands, const std::function<void(int)>& job);
    /// Whether run() has threads beside the caller's (false before the first call).
    bool threaded() const;

private:
    struct State;
    void work();
    // Takes bands of the given round while it has any left.
    void take(uint64_t round);
    std::unique_ptr<State> s_;
};

/// Sends triangles to the renderer, batched by texture, in logical screen pixels (y up) placed
/// through the frame's letterbox. Both passes paint through one of these.
class Painter {
public:
    Painter(SDL_Renderer* renderer, DrawCache& cache);

    SDL_Renderer* r;
    DrawCache& cache;
    Letterbox lb;
    /// SDL's software renderer: upright pictures go as copies, big triangles are cut up.
    bool softwareCopies = false;
    /// The pixels SDL's software renderer draws into this frame (the window's surface or the
    /// offscreen picture), when they are at hand and 32-bit 0x..RRGGBB: then the world picture
    /// and translucent fills are drawn straight into them, which saves SDL's full-screen copy
    /// and its per-pixel blend. Null otherwise.
    SDL_Surface* target = nullptr;
    /// The threads that share big fills and the world picture.
    BandCrew crew;
    std::vector<SDL_Vertex> batch;

    SDL_Texture* whiteTexture() { return cache.white(); }
    SDL_Texture* upload(const std::shared_ptr<Texture>& t) { return cache.upload(t); }
    SDL_Vertex vert(vec2 logical, SDL_Color c, vec2 uv = {0, 0}) const;
    /// Draws the batch with one texture and empties it.
    void flushBatch(SDL_Texture* tex);
    /// True when the quad (bottom left, bottom right, top right, top left) is an unmirrored
    /// rectangle turned by a multiple of 90 degrees.
    static bool copyable(const vec2 q[4]);
    /// A plain colour over a copyable quad as the renderer's own fill: a solid one when opaque,
    /// a blended one when not. Stretching the white texture over a whole screen as a blended
    /// copy cost SDL's software renderer about ten times as much. False when the quad is turned.
    bool fillRect(const vec2 q[4], SDL_Color c);
    /// Copies a picture (the white one when `source` is null) to dst turned by `angle` degrees
    /// (a multiple of 90), through a prepared picture when the renderer is a software one.
    /// With no `tex` (the picture not uploaded), only a picture at least twice the size it is
    /// drawn at is copied, through a prepared picture made at once; false when it is not.
    bool copy(const std::shared_ptr<Texture>& source, SDL_Texture* tex, const SDL_Rect* src,
              const SDL_FRect& dst, double angle, SDL_RendererFlip flip, SDL_Color c);
    /// The output rectangle and SDL angle of a copyable quad in logical pixels.
    void copyPlacement(const vec2 q[4], SDL_FRect& dst, double& angle) const;
    /// The target's pixels with everything asked of the renderer so far drawn into them, and
    /// the row stride in pixels; null when there is no target.
    uint32_t* targetPixels(int& stride);
    /// The renderer's clip rectangle, or the whole output when none is set.
    SDL_Rect clip() const;

private:
    /// Runs `row(y)` for every row of `area`, in bands of rows side by side on the crew when the
    /// area is large.
    void eachRow(const SDL_Rect& area, const std::function<void(int)>& row);
    /// A translucent colour over `area` (output pixels, cut to the clip) blended straight into
    /// the target, rounded to nearest; false when there is no target.
    bool blendFill(SDL_Rect area, SDL_Color c);
    /// Copies a prepared picture at its own size to `out` as SDL would, but fills the part
    /// that is one colour (the inside of a panel) as a plain rectangle: SDL fills an opaque
    /// one at memory speed, and a translucent one is blended by blendFill, where SDL would
    /// blend every pixel by its own alpha. False when the picture has no such part worth it
    /// (or it is translucent and there is no target).
    bool copyWithPlainInside(const std::shared_ptr<Texture>& source, SDL_Texture* ready,
                             const SDL_Rect& src, const SDL_Rect& out, SDL_Color tint);
    /// For each picture, its largest plain opaque rectangle (one colour, in texels) found
    /// from its centre; empty when there is none.
    struct Inside {
        std::weak_ptr<Texture> source;
        uint64_t version = 0;
        SDL_Rect rect{0, 0, 0, 0};
        uint32_t texel = 0;
        uint64_t used = 0;
    };
    const Inside& inside(const std::shared_ptr<Texture>& t);
    std::unordered_map<const Texture*, Inside> insides_;
    /// Draws a large upright picture (or its `src` part) scaled to `out` and tinted, as its
    /// prepared copy would show, straight into the target from runs of its texels: clear runs
    /// are skipped and runs of one opaque colour filled, where SDL would blend every pixel (a
    /// board of rounded cells on a clear ground), side by side on the crew when large. False
    /// when there is no target or the picture is not mostly such runs.
    bool copyRuns(const std::shared_ptr<Texture>& source, const SDL_Rect& src, const SDL_Rect& out,
                  SDL_Color tint);
    /// For each picture, its rows as runs: clear texels (kind 0), texels of one opaque colour
    /// (1), or others (2); `worth` when most texels are in long runs of the first two kinds
    /// (none are kept otherwise, nor for a wholly opaque picture).
    struct Run {
        uint16_t x0, x1;
        uint8_t kind;
    };
    struct Runs {
        std::weak_ptr<Texture> source;
        uint64_t version = 0;
        std::vector<uint32_t> rowStart;  // each row's first run, and the end
        std::vector<Run> runs;
        bool worth = false;
        uint64_t used = 0;
    };
    const Runs& runs(const std::shared_ptr<Texture>& t);
    std::unordered_map<const Texture*, Runs> runs_;
    std::vector<int> firstOut_;
    uint64_t frame_ = 0;

public:
    /// Counts frames for the per-picture notes (dropped when not used for a while).
    void beginFrame();

private:
    static constexpr float kMaxSoftwareEdge = 128.f;
    bool splitLargeTriangles();
    std::vector<SDL_Vertex> split_;
};

/// A picture of the view that untextured triangles are drawn into by our own rasterizer, then
/// put on the renderer with one plain copy. SDL's software renderer fills each triangle by
/// testing every pixel of its bounding box, and sends each blended one through a scratch
/// surface of its own: the 3D scenes' thousands of triangles cost it several times as much.
/// Pixels whose centre is inside a triangle are drawn, so triangles that share an edge neither
/// gap nor overlap.
class SoftwareLayer {
public:
    explicit SoftwareLayer(Painter& painter);
    ~SoftwareLayer();
    SoftwareLayer(const SoftwareLayer&) = delete;

    /// Starts a w x h picture of plain `bg`, placed at `origin` of the output: the painter's
    /// target itself when it has one, else a texture; false when the renderer cannot give one
    /// (the triangles then go to SDL).
    bool begin(int w, int h, vec2 origin, SDL_Color bg);
    /// Corners of triangles, three for each, that share one picture (or have none).
    struct Run {
        const SDL_Vertex* corners = nullptr;
        uint32_t count = 0;
        const Texture* picture = nullptr;
    };
    /// Adds the triangles of n runs, in the order of the runs (`run(i)` gives the i-th), each in
    /// output pixels: its colour across the corners, blended where it is not opaque (as SDL's
    /// blend mode does); with a picture, its texels at the corners' picture coordinates,
    /// tinted by the first corner's colour. The triangles are put in their bands (a big list
    /// side by side on the painter's crew) and drawn by finish(): their corners and pictures
    /// must stay alive and unchanged until then.
    void add(size_t n, const std::function<Run(size_t)>& run);

    /// The picture is drawn in bands of this many rows.
    static constexpr int kBandRows = 64;
    /// The number of bands of the begun picture.
    int bandCount() const { return (h_ + kBandRows - 1) / kBandRows; }
    /// The bands [b0, b1] that the rows of a triangle (its three corners in output pixels)
    /// reach; false when it reaches none. Safe on any thread while begun.
    bool bandsOf(const SDL_Vertex* corners, int& b0, int& b1) const;
    /// A triangle with the key that places it among the others (the smaller first; the ones
    /// of equal keys in the order given).
    struct Keyed {
        uint64_t key;
        const SDL_Vertex* corners;
        const Texture* picture;
    };
    /// Besides add()'s: each band's triangles come from `gather`, called on the band's own
    /// thread, in any order, and are drawn after add()'s in the order of their keys. So a
    /// list already cut into bands needs no sort of the whole.
    void addKeyed(std::function<void(int band, std::vector<Keyed>& out)> gather);
    /// Draws the triangles and puts the picture on the renderer (over everything drawn so far
    /// where it lies). The picture is cut into bands of rows drawn side by side on the
    /// painter's crew: each band takes the triangles that reach it, in order, so every pixel
    /// is what one thread drawing them all would make.
    void finish();

private:
    // A triangle's corners where the caller keeps them, until finish().
    struct Queued {
        const SDL_Vertex* corners;
        const Texture* picture;
    };
    // Draws the rows [rowLo, rowHi) of one triangle.
    void draw(const Queued& q, int rowLo, int rowHi);
    // Fills the band's rows with the background and draws its triangles.
    void band(int index);
    void rasterize();

    Painter& p_;
    SDL_Renderer* r_;
    SDL_Texture* tex_ = nullptr;
    bool direct_ = false;  // drawing into the painter's target
    int w_ = 0, h_ = 0;
    int texW_ = 0, texH_ = 0;
    Uint32 format_ = 0;
    bool failed_ = false;
    uint32_t* pixels_ = nullptr;  // while begun
    int stride_ = 0;
    vec2 origin_{0, 0};
    uint32_t fill_ = 0;
    // A stretch of the triangles in order, with each band's triangles among them.
    struct Chunk {
        std::vector<Queued> queue;
        std::vector<std::vector<uint32_t>> bins;  // for each band, places in `queue`
    };
    // Queues the triangles of the runs [from, to) in the chunk, each in the bands it reaches.
    void fillChunk(Chunk& chunk, size_t from, size_t to, const std::function<Run(size_t)>& run);
    std::vector<Chunk> chunks_;
    size_t chunkCount_ = 0;
    size_t queued_ = 0;
    std::function<void(int, std::vector<Keyed>&)> gather_;
    std::vector<std::vector<Keyed>> keyed_;  // for each band, while it is drawn
};

/// An allocator that leaves new elements of a plain type as they come (a resize does not clear
/// them first): for lists that are written all over right after they grow.
template <class T>
struct UninitializedAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = UninitializedAllocator<U>;
    };
    UninitializedAllocator() = default;
    template <class U>
    explicit UninitializedAllocator(const UninitializedAllocator<U>&) {}
    template <class U>
    void construct(U* at) noexcept {
        ::new (static_cast<void*>(at)) U;
    }
    template <class U, class... Args>
    void construct(U* at, Args&&... args) {
        ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
    }
};

/// The main camera's view: sprites, lines, trails and meshes, sorted by order and depth.
class WorldPass {
public:
    explicit WorldPass(Painter& painter) : p_(painter), layer_(painter) {}
    /// Draws the camera's background over `view` (output pixels), then what it sees.
    void draw(Engine& engine, const Camera* cam, const SDL_Rect& view);

private:
    struct View;
    // One thing to draw: triangles with one texture, placed by order and depth.
    // A 3D scene makes thousands a frame, one for each face: kept small, with what only a
    // sprite drawn as a plain copy needs (see sprite()) on the side.
    struct Item {
        long long depthKey;  // farther first; quantised so equal depths keep insertion order
        SDL_Texture* texture;
        const std::shared_ptr<Texture>* source = nullptr;  // the sprite's, alive while drawing
        uint32_t first = 0, count = 0;                     // range in the vertex pool
        int order = 0;
        int copy = -1;  // the place of its copy in copies_, or -1 for triangles
    };
    struct Copy {
        SDL_FRect dst{};
        double angle = 0;
        SDL_RendererFlip flip = SDL_FLIP_NONE;
        SDL_Color color{};
    };
    void pushItem(int order, float depth, SDL_Texture* tex, size_t first);
    void sprite(const View& v, SpriteRenderer* sr);
    void strip(const std::vector<vec2>& pts, const std::vector<float>& half,
               const std::vector<Color>& cols, bool loop);
    void line(const View& v, LineRenderer* lr);
    void trail(const View& v, TrailRenderer* tr);
    // A mesh's faces, made on the painter's crew beside the other meshes': into the vertex
    // pool at `poolAt` (room for all its faces) and into items of its own, put in their place
    // among the other items afterwards.
    struct MeshJob {
        MeshFilter* filter = nullptr;
        mat4 world{1};
        Color base, glow;
        size_t itemsBefore = 0;  // items made before it, in the components' order
        size_t poolAt = 0;
        std::vector<Item> items;
        // Or, when drawn straight into the layer: for each band, the faces that reach it,
        // keyed by depth and their place among the job's faces (the job's first place is added
        // later), with `keyed` false when a depth is too far for the key.
        std::vector<std::vector<SoftwareLayer::Keyed>> bins;
        size_t made = 0;  // faces, in either case
        bool keyed = true;
        size_t firstPlace = 0;  // of its items among all, in the components' order
    };
    // One mesh's corners, kept to save their allocations: one set for each crew band.
    struct MeshScratch {
        std::vector<vec3> world;
        std::vector<float> depth;
        std::vector<vec2> output;
        std::vector<char> visible;
    };
    void mesh(const View& v, MeshJob& job, MeshScratch& scratch, bool bin);
    // Makes the meshes' faces, put in the begun layer's bands when `bin` is set.
    void meshes(const View& v, bool bin);
    // Puts the meshes' items in their places among the others, in the components' order.
    void mergeMeshItems();
    // Draws every item into the begun layer band by band, each band's faces sorted on their
    // own; false (nothing drawn) when an order or depth is too far for the key.
    bool drawKeyed();
    std::vector<std::vector<SoftwareLayer::Keyed>> serialBins_;
    // Items in drawing order: by order, then farther first, then as they were made.
    struct SortKey {
        int order;
        uint32_t index;
        long long depthKey;
    };
    void sortItems();

    Painter& p_;
    SoftwareLayer layer_;
    // Room is made for every face of every mesh, and the meshes write their faces into it.
    std::vector<SDL_Vertex, UninitializedAllocator<SDL_Vertex>> pool_;
    std::vector<Item> items_;
    std::vector<Copy> copies_;
    std::vector<SortKey> keys_;  // only the index is read once sorted
    std::vector<uint64_t> packed_, scratch_;
    std::vector<MeshJob> jobs_;
    size_t jobCount_ = 0;
    std::vector<MeshScratch> meshScratch_;
    std::vector<Item> merged_;
    SDL_Texture* white_ = nullptr;  // this frame's, fetched before the crew runs
};

/// Every canvas of the interface, drawn over the world in canvas order.
class InterfacePass {
public:
    explicit InterfacePass(Painter& painter) : p_(painter) {}
    void draw(Engine& engine);

private:
    bool quad(GameObject* o, Canvas* canvas, vec2 q[4]);
    static vec2 at(const vec2 q[4], vec2 uv);
    void fan(const vec2 q[4], const std::vector<vec2>& uvs, SDL_Color c, vec2 uvLo, vec2 uvHi);
    void image(GameObject* o, Canvas* canvas, Image* img);
    bool copyImage(const vec2 q[4], const std::vector<vec2>& uvs, SDL_Color c, SDL_Texture* tex,
                   const Image* img);
    void toggleBox(GameObject* o, Canvas* canvas, Toggle* tg);
    void textElement(GameObject* o, Canvas* canvas, Text* t);
    void element(GameObject* o, Canvas* canvas);
    void frame(Rect r, float width, SDL_Color c);
    void outlinedFrame(Rect r, float width);
    /// The focus ring and the key cursors, over everything else.
    void markers(Engine& engine);

    Painter& p_;
};

}  // namespace gp::app::drawing
