// Image downloads: one picture by address into an interface image, with notices on the way.
//
// How to use it (from a component, on the game thread):
//
//     gp::PictureDef def;
//     def.url = gp::pictureUrl("words_01.png");  // a shipped picture, or the --picture-base copy
//     def.target = image;                        // the gp::Image that shows the picture
//     def.loadingPlaceholder = loadingSpr;       // texture shown while it loads (optional)
//     def.errorPlaceholder = nullptr;            // texture shown after an error (optional)
//     def.fadeIn = 0.8f;                         // seconds of real time, 0 for none
//     def.cache = false;                         // keep a copy in the data folder
//     def.owner = this;                          // notices stop once this object is gone
//     def.onStarted = [this] { ... };
//     def.onProgress = [this](int percent) { ... };
//     def.onDownloaded = [this] { ... };
//     def.onLoaded = [this] { ... };             // the picture is in the image, faded in
//     def.onError = [this](const std::string& why) { ... };
//     def.onEnd = [this] { ... };
//     gp::downloadPicture(def);
//
// Notices, always in this order, each on the game thread between frames (never inside the
// call): started; progress (whole percents, rising, at most one each, only while an http(s)
// transfer with a declared length runs); downloaded (the bytes are here); then loaded or error;
// end last. A notice whose target image or owner has been destroyed is dropped, and so is the
// rest of that download (the transfer is cancelled).
//
// Addresses: http:// and https:// (TLS verified, at most 5 redirects and only to http(s), a
// connect timeout, an overall timeout, a low-speed limit, at most 10 MB), and file:// inside the
// asset or data folder. Anything else is an error notice. Without network (--offline) every
// http(s) fetch is an error notice at once; a cached copy and file addresses still load.
//
// Decoding: PNG and JPEG, told by their signature. The size is read from the header first and
// a picture over 4096 pixels on a side is refused undecoded. The decoder is a seam
// (ImageDecoder): installServices gives every host, headless ones too, the SDL_image decoder.
//
// Drawn copies: the SDL drawer notes where it draws each picture whole and upright
// (drawn::noteSize). A new picture's decode is given the size its image's current or earlier
// picture was drawn at, and the worker makes the picture at that size in the renderer's own
// pixel format (makeDrawnCopy) beside it; the frame that first shows it only uploads that copy.
// A copy that does not fit how the picture ends up drawn is left unused, and the drawer makes
// its own the same way, so the pixels on screen never depend on it.
//
// Scene art that ships as PNG (the glyphs in assets/pictures/glyphs, each spot scene's layout in
// spot_NN.tsv beside it) loads at once with ImageDownloads::current().loadNow(picturePath(...)).
//
// Cache (cache = true, http(s) only): one file per address in <data folder>/picture-cache,
// named by a hash of the address, written to a temporary file and renamed into place. A cached
// copy loads with no request. Past 50 MB the least recently used copies go.
//
// The browser build has no threads and ships the level pictures beside its page: there
// `workerThread` is false (reads and decodes run on the game thread, at the start of the next
// frame update, so notices still come between frames) and `fetchMissingFiles` is true (a
// file:// address in the asset folder that is not in the page's file system goes through the
// web-request service, whose backend fetches it from beside the page; see web_services.h).
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/ref.h"
#include "platform/media/render_data.h"
#include "platform/media/ui.h"
#include "platform/scene.h"
#include "platform/services/app_services.h"

namespace gp {

/// One picture to fetch into one image. See the notes at the top of this file.
struct PictureDef {
    std::string url;
    Image* target = nullptr;
    std::shared_ptr<Texture> loadingPlaceholder;
    std::shared_ptr<Texture> errorPlaceholder;
    float fadeIn = 0.f;
    bool cache = false;
    Object* owner = nullptr;

