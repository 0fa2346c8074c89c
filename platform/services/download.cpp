// Picture downloads: fetch through the web-request service, read and decode on a worker thread,
// fade into the target image, and hand every notice to the game thread in order.
#include "platform/services/download.h"

#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "platform/core/log.h"

namespace gp {

namespace fs = std::filesystem;

// ---- Header probing ----

namespace {

// Shows PNG and JPEG pictures in an image, taken from the web, the game's folders or a disk cache.
// start() queues a notice and posts a job or begins a web request, whose answer becomes a job.
// Jobs run on the worker thread, or inside frameUpdate() when there is none, and leave results
// that frameUpdate() applies, fades in and reports before it sweeps what has ended. Handlers are
// called from flush(), not from the worker. The worker's mutex guards the queues both threads use;
// a second mutex guards the notes on drawn copies.
uint32_t be32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}
uint16_t be16(const uint8_t* p) {
    return static_cast<uint16_t>((p[0] << 8) | p[1]);
}
// Saturates instead of wrapping: a header side of 0x80000000 would turn negative as an int and be
// reported as a missing size, not as a picture too large.
int clampSide(uint32_t v) {
    return v > 0x7fffffffu ? 0x7fffffff : static_cast<int>(v);
}

// True when a PNG's chunks run whole from its signature to its end chunk.
bool pngReachesItsEnd(const uint8_t* data, size_t size) {
    // Starts behind the 8-byte signature. A chunk takes 12 bytes besides its data: length, type
    // and checksum, 4 bytes apiece.
    size_t at = 8;
    while (at + 12 <= size) {
        uint32_t length = be32(data + at);
        // The loop condition keeps this subtraction from wrapping below zero. With 100 bytes and a
        // chunk at 33, at most 55 bytes of data fit.
        if (length > size - at - 12) return false;  // a chunk longer than what is left
        if (std::equal(data + at + 4, data + at + 8, "IEND")) return true;
        // The header chunk at 8 with its 13 bytes of data leads to the next chunk at 33.
        at += 12 + length;
    }
    return false;
}

// True when a JPEG's segments and scans run whole to its end-of-image marker. Scan data holds
// no marker but restart markers (a 0xff byte in it is followed by 0), so the next marker after
// a scan ends it; progressive pictures have several scans.
bool jpegReachesItsEnd(const uint8_t* data, size_t size) {
    // Starts behind the two bytes of the start marker, which probePicture() has already matched
    // before decode() comes here.
    size_t i = 2;
    while (i + 1 < size) {
        if (data[i] != 0xff) return false;
        uint8_t m = data[i + 1];
        // A marker may be preceded by extra 0xff bytes; stepping by one lets the last of them pair
        // with the marker code.
        if (m == 0xff) {
            ++i;
            continue;
        }
        i += 2;
        if (m == 0xd9) return true;
        if (m == 0x01 || (m >= 0xd0 && m <= 0xd7)) continue;  // no length
        if (i + 2 > size) return false;
        uint16_t len = be16(data + i);
        // The length counts its own two bytes, so less than 2 is damage, and it has to fit in what
        // is left from i on.
        if (len < 2 || len > size - i) return false;
        i += len;
        // Other segments are followed directly by a marker. After a start of scan, compressed data
        // of unstated length follows and has to be searched byte by byte.
        if (m != 0xda) continue;
        // The scan's data, up to the next marker.
        while (i + 1 < size && !(data[i] == 0xff && data[i + 1] != 0 &&
                                 !(data[i + 1] >= 0xd0 && data[i + 1] <= 0xd7)))
            ++i;
    }
    return false;
}

}  // namespace

// Reads format and size from the header without decoding. Damage found on the way returns the
// format with the size still unset, which decode() turns into an error.
PictureInfo probePicture(const uint8_t* data, size_t size) {
    PictureInfo info;
    static const uint8_t png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (size >= 8 && std::equal(png, png + 8, data)) {
        info.format = PictureFormat::Png;
        // The first chunk must be the header: length 13, "IHDR", width, height.
        if (size >= 24 && std::equal(data + 12, data + 16, "IHDR")) {
            // The signature takes bytes 0 to 7, the chunk length 8 to 11 and its type 12 to 15, so
            // the width is at 16 and the height at 20, which is why 24 bytes are needed.
            info.width = clampSide(be32(data + 16));
            info.height = clampSide(be32(data + 20));
        }
        return info;
    }
    if (size >= 3 && data[0] == 0xff && data[1] == 0xd8 && data[2] == 0xff) {
        info.format = PictureFormat::Jpeg;
        // Walk the marker segments up to the first start-of-frame, which holds the size.
        size_t i = 2;
        // Needs two bytes per step, the 0xff and the marker code. A segment that runs past the
        // data ends the loop here, with no size found.
        while (i + 1 < size) {
            if (data[i] != 0xff) return info;  // not on a marker: damaged
            uint8_t m = data[i + 1];
            if (m == 0xff) {  // fill byte
                ++i;
                continue;
            }
            i += 2;
            if (m == 0xd8 || m == 0x01 || (m >= 0xd0 && m <= 0xd7)) continue;  // no length
            if (m == 0xd9 || m == 0xda) return info;  // image data before any frame
            if (i + 2 > size) return info;
            uint16_t len = be16(data + i);
            if (len < 2) return info;
            // Start-of-frame markers lie in 0xc0 to 0xcf, but 0xc4, 0xc8 and 0xcc in that range
            // mean other segments, whose bytes must not be taken for a size.
            bool frame = m >= 0xc0 && m <= 0xcf && m != 0xc4 && m != 0xc8 && m != 0xcc;
            if (frame) {
                // From i on come 2 bytes of length, 1 of sample precision, 2 of height and 2 of
                // width: 7 bytes, with the height before the width.
                if (i + 7 > size) return info;
                info.height = be16(data + i + 3);
                info.width = be16(data + i + 5);
                return info;
            }
            i += len;
        }
    }
    return info;
}