    std::function<void()> onStarted;
    std::function<void(int percent)> onProgress;
    std::function<void()> onDownloaded;
    std::function<void()> onLoaded;
    std::function<void(const std::string& error)> onError;
    std::function<void()> onEnd;
};

enum class PictureFormat { Unknown, Png, Jpeg };

/// What a picture's header says, read without decoding it.
struct PictureInfo {
    PictureFormat format = PictureFormat::Unknown;
    int width = 0, height = 0;
};

/// Reads the format (by signature) and size (from the PNG header chunk or the JPEG frame
/// marker). Unknown format, or a size of 0, when the bytes do not say.
PictureInfo probePicture(const uint8_t* data, size_t size);

/// Turns PNG or JPEG bytes into a texture. Runs on the download worker thread.
class ImageDecoder {
public:
    virtual ~ImageDecoder() = default;
    /// The texture, or nullptr with `error` set (a damaged body).
    virtual std::shared_ptr<Texture> decode(const uint8_t* data, size_t size, PictureFormat format,
                                            std::string& error) = 0;
    /// Called on the worker thread as it ends, to free what the decoder kept for that thread.
    virtual void threadEnding() {}
};

/// SDL_image's typed PNG and JPEG loaders; needs no window or video driver.
std::shared_ptr<ImageDecoder> makeSdlImageDecoder();

/// A picture made the way the SDL drawer shows it whole and upright at one size: scaled to
/// width x height with nearest sampling at pixel centres (16.16 steps from half a step in, as
/// SDL scales) and in the renderer's 0xAARRGGBB. The download worker makes one for the size
/// the target image was last drawn at, so the frame that first shows the picture only uploads.
struct DrawnCopy {
    int width = 0, height = 0;
    uint64_t version = 0;          // the picture's version it was made from
    bool opaque = true;            // every pixel at full alpha
    std::vector<uint32_t> pixels;  // 0xAARRGGBB, row 0 at the top
};
/// Makes the copy; nullptr for an empty picture or size. Safe on any thread that alone holds
/// the picture.
std::shared_ptr<DrawnCopy> makeDrawnCopy(const Texture& picture, int width, int height);

/// The game thread's notes between the downloads and the drawer: where a picture was last
/// drawn whole and upright, and the drawn copies the worker made for new pictures. Entries go
/// with their picture.
namespace drawn {
/// The drawer: `picture` was drawn whole and upright at width x height output pixels.
void noteSize(const std::shared_ptr<Texture>& picture, int width, int height);
/// The size it was last drawn at, {0, 0} when it was not.
std::pair<int, int> lastSize(const Texture& picture);
/// The downloads: a copy made off the game thread for a new picture.
void keepCopy(const std::shared_ptr<Texture>& picture, std::shared_ptr<const DrawnCopy> copy);
/// The drawer: the picture's copy at width x height made from its current version, if any.
std::shared_ptr<const DrawnCopy> copyOf(const Texture& picture, int width, int height);
/// The drawer: the copy has gone to the renderer and is not needed again.
void dropCopy(const Texture& picture);
}  // namespace drawn

/// The engine's picture downloads (engine.service<ImageDownloads>()).
class ImageDownloads : public FrameService {
public:
    explicit ImageDownloads(Engine& engine);
    ~ImageDownloads() override;

    static ImageDownloads& of(Engine& engine);
    static ImageDownloads& current() { return of(Engine::current()); }

    /// Starts a download; returns its id (notices follow between frames).
    uint64_t start(const PictureDef& def);
    /// Drops a download: no further notices.
    void cancel(uint64_t id);
    /// Reads and decodes a PNG or JPEG file of the asset or data folder right now, on the
    /// calling thread, with the same checks (for scene art such as the glyphs in
    /// assets/pictures/glyphs). nullptr, with an error line in the log, when it cannot.
    std::shared_ptr<Texture> loadNow(const std::string& path);
    /// Waits, at most `limit`, until the worker has read and decoded everything it was given, so
    /// that a run with a fixed frame time gets local pictures on the same frame every time.
    /// False when the limit ran out first.
    bool settle(std::chrono::milliseconds limit);
    /// A lockstep run's settle: waits, without a limit, until the worker is idle.
    void settle(Engine& engine) override;
    /// Downloads that have not sent their end notice yet.
    size_t active() const { return downloads_.size(); }

    void setDecoder(std::shared_ptr<ImageDecoder> decoder);
    ImageDecoder* decoder() const { return decoder_.get(); }

    /// Where cached copies live: <data folder>/picture-cache.
    std::string cacheFolder() const;
    /// The cache file an address would use.
    std::string cachePath(const std::string& url) const;