// ---- Drawn copies ----

std::shared_ptr<DrawnCopy> makeDrawnCopy(const Texture& picture, int width, int height) {
    // Scales the picture to the drawn size by nearest pixel and swaps its colour order in one
    // pass. Null means no copy could be made; the picture itself stays usable.
    const int tw = picture.width(), th = picture.height();
    if (tw <= 0 || th <= 0 || width <= 0 || height <= 0) return nullptr;
    // Widened before multiplying, since two large int sides could overflow. The bound is
    // 16,777,216 pixels for one copy.
    if (static_cast<long long>(width) * height > 4096LL * 4096LL) return nullptr;
    // The loops below index by width and height alone, so a pixel array of another length would be
    // read out of bounds.
    if (picture.pixels().size() != static_cast<size_t>(tw) * static_cast<size_t>(th))
        return nullptr;
    auto copy = std::make_shared<DrawnCopy>();
    copy->width = width;
    copy->height = height;
    // copyOf() compares this with the picture's current version and refuses the copy once the two
    // differ.
    copy->version = picture.version();
    copy->pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    // SDL's scaling steps through the source in 16.16 fixed point from half a step in.
    const int64_t incX = (static_cast<int64_t>(tw) << 16) / width;
    // Example for the columns: 4 source pixels drawn 2 wide give a step of 131072, so x = 0 reads
    // column 1 and x = 1 reads column 3.
    const int64_t incY = (static_cast<int64_t>(th) << 16) / height;
    // The source columns are the same for every row, so they are worked out once instead of once
    // per pixel.
    std::vector<int> colOf(static_cast<size_t>(width));
    for (int x = 0; x < width; ++x)
        colOf[static_cast<size_t>(x)] =
            static_cast<int>(std::min<int64_t>(tw - 1, (incX / 2 + x * incX) >> 16));
    const uint32_t* px = picture.pixels().data();
    // Collects the AND of the pixels read; its top byte stays 0xff only if each of them had full
    // alpha.
    uint32_t alphas = 0xff000000u;
    for (int y = 0; y < height; ++y) {
        const int row = static_cast<int>(std::min<int64_t>(th - 1, (incY / 2 + y * incY) >> 16));
        const uint32_t* in = px + static_cast<size_t>(row) * static_cast<size_t>(tw);
        uint32_t* out = copy->pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
        for (int x = 0; x < width; ++x) {
            // 0xAABBGGRR to 0xAARRGGBB.
            uint32_t v = in[colOf[static_cast<size_t>(x)]];
            alphas &= v;
            // Alpha and green stay in place while red and blue change sides: 0x80112233 becomes
            // 0x80332211.
            out[x] = (v & 0xff00ff00u) | ((v & 0xffu) << 16) | ((v >> 16) & 0xffu);
        }
    }
    copy->opaque = (alphas & 0xff000000u) == 0xff000000u;
    return copy;
}

namespace drawn {

namespace {

// What is remembered about one picture: the size it was last drawn at and a ready copy. The weak
// pointer keeps a note from prolonging the picture's life.
struct Note {
    std::weak_ptr<Texture> source;
    int width = 0, height = 0;
    std::shared_ptr<const DrawnCopy> copy;
};

// Keyed by bare address, which may be reused once a picture is freed. A note therefore counts only
// if its weak source still leads to the same picture.
struct Notes {
    std::mutex mutex;
    std::unordered_map<const Texture*, Note> byPicture;
};

// A function-local static is built at the first call, so the notes do not depend on the order in
// which globals are set up.
Notes& notes() {
    static Notes n;
    return n;
}

// The note of a live picture, made when it has none; the caller holds the lock.
Note& noteFor(Notes& n, const std::shared_ptr<Texture>& picture) {
    auto [it, fresh] = n.byPicture.try_emplace(picture.get());
    // Without this reset a new picture at an old address would inherit the size and copy of the
    // dead one.
    if (!fresh && it->second.source.lock() != picture) it->second = Note{};  // address reused
    // The sweep runs only when a new note brings the count above 64, so repeated calls for known
    // pictures do not walk the map. The new note has no source yet and looks expired, hence the
    // exception for its key.
    if (fresh && n.byPicture.size() > 64)
        std::erase_if(n.byPicture, [&](const auto& e) {
            return e.first != picture.get() && e.second.source.expired();
        });
    Note& note = n.byPicture[picture.get()];  // the sweep keeps it, but moves nothing
    note.source = picture;
    return note;
}

// The note of `picture` while it lives, or null; the caller holds the lock.
Note* liveNote(Notes& n, const Texture& picture) {
    auto it = n.byPicture.find(&picture);
    if (it == n.byPicture.end()) return nullptr;
    // An expired source locks to null, which differs from the picture's address, so a note left by
    // an earlier picture there is not returned. The pointer handed back is good only while the
    // caller holds the lock.
    auto held = it->second.source.lock();
    if (held.get() != &picture) return nullptr;
    return &it->second;
}

}  // namespace

// The size is kept apart from any copy, so that post() can later ask for a new picture at the size
// of the one it replaces.
void noteSize(const std::shared_ptr<Texture>& picture, int width, int height) {
    if (!picture) return;
    Notes& n = notes();
    std::lock_guard lock(n.mutex);
    Note& note = noteFor(n, picture);
    note.width = width;
    note.height = height;
}

// Gives 0 by 0 for a picture without a live note; post() passes that on and work() then makes no
// copy.
std::pair<int, int> lastSize(const Texture& picture) {
    Notes& n = notes();
    std::lock_guard lock(n.mutex);
    Note* note = liveNote(n, picture);
    return note ? std::make_pair(note->width, note->height) : std::make_pair(0, 0);
}

// A null copy is ignored, so a result without a drawn copy leaves what is noted as it was.
void keepCopy(const std::shared_ptr<Texture>& picture, std::shared_ptr<const DrawnCopy> copy) {
    if (!picture || !copy) return;
    Notes& n = notes();
    std::lock_guard lock(n.mutex);
    // The copies of pictures that went without being drawn go now, not at a later sweep.
    std::erase_if(n.byPicture, [&](const auto& e) {
        return e.first != picture.get() && e.second.source.expired();
    });
    noteFor(n, picture).copy = std::move(copy);
}

// Hands out shared ownership: the pixels stay valid for the caller after the lock is released,
// even if dropCopy() lets go of them meanwhile.
std::shared_ptr<const DrawnCopy> copyOf(const Texture& picture, int width, int height) {
    Notes& n = notes();
    std::lock_guard lock(n.mutex);
    Note* note = liveNote(n, picture);
    if (!note || !note->copy) return nullptr;
    const DrawnCopy& c = *note->copy;
    if (c.width != width || c.height != height || c.version != picture.version()) return nullptr;
    return note->copy;
}

// Drops the pixels but leaves the noted size, which lastSize() still reports.
void dropCopy(const Texture& picture) {
    Notes& n = notes();
    std::lock_guard lock(n.mutex);
    if (Note* note = liveNote(n, picture)) note->copy.reset();
}

}  // namespace drawn

// ---- The worker thread ----

struct ImageDownloads::Worker {
    // Guards the queues and both flags below. It is not held while a job is read, decoded or
    // written, so the game thread can post without waiting for that.
    std::mutex mutex;
    // The worker sleeps on wake until there is something to do or it must stop; settle() sleeps on
    // idle until nothing is left.
    std::condition_variable wake, idle;
    std::deque<Job> jobs;
    std::vector<Result> results;
    // Pictures the game thread let go of, freed here: giving a large picture's memory back to
    // the system takes a while.
    std::vector<std::shared_ptr<Sprite>> released;
    bool stopping = false;
    bool working = false;  // a job has been taken and is not finished yet
    std::thread thread;

    // Carries no picture: applyResult() only queues the notice for it, and the result with the
    // picture or the error follows.
    static Result downloaded(uint64_t id) {
        Result r;
        r.id = id;
        r.downloaded = true;
        return r;
    }
    // Tells applyResult() to fetch the address from the web, as the cached copy could not be used.
    static Result cacheMiss(uint64_t id) {
        Result r;
        r.id = id;
        r.cacheMiss = true;
        return r;
    }

    // Takes the lock itself, so it must not be called with the mutex held; the mutex is not
    // recursive.
    void postResult(Result r) {
        std::lock_guard lock(mutex);
        results.push_back(std::move(r));
    }