    // Limits. http(s) fetches use the first five; every picture the last two.
    long connectTimeoutSeconds = 10;
    long totalTimeoutSeconds = 30;
    long lowSpeedBytesPerSecond = 1024;
    long lowSpeedSeconds = 10;
    size_t maxBytes = 10u << 20;
    int maxSide = 4096;
    uint64_t cacheLimitBytes = 50u << 20;

    /// Reads and decodes on a worker thread; false does that work on the game thread at the
    /// start of each frame update (builds without threads).
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    bool workerThread = false;
#else
    bool workerThread = true;
#endif
    /// A file:// address inside the asset folder that is not on the file system is handed to the
    /// web-request service (as a file:// request) instead of failing; the bytes it brings back
    /// are checked and decoded as any others.
    bool fetchMissingFiles = false;

    void frameUpdate(Engine& engine) override;

private:
    enum class Stage { Fetching, Decoding, Fading, Done };
    struct Notice {
        enum Kind { Started, Progress, Downloaded, Loaded, Error, End } kind = Started;
        int percent = 0;
        std::string error;
    };
    static Notice notice(Notice::Kind kind, int percent = 0, std::string error = "") {
        Notice n;
        n.kind = kind;
        n.percent = percent;
        n.error = std::move(error);
        return n;
    }
    struct Download {
        uint64_t id;
        PictureDef def;
        Ref<Image> target;
        Ref<Object> owner;
        bool hasOwner = false;
        Stage stage = Stage::Fetching;
        std::shared_ptr<WebRequest> request;
        int lastPercent = -1;
        uint64_t postedFrame = 0;            // the frame count when its last job went to the worker
        std::weak_ptr<Texture> shownBefore;  // the target's picture before the placeholder
        float faded = 0, alpha = 1;
        std::deque<Notice> notices;
    };
    // Work for the worker thread: read a file (or a cached copy), or decode bytes already here.
    struct Job {
        uint64_t id = 0;
        std::string readPath;  // empty: decode `bytes`
        std::vector<uint8_t> bytes;
        std::string writeCache;  // where to keep the bytes once they decode
        bool fromCache = false;
        std::shared_ptr<ImageDecoder> decoder;
        size_t maxBytes = 0;
        int maxSide = 0;
        uint64_t cacheLimit = 0;
        int drawnWidth = 0, drawnHeight = 0;  // the size to make a drawn copy at (0: none)
    };
    static Job readJob(uint64_t id, std::string path, bool fromCache);
    struct Result {
        uint64_t id = 0;
        bool downloaded = false;  // a read finished (a decode result follows)
        bool cacheMiss = false;   // the cached copy could not be used: fetch instead
        std::shared_ptr<Texture> texture;
        std::shared_ptr<DrawnCopy> drawn;
        std::string error;
        std::string warning;  // for the log (the worker thread does not log)
    };
    struct Worker;
    std::vector<Result> heldResults_;  // lockstep: results of jobs posted in the current frame

    bool alive(const Download& d) const;
    void post(Job job);
    void runQueuedJobs();
    void fail(Download& d, const std::string& why);
    void fetch(Download& d);
    void applyResult(Download& d, Result& r);
    // Lets go of a picture a new one replaced: a large one is freed on the worker thread.
    void release(std::shared_ptr<Sprite> sprite);
    void flush(Download& d);

    Engine& engine_;
    std::shared_ptr<ImageDecoder> decoder_;
    std::shared_ptr<Worker> worker_;
    std::unordered_map<uint64_t, std::unique_ptr<Download>> downloads_;
    std::vector<uint64_t> order_;  // start order, so notices of different downloads keep it
    uint64_t nextId_ = 1;
};

/// Starts a download on the current engine (ImageDownloads::current().start(def)).
uint64_t downloadPicture(const PictureDef& def);

/// Where level pictures come from: empty (the default) for file:// addresses into the asset
/// folder's pictures/, or an http(s) base that serves the same files (--picture-base).
void setPictureBase(std::string base);
const std::string& pictureBase();
/// The address of a shipped picture, e.g. pictureUrl("spot_03.png").
std::string pictureUrl(const std::string& fileName);
/// The file of a shipped picture (always the asset folder), e.g.
/// picturePath("glyphs/glyph_1f431.png").
std::string picturePath(const std::string& fileName);

/// Installs the picture downloads on an engine (installServices does it).
void installDownloadServices(Engine& engine);

}  // namespace gp