    // Takes one piece of work per turn and does it unlocked. The idle signal comes after the
    // results are posted, so settle() returns with them in place.
    void run() {
        // Holds on to the decoder last used, so that it can be told on this very thread that the
        // thread is ending.
        std::shared_ptr<ImageDecoder> used;
        for (;;) {
            Job job;
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [&] { return stopping || !jobs.empty() || !released.empty(); });
                // Tested before the queues: jobs still waiting at shutdown are dropped, not
                // finished.
                if (stopping) break;
                if (!released.empty()) {
                    std::vector<std::shared_ptr<Sprite>> going = std::move(released);
                    released.clear();
                    working = true;
                    // Freed without the lock, so the game thread is not held up. The flag stands
                    // in for the emptied list meanwhile, or settle() would see nothing left to do.
                    lock.unlock();
                    going.clear();
                    lock.lock();
                    working = false;
                    lock.unlock();
                    idle.notify_all();
                    continue;
                }
                job = std::move(jobs.front());
                jobs.pop_front();
                // Set under the same lock as the removal from the queue, so settle() cannot find
                // the queue empty and the worker idle while this job is in hand.
                working = true;
            }
            if (job.decoder) used = job.decoder;
            work(job);
            {
                std::lock_guard lock(mutex);
                working = false;
            }
            idle.notify_all();
        }
        if (used) used->threadEnding();
    }

    // Works from the job alone and reports through postResult(), so runQueuedJobs() can call it on
    // the game thread too. A job with bytes but no path, as a finished web request posts, skips
    // the reading.
    void work(Job& job) {
        if (!job.readPath.empty()) {
            std::string error;
            if (!readWhole(job.readPath, job.maxBytes, job.bytes, error)) {
                Result r;
                r.id = job.id;
                // An unreadable cached copy is no failure of the download, since the picture can
                // still be fetched.
                if (job.fromCache) {
                    r.cacheMiss = true;
                } else {
                    r.error = error;
                }
                postResult(std::move(r));
                return;
            }
            // A cached copy counts as downloaded only once it decodes; a file right away.
            if (!job.fromCache) postResult(downloaded(job.id));
        }
        Result r;
        r.id = job.id;
        r.texture = decode(job, r.error);
        if (r.texture && job.drawnWidth > 0 && job.drawnHeight > 0)
            r.drawn = makeDrawnCopy(*r.texture, job.drawnWidth, job.drawnHeight);
        if (job.fromCache) {
            std::error_code ec;
            if (!r.texture) {
                // A damaged copy is dropped and fetched again.
                fs::remove(job.readPath, ec);
                postResult(cacheMiss(job.id));
                return;
            }
            // Marks the copy as just used; trim() deletes by this time, so pictures shown often
            // outlast those shown once.
            fs::last_write_time(job.readPath, fs::file_time_type::clock::now(), ec);
            postResult(downloaded(job.id));
        }
        // Stored only after decoding succeeded, so damaged data does not enter the cache. A failed
        // write travels as a warning and the picture is shown all the same.
        if (r.texture && !job.writeCache.empty()) r.warning = keep(job);
        postResult(std::move(r));
    }

    static bool readWhole(const std::string& path, size_t maxBytes, std::vector<uint8_t>& out,
                          std::string& error) {
        std::string why;
        if (readRegularFile(path, maxBytes, out, why)) return true;
        // A size refusal keeps its detail, as in "picture larger than ..."; any other reason is
        // replaced by the path.
        error = why.rfind("larger than", 0) == 0 ? "picture " + why : "could not read " + path;
        return false;
    }

    // Checks what is cheap first: format, size and completeness are settled before the decoder is
    // called. A null return goes with a reason in error. It needs no worker, so loadNow() uses it
    // as well.
    static std::shared_ptr<Texture> decode(const Job& job, std::string& error) {
        PictureInfo info = probePicture(job.bytes.data(), job.bytes.size());
        if (info.format == PictureFormat::Unknown) {
            error = "not a PNG or JPEG picture";
            return nullptr;
        }
        if (info.width <= 0 || info.height <= 0) {
            error = "damaged picture: no size in its header";
            return nullptr;
        }
        // The limit is inclusive: with a maxSide of 4096, a side of 4096 passes and one of 4097 is
        // refused.
        if (info.width > job.maxSide || info.height > job.maxSide) {
            error = "picture too large: " + std::to_string(info.width) + " x " +
                    std::to_string(info.height) + " pixels (at most " +
                    std::to_string(job.maxSide) + " x " + std::to_string(job.maxSide) + ")";
            return nullptr;
        }
        // Data cut short is refused before decoding: decoders tend to fill in what is missing.
        bool whole = info.format == PictureFormat::Png
                         ? pngReachesItsEnd(job.bytes.data(), job.bytes.size())
                         : jpegReachesItsEnd(job.bytes.data(), job.bytes.size());
        if (!whole) {
            error = "damaged picture: its data ends before the picture does";
            return nullptr;
        }
        if (!job.decoder) {
            error = "no picture decoder";
            return nullptr;
        }
        std::string why;
        auto tex = job.decoder->decode(job.bytes.data(), job.bytes.size(), info.format, why);
        if (!tex) {
            error = "damaged picture" + (why.empty() ? std::string() : ": " + why);
            return nullptr;
        }
        return tex;
    }

    // Writes the copy beside its place and renames it in, so a killed run leaves no half
    // picture under the final name; then trims the folder to its bound.
    static std::string keep(const Job& job) {
        fs::path target(job.writeCache);
        std::error_code ec;
        // The outcome is not looked at here; if the folder is missing, opening the file below
        // fails and is reported there.
        fs::create_directories(target.parent_path(), ec);
        fs::path tmp = target;
        // Process and job number keep two running games, or two downloads of one address, from
        // writing into the same temporary file. Process 812 and job 7 add ".tmp-812-7".
        tmp += ".tmp-" + std::to_string(getpid()) + "-" + std::to_string(job.id);
        {
            std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(job.bytes.data()),
                      static_cast<std::streamsize>(job.bytes.size()));
            // Pushes buffered bytes out so that a failed write shows in the stream state tested
            // next. The block then closes the file before it is renamed.
            out.flush();
            if (!out) {
                out.close();
                fs::remove(tmp, ec);
                return "Could not write the picture cache file " + target.string();
            }
        }
        fs::rename(tmp, target, ec);
        if (ec) {
            // Saved first, because the removal below overwrites ec.
            std::string why = ec.message();
            fs::remove(tmp, ec);
            return "Could not write the picture cache file " + target.string() + ": " + why;
        }
        trim(target.parent_path(), target, job.cacheLimit);
        return "";
    }

    // Deletes the longest unused files until the sum fits. With a limit of 100 and sizes 50, 40
    // and 30 from oldest to newest, removing the 50 leaves 70 and ends it. The file just written
    // counts in the sum but is kept, even if it exceeds the limit alone.
    static void trim(const fs::path& folder, const fs::path& keepMe, uint64_t limit) {
        struct Entry {
            fs::path path;
            fs::file_time_type used;
            uint64_t size;
        };
        std::vector<Entry> entries;
        uint64_t total = 0;
        std::error_code ec;
        for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator();
             it.increment(ec)) {
            std::error_code e2;
            if (!it->is_regular_file(e2)) continue;
            uint64_t size = it->file_size(e2);
            if (e2) continue;
            auto used = it->last_write_time(e2);
            entries.push_back({it->path(), used, size});
            total += size;
        }
        std::sort(entries.begin(), entries.end(),
                  [](const Entry& a, const Entry& b) { return a.used < b.used; });
        for (auto& e : entries) {
            if (total <= limit) break;
            if (e.path == keepMe) continue;
            std::error_code e2;
            // A file that could not be removed still counts, so the loop goes on to the next
            // oldest.
            if (fs::remove(e.path, e2)) total -= e.size;
        }
    }
};

// ---- The service ----

namespace {

std::string& pictureBaseSetting() {
#ifdef GP_PICTURE_BASE
    static std::string base = GP_PICTURE_BASE;
#else
    static std::string base;
#endif
    return base;
}

std::string lowerScheme(const std::string& url) {
    std::string s = url.substr(0, std::min<size_t>(url.size(), 8));
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool isHttp(const std::string& url) {
    std::string s = lowerScheme(url);
    return s.rfind("http://", 0) == 0 || s.rfind("https://", 0) == 0;
}

// The start value is a parameter so that cachePath() can hash one address twice with different
// results. Changing the steps or a start value renames the cache files, and existing copies would
// no longer be found.
uint64_t fnv1a(const std::string& s, uint64_t basis) {
    uint64_t h = basis;
    for (unsigned char c : s) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

// Fills from the last digit backwards, so small values keep their leading zeros: 0x2a ends in "2a"
// after fourteen zeros, and names have a fixed length.
std::string hex64(uint64_t v) {
    static const char* digits = "0123456789abcdef";
    std::string out(16, '0');
    for (int i = 15; i >= 0; --i, v >>= 4) out[static_cast<size_t>(i)] = digits[v & 15];
    return out;
}

// Counts an object as gone as soon as its destruction has begun, and a component also when it has
// no game object. Objects of other kinds count as present while the pointer is set.
bool objectGone(Object* o) {
    if (!o) return true;
    if (auto* g = dynamic_cast<GameObject*>(o)) return g->destroying();
    if (auto* c = dynamic_cast<Component*>(o))
        return !c->gameObject() || c->gameObject()->destroying();
    return false;
}

}  // namespace

// Trailing slashes go because pictureUrl() puts in its own: "pics//" is kept as "pics". An empty
// base switches pictureUrl() to local files.
void setPictureBase(std::string base) {
    while (!base.empty() && base.back() == '/') base.pop_back();
    pictureBaseSetting() = std::move(base);
}

const std::string& pictureBase() {
    return pictureBaseSetting();
}

// Made absolute because the result goes into a file address; if the current folder cannot be
// determined, the path is used as given.
std::string picturePath(const std::string& fileName) {
    std::string file = AppServices::current().assetFolder() + "/pictures/" + fileName;
    std::error_code ec;
    fs::path abs = fs::absolute(fs::path(file), ec);
    return (ec ? fs::path(file) : abs).lexically_normal().string();
}

std::string pictureUrl(const std::string& fileName) {
    const std::string& base = pictureBase();
    if (!base.empty()) return base + "/" + fileName;
    return "file://" + picturePath(fileName);
}

// No thread is started here; post() starts it with the first job.
ImageDownloads::ImageDownloads(Engine& engine)
    : engine_(engine), worker_(std::make_shared<Worker>()) {}

// The flag is set under the lock, or the worker could test it, miss the change and sleep through
// the signal. The join waits for a job in progress, after which the worker's data may go.
ImageDownloads::~ImageDownloads() {
    {
        std::lock_guard lock(worker_->mutex);
        worker_->stopping = true;
    }
    worker_->wake.notify_all();
    if (worker_->thread.joinable()) worker_->thread.join();
}

ImageDownloads& ImageDownloads::of(Engine& engine) {
    if (auto* s = engine.service<ImageDownloads>()) return *s;
    installDownloadServices(engine);
    return *engine.service<ImageDownloads>();
}

// post() copies the decoder into the job, so a change affects later jobs and not those already
// queued.
void ImageDownloads::setDecoder(std::shared_ptr<ImageDecoder> decoder) {
    decoder_ = std::move(decoder);
}

std::string ImageDownloads::cacheFolder() const {
    return AppServices::of(engine_).dataFolder() + "/picture-cache";
}

std::string ImageDownloads::cachePath(const std::string& url) const {
    // Two independent 64-bit hashes: a collision would show one address another's picture.
    return cacheFolder() + "/" + hex64(fnv1a(url, 14695981039346656037ull)) +
           hex64(fnv1a(url, 0x84222325cbf29ce4ull)) + ".pic";
}

// Leaves writeCache empty, so a picture read from disk is not written to the cache again.
ImageDownloads::Job ImageDownloads::readJob(uint64_t id, std::string path, bool fromCache) {
    Job job;
    job.id = id;
    job.readPath = std::move(path);
    job.fromCache = fromCache;
    return job;
}

// Returns an id even when the download fails at once. Notices are queued here and not delivered,
// so the caller has the id before a handler runs.
uint64_t ImageDownloads::start(const PictureDef& def) {
    auto owned = std::make_unique<Download>();
    Download& d = *owned;
    d.id = nextId_++;
    d.def = def;
    d.target = def.target;
    // Remembers that an owner was given: alive() can then tell an owner that has gone from one
    // that never was.
    if (def.owner) {
        d.owner = def.owner;
        d.hasOwner = true;
    }
    // The map holds a pointer, so the reference d stays valid when the map grows, also if a
    // handler starts further downloads.
    downloads_[d.id] = std::move(owned);
    order_.push_back(d.id);
    d.notices.push_back(notice(Notice::Started));

    if (!def.target) {
        fail(d, "no image to show the picture in");
        return d.id;
    }
    // Taken before the placeholder replaces the sprite, since post() may need the size at which
    // this picture was drawn.
    if (def.target->sprite) d.shownBefore = def.target->sprite->texture;
    if (def.loadingPlaceholder)
        def.target->sprite = Sprite::fromTexture(def.loadingPlaceholder, 100, "loading");

    const std::string& url = def.url;
    if (isHttp(url)) {
        std::error_code ec;
        // Only the existence of the copy is tested here. Whether it can be used shows on the
        // worker, and a miss brings the download back to fetch().
        if (def.cache && fs::is_regular_file(cachePath(url), ec)) {
            d.stage = Stage::Decoding;
            post(readJob(d.id, cachePath(url), true));
        } else {
            fetch(d);
        }
    } else if (auto path = AppServices::filePath(url)) {
        auto& app = AppServices::of(engine_);
        std::error_code ec;
        // The folder check comes before any look at the disk, so an address pointing elsewhere is
        // refused without revealing whether the file exists.
        if (!AppServices::isInside(*path, app.assetFolder()) &&
            !AppServices::isInside(*path, app.dataFolder())) {
            fail(d, "only files in the game's asset and data folders");
        } else if (fetchMissingFiles && AppServices::isInside(*path, app.assetFolder()) &&
                   !fs::exists(*path, ec)) {
            fetch(d);  // shipped beside the page, not in its file system
        } else {
            d.stage = Stage::Decoding;
            post(readJob(d.id, *path, false));
        }
    } else {
        fail(d, "unsupported address (only http, https and file): " + url);
    }
    return d.id;
}

// Reached from start() and again from applyResult() after a cache miss. The limits are taken from
// the service's settings at this moment.
void ImageDownloads::fetch(Download& d) {
    WebLimits limits;
    limits.connectTimeoutSeconds = connectTimeoutSeconds;
    limits.totalTimeoutSeconds = totalTimeoutSeconds;
    limits.maxBytes = maxBytes;
    limits.lowSpeedBytesPerSecond = lowSpeedBytesPerSecond;
    limits.lowSpeedSeconds = lowSpeedSeconds;
    uint64_t id = d.id;
    // The callbacks keep the id and look the download up each time, because it may have been
    // cancelled or swept before they run. One that is Done is treated as gone.
    auto find = [this, id]() -> Download* {
        auto it = downloads_.find(id);
        return it == downloads_.end() || it->second->stage == Stage::Done ? nullptr
                                                                          : it->second.get();
    };
    d.stage = Stage::Fetching;
    // Both callbacks run inside the app services' frame update, before this service's own.
    d.request = AppServices::of(engine_).request(
        d.def.url, limits,
        [find](uint64_t received, uint64_t total) {
            Download* dl = find();
            if (!dl || total == 0) return;
            // For 512 of 2048 bytes this gives 25. More bytes than announced are held at 100.
            int percent = static_cast<int>(std::min<uint64_t>(100, received * 100 / total));
            // Reports rising whole percents only, so many small pieces of data do not flood the
            // handler.
            if (percent <= dl->lastPercent) return;
            dl->lastPercent = percent;
            dl->notices.push_back(notice(Notice::Progress, percent));
        },
        [this, find](const WebResponse& resp) {
            Download* dl = find();
            if (!dl) return;
            // The request is over; left in place, a later fail() or cancel() would try to cancel
            // it.
            dl->request.reset();
            if (!resp.ok) {
                fail(*dl, resp.error.empty() ? "download failed" : resp.error);
                return;
            }
            dl->notices.push_back(notice(Notice::Downloaded));
            dl->stage = Stage::Decoding;
            Job job;
            job.id = dl->id;
            job.bytes = resp.body;
            if (dl->def.cache) job.writeCache = cachePath(dl->def.url);
            post(std::move(job));
        });
}

// Waits until the worker has nothing left, and returns false if the time runs out first. The
// results still have to be applied by frameUpdate().
bool ImageDownloads::settle(std::chrono::milliseconds limit) {
    if (!workerThread) {
        runQueuedJobs();
        return true;
    }
    std::unique_lock lock(worker_->mutex);
    return worker_->idle.wait_for(lock, limit, [w = worker_.get()] {
        return w->stopping || (w->jobs.empty() && w->released.empty() && !w->working);
    });
}

void ImageDownloads::settle(Engine&) {
    if (!workerThread) return;  // the jobs run inside the frame update
    std::unique_lock lock(worker_->mutex);
    worker_->idle.wait(lock, [w = worker_.get()] {
        return w->stopping || (w->jobs.empty() && w->released.empty() && !w->working);
    });
}

// Fills in what the worker needs and queues the job. The frame number noted here decides in
// lockstep when the result may be applied.
void ImageDownloads::post(Job job) {
    if (auto it = downloads_.find(job.id); it != downloads_.end()) {
        Download& d = *it->second;
        d.postedFrame = engine_.frameCount();
        // The picture is made for the size its image is drawn at: that of the picture it shows
        // now (a placeholder) or showed before. Without a thread of its own the drawer's own
        // copy costs the same, so none is made.
        if (workerThread && d.target) {
            std::pair<int, int> size{0, 0};
            if (d.target->sprite && d.target->sprite->texture)
                size = drawn::lastSize(*d.target->sprite->texture);
            // A placeholder that has not been drawn yet has no size, so the earlier picture is
            // asked, if it still lives.
            if (size.first <= 0)
                if (auto before = d.shownBefore.lock()) size = drawn::lastSize(*before);
            job.drawnWidth = size.first;
            job.drawnHeight = size.second;
        }
    }
    // Copied into the job so that the worker does not read the service's settings while the game
    // thread may change them.
    job.decoder = decoder_;
    job.maxBytes = maxBytes;
    job.maxSide = maxSide;
    job.cacheLimit = cacheLimitBytes;
    {
        std::lock_guard lock(worker_->mutex);
        worker_->jobs.push_back(std::move(job));
        if (workerThread && !worker_->thread.joinable())
            worker_->thread = std::thread([w = worker_.get()] { w->run(); });
    }
    worker_->wake.notify_one();
}

// Stands in for the worker when there is no thread. The lock is released before each job runs,
// because posting its result takes it again.
void ImageDownloads::runQueuedJobs() {
    if (workerThread) return;
    for (;;) {
        Job job;
        {
            std::lock_guard lock(worker_->mutex);
            if (worker_->jobs.empty()) return;
            job = std::move(worker_->jobs.front());
            worker_->jobs.pop_front();
        }
        worker_->work(job);
    }
}

// Ends a download from any stage. The stage becomes Done at once, but the queued notices keep it
// from being swept until flush() has dealt with them.
void ImageDownloads::fail(Download& d, const std::string& why) {
    Log::error("Picture " + d.def.url + ": " + why);
    if (d.request) {
        AppServices::of(engine_).cancel(d.request);
        d.request.reset();
    }
    if (d.def.errorPlaceholder && d.target)
        d.target->sprite = Sprite::fromTexture(d.def.errorPlaceholder, 100, "error");
    d.notices.push_back(notice(Notice::Error, 0, why));
    d.notices.push_back(notice(Notice::End));
    d.stage = Stage::Done;
}

// Handles one result; a download may get several, such as the notice that it is downloaded and
// then the picture. Results arriving after the end are dropped, though their warning is still
// logged.
void ImageDownloads::applyResult(Download& d, Result& r) {
    if (!r.warning.empty()) Log::error(r.warning);  // the worker thread may not log
    if (d.stage == Stage::Done) return;
    if (r.cacheMiss) {
        fetch(d);
        return;
    }
    if (r.downloaded) {
        d.notices.push_back(notice(Notice::Downloaded));
        return;
    }
    if (!r.texture) {
        fail(d, r.error);
        return;
    }
    if (!d.target) return;  // dropped at the next sweep
    Image& img = *d.target;
    // Names the sprite after the last part of the address, as "cat.png" for "pics/cat.png".
    // Without a slash the search gives npos, and adding 1 makes it 0, so the whole address is
    // used.
    std::string name = d.def.url.substr(d.def.url.find_last_of('/') + 1);
    drawn::keepCopy(r.texture, std::move(r.drawn));
    // Moved out and not copied, since release() hands over only a sprite with a single holder.
    std::shared_ptr<Sprite> before = std::move(img.sprite);
    img.sprite = Sprite::fromTexture(r.texture, 100, name);
    release(std::move(before));
    // Remembers the alpha to fade up to before it is set to 0. Loaded and End wait for the end of
    // the fade; without one they are queued right away.
    d.alpha = img.color.a;
    d.faded = 0;
    if (d.def.fadeIn > 0) {
        img.color.a = 0;
        d.stage = Stage::Fading;
    } else {
        d.notices.push_back(notice(Notice::Loaded));
        d.notices.push_back(notice(Notice::End));
        d.stage = Stage::Done;
    }
}

// Large means at least 2,097,152 pixels, such as 2048 by 1024. Anything not handed over is freed
// on return if this was its last holder.
void ImageDownloads::release(std::shared_ptr<Sprite> sprite) {
    // Only a large picture that nothing else holds is worth the hand-over.
    constexpr size_t kLargePixels = size_t{1} << 21;
    if (!sprite || sprite.use_count() != 1 || !sprite->texture ||
        sprite->texture.use_count() != 1 ||
        static_cast<size_t>(sprite->texture->width()) * sprite->texture->height() < kLargePixels)
        return;
    if (!workerThread || !worker_->thread.joinable()) return;
    {
        std::lock_guard lock(worker_->mutex);
        worker_->released.push_back(std::move(sprite));
    }
    worker_->wake.notify_one();
}

// The target must exist; an owner matters only if one was given. When either has gone,
// frameUpdate() cancels the download and no further notice is delivered.
bool ImageDownloads::alive(const Download& d) const {
    if (!d.target || objectGone(d.target.get())) return false;
    if (d.hasOwner && (!d.owner || objectGone(d.owner.get()))) return false;
    return true;
}

// Does nothing for an unknown id. The entry is only marked, not erased, because a handler may call
// this while flush() is still working on that very download.
void ImageDownloads::cancel(uint64_t id) {
    auto it = downloads_.find(id);
    if (it == downloads_.end()) return;
    Download& d = *it->second;
    if (d.request) {
        AppServices::of(engine_).cancel(d.request);
        d.request.reset();
    }
    d.notices.clear();
    d.stage = Stage::Done;  // swept at the next frame update
}

void ImageDownloads::flush(Download& d) {
    while (!d.notices.empty()) {
        // Asked again before every notice, since the handler just called may have destroyed the
        // target or owner.
        if (!alive(d)) {
            d.notices.clear();
            return;
        }
        // Taken off the queue before the handler runs, as a cancel() inside the handler empties
        // the queue.
        Notice n = std::move(d.notices.front());
        d.notices.pop_front();
        const PictureDef& def = d.def;
        switch (n.kind) {
            case Notice::Started:
                if (def.onStarted) def.onStarted();
                break;
            case Notice::Progress:
                if (def.onProgress) def.onProgress(n.percent);
                break;
            case Notice::Downloaded:
                if (def.onDownloaded) def.onDownloaded();
                break;
            case Notice::Loaded:
                if (def.onLoaded) def.onLoaded();
                break;
            case Notice::Error:
                if (def.onError) def.onError(n.error);
                break;
            case Notice::End:
                if (def.onEnd) def.onEnd();
                break;
        }
    }
}

// The order matters: jobs without a thread run first, so their results are applied in the same
// frame, and fading comes before the notices, so a finished fade is reported at once.
void ImageDownloads::frameUpdate(Engine& engine) {
    runQueuedJobs();
    std::vector<Result> results;
    {
        // Swapping keeps the lock short; the results are then applied without it, which matters
        // because fetch() and release() can lead back to the worker.
        std::lock_guard lock(worker_->mutex);
        results.swap(worker_->results);
    }
    if (engine.lockstep() && workerThread) {
        // However fast the worker was, what it was given in this frame lands in the next.
        results.insert(results.begin(), std::make_move_iterator(heldResults_.begin()),
                       std::make_move_iterator(heldResults_.end()));
        // Results held back earlier were put in front, so each download still sees its results in
        // the order they were posted.
        heldResults_.clear();
        // A result of a job posted in frame 7 is held during frame 7 and applied in frame 8. One
        // whose download has gone passes through and is ignored below.
        std::erase_if(results, [&](Result& r) {
            auto it = downloads_.find(r.id);
            if (it == downloads_.end() || it->second->postedFrame < engine.frameCount())
                return false;
            heldResults_.push_back(std::move(r));
            return true;
        });
    }
    for (auto& r : results) {
        auto it = downloads_.find(r.id);
        if (it != downloads_.end()) applyResult(*it->second, r);
    }
    float step = engine.unscaledDeltaTime();
    // A notice may start or cancel downloads: walk a copy of the order, look each one up.
    std::vector<uint64_t> ids = order_;
    for (uint64_t id : ids) {
        auto it = downloads_.find(id);
        if (it == downloads_.end()) continue;
        Download& d = *it->second;
        if (!alive(d)) {
            cancel(id);
            continue;
        }
        if (d.stage == Stage::Fading) {
            d.faded += step;
            // With a fade of 2 seconds and 0.5 passed, k is 0.25, so an alpha of 0.8 stands at
            // 0.2. applyResult() enters this stage only for a fade above 0, so the division holds.
            float k = std::clamp(d.faded / d.def.fadeIn, 0.f, 1.f);
            d.target->color.a = d.alpha * k;
            if (k >= 1) {
                d.notices.push_back(notice(Notice::Loaded));
                d.notices.push_back(notice(Notice::End));
                d.stage = Stage::Done;
            }
        }
        flush(d);
    }
    // Sweep what has ended (and what a notice cancelled).
    std::erase_if(order_, [&](uint64_t id) {
        auto it = downloads_.find(id);
        if (it == downloads_.end()) return true;
        Download& d = *it->second;
        // A download that ended during this walk may still have notices to deliver, for example
        // one started by a handler that failed at once; it stays for the next frame.
        if (d.stage != Stage::Done || !d.notices.empty()) return false;
        downloads_.erase(it);
        return true;
    });
}

// Reads and decodes on the calling thread and returns the texture or null. It has no id, notices
// or cache, and errors go to the log only.
std::shared_ptr<Texture> ImageDownloads::loadNow(const std::string& path) {
    auto bytes = AppServices::of(engine_).readFile(path);  // confined, and logs its refusals
    if (!bytes) return nullptr;
    if (bytes->size() > maxBytes) {
        Log::error("Picture " + path + ": larger than " + std::to_string(maxBytes) + " bytes");
        return nullptr;
    }
    Job job;
    job.bytes = std::move(*bytes);
    job.decoder = decoder_;
    job.maxSide = maxSide;
    std::string error;
    auto tex = Worker::decode(job, error);
    if (!tex) Log::error("Picture " + path + ": " + error);
    return tex;
}

uint64_t downloadPicture(const PictureDef& def) {
    return ImageDownloads::current().start(def);
}

// Does nothing if the service is already there, so of() and the game's own setup may both call it.
// The decoder is set before the service joins the frame updates.
void installDownloadServices(Engine& engine) {
    if (engine.service<ImageDownloads>()) return;
    auto* s = engine.setService(std::make_shared<ImageDownloads>(engine));
    s->setDecoder(makeSdlImageDecoder());
    engine.addFrameService(s);
}

}  // namespace gp
