// The SDL drawer's own rasterizer: untextured triangles straight into a picture of the view.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <cwchar>
#include <mutex>
#include <thread>

#include "app/draw_passes.h"
#include "platform/core/log.h"

namespace gp::app::drawing {

namespace {

struct Point {
    float x, y;
    SDL_Color c;
    SDL_FPoint uv;
};

// An edge from a down to b (a.y < b.y): where it crosses a row's centre line. Every triangle
// that shares the edge gets the same values from the same operands, so neighbours neither gap
// nor overlap.
struct Edge {
    float x0, y0, slope;
    Edge(const Point& a, const Point& b) : x0(a.x), y0(a.y), slope((b.x - a.x) / (b.y - a.y)) {}
    float at(float y) const { return x0 + (y - y0) * slope; }
};

// ceil(v - 0.5) within [lo, hi]: the first pixel whose centre is at or past v (lo for a value
// that is not a number). Twice a row for every face, so the bounds come first and the rounding
// up is a truncation and a compare, exact inside them.
int firstCentre(float v, int lo, int hi) {
    const float f = v - 0.5f;
    if (!(f > static_cast<float>(lo))) return lo;
    if (!(f < static_cast<float>(hi))) return hi;
    const int i = static_cast<int>(f);  // toward zero: the floor above zero, the ceiling below
    return i + static_cast<int>(static_cast<float>(i) < f);
}

// n pixels of one value. Long runs (a floor's rows, the background) go to the C library's
// wide-store fill: wchar_t is 32 bits here, and wmemset writes whole vector registers.
void fillSpan(uint32_t* at, int n, uint32_t value) {
    if constexpr (sizeof(wchar_t) == sizeof(uint32_t)) {
        if (n >= 32) {
            wchar_t w;
            std::memcpy(&w, &value, sizeof w);
            std::wmemset(reinterpret_cast<wchar_t*>(at), w, static_cast<size_t>(n));
            return;
        }
    }
    for (int i = 0; i < n; ++i) at[i] = value;
}

uint32_t blendOver(uint32_t dst, uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    const uint32_t ia = 255 - a;
    uint32_t dr = (dst >> 16) & 0xffu, dg = (dst >> 8) & 0xffu, db = dst & 0xffu;
    dr = (r * a + dr * ia + 127) / 255;
    dg = (g * a + dg * ia + 127) / 255;
    db = (b * a + db * ia + 127) / 255;
    return 0xff000000u | dr << 16 | dg << 8 | db;
}

}  // namespace

// Each round the asking thread publishes the round's number and its count of bands in one
// word, `claim`, and takes bands itself alongside the crew: a thread takes a band by counting
// the word down while it still holds that round, so each band is taken once, and a thread
// that wakes late finds the round taken up and touches nothing of it (nor of the next one:
// that starts only once every band is done). The round ends when `finished` counts every band;
// the asking thread waits for the bands only, not for threads that took none. A frame asks
// for a few rounds within a millisecond or two, and a sleeping thread can take longer than
// that to wake on a busy machine: between rounds the threads watch for a while before they
// sleep.
struct BandCrew::State {
    std::mutex m;
    std::condition_variable wake, done;
    std::atomic<uint64_t> claim{0};  // the round (high half) and the bands left to take
    std::atomic<int> finished{0};
    std::atomic<bool> quit{false};
    int sleepers = 0;  // under m
    int bands = 0;
    const std::function<void(int)>* job = nullptr;
    std::vector<std::thread> threads;
};

namespace {
constexpr long long kThreadedPixels = 1 << 20;
constexpr size_t kThreadedFaces = 4096;
constexpr auto kWatch = std::chrono::microseconds(500);
// Threads beside the drawing one. A few are enough for a phone-sized picture, and the machine
// is shared with the game's other work.
int helperThreads() {
#ifdef __EMSCRIPTEN__
    return 0;
#else
    const unsigned n = std::thread::hardware_concurrency();
    return n >= 2 ? static_cast<int>(std::min(n - 1, 3u)) : 0;
#endif
}
void pause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#else
    std::this_thread::yield();
#endif
}
// Watches `ready` for a while; true as soon as it holds.
template <class Ready>
bool watch(Ready ready) {
    const auto until = std::chrono::steady_clock::now() + kWatch;
    for (int i = 0;; ++i) {
        if (ready()) return true;
        pause();
        if (i % 64 == 63 && std::chrono::steady_clock::now() > until) return false;
    }
}
}  // namespace

BandCrew::BandCrew() = default;

BandCrew::~BandCrew() {
    if (!s_) return;
    {
        std::lock_guard lock(s_->m);
        s_->quit = true;
    }
    s_->wake.notify_all();
    for (std::thread& t : s_->threads) t.join();
}

bool BandCrew::threaded() const {
    return s_ && !s_->threads.empty();
}

void BandCrew::take(uint64_t round) {
    State& c = *s_;
    uint64_t word = c.claim.load(std::memory_order_acquire);
    while (word >> 32 == round && (word & 0xffffffffu) > 0) {
        if (!c.claim.compare_exchange_weak(word, word - 1, std::memory_order_acq_rel)) continue;
        // The round cannot end before this band is done: its job and count are still its own.
        const int band = c.bands - static_cast<int>(word & 0xffffffffu);
        (*c.job)(band);
        if (c.finished.fetch_add(1, std::memory_order_acq_rel) + 1 == c.bands) {
            std::lock_guard lock(c.m);
            c.done.notify_all();
        }
        word = c.claim.load(std::memory_order_acquire);
    }
}

void BandCrew::work() {
    State& c = *s_;
    uint64_t seen = 0;
    for (;;) {
        auto fresh = [&] {
            return c.quit.load(std::memory_order_acquire) ||
                   c.claim.load(std::memory_order_acquire) >> 32 != seen;
        };
        if (!watch(fresh)) {
            std::unique_lock lock(c.m);
            ++c.sleepers;
            c.wake.wait(lock, fresh);
            --c.sleepers;
        }
        if (c.quit.load(std::memory_order_acquire)) return;
        seen = c.claim.load(std::memory_order_acquire) >> 32;
        take(seen);
    }
}

void BandCrew::run(int bands, const std::function<void(int)>& job) {
    if (!s_) {
        s_ = std::make_unique<State>();
        const int n = helperThreads();
        for (int k = 0; k < n; ++k) s_->threads.emplace_back([this] { work(); });
    }
    State& c = *s_;
    if (c.threads.empty() || bands <= 1) {
        for (int b = 0; b < bands; ++b) job(b);
        return;
    }
    // Every band of the last round is done, so no thread reads these until the word below.
    c.bands = bands;
    c.job = &job;
    c.finished.store(0, std::memory_order_relaxed);
    const uint64_t round = (c.claim.load(std::memory_order_relaxed) >> 32) + 1;
    c.claim.store(round << 32 | static_cast<uint32_t>(bands), std::memory_order_release);
    {
        // Under the lock: a thread that has just found no round is not yet asleep otherwise.
        std::lock_guard lock(c.m);
        if (c.sleepers > 0) c.wake.notify_all();
    }
    take(round);
    auto finished = [&] { return c.finished.load(std::memory_order_acquire) == bands; };
    if (watch(finished)) return;
    std::unique_lock lock(c.m);
    c.done.wait(lock, finished);
}

SoftwareLayer::SoftwareLayer(Painter& painter) : p_(painter), r_(painter.r) {}

SoftwareLayer::~SoftwareLayer() {
    if (tex_) SDL_DestroyTexture(tex_);
}

bool SoftwareLayer::begin(int w, int h, vec2 origin, SDL_Color bg) {
    pixels_ = nullptr;
    direct_ = false;
    if (w <= 0 || h <= 0 || failed_) return false;
    const int ox = static_cast<int>(origin.x), oy = static_cast<int>(origin.y);
    int stride = 0;
    if (p_.target && ox >= 0 && oy >= 0 && ox + w <= p_.target->w && oy + h <= p_.target->h) {
        if (uint32_t* px = p_.targetPixels(stride)) {
            // Straight into the output: no picture of its own, no copy.
            pixels_ = px + static_cast<size_t>(oy) * stride + ox;
            direct_ = true;
        }
    }
    if (!pixels_) {
        // The output's own format makes the final copy a plain row copy.
        Uint32 format = SDL_PIXELFORMAT_ARGB8888;
        if (SDL_Window* win = SDL_RenderGetWindow(r_)) {
            Uint32 own = SDL_GetWindowPixelFormat(win);
            if (own == SDL_PIXELFORMAT_RGB888) format = own;
        }
        if (tex_ && (w != texW_ || h != texH_ || format != format_)) {
            SDL_DestroyTexture(tex_);
            tex_ = nullptr;
        }
        if (!tex_) {
            tex_ = SDL_CreateTexture(r_, format, SDL_TEXTUREACCESS_STREAMING, w, h);
            if (!tex_) {
                Log::error(std::string("cannot make the world picture: ") + SDL_GetError());
                failed_ = true;
                return false;
            }
            SDL_SetTextureBlendMode(tex_, SDL_BLENDMODE_NONE);
            texW_ = w, texH_ = h, format_ = format;
        }
        void* px = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(tex_, nullptr, &px, &pitch) != 0 || !px) return false;
        pixels_ = static_cast<uint32_t*>(px);
        stride = pitch / 4;
    }
    w_ = w, h_ = h;
    stride_ = stride;
    origin_ = origin;
    const uint32_t fill =
        0xff000000u | static_cast<uint32_t>(bg.r) << 16 | static_cast<uint32_t>(bg.g) << 8 | bg.b;
    fill_ = fill;
    chunkCount_ = 0;
    queued_ = 0;
    gather_ = nullptr;
    return true;
}

bool SoftwareLayer::bandsOf(const SDL_Vertex* corners, int& b0, int& b1) const {
    // The rows from the top corner's down to the bottom one's, as draw() finds them (a corner
    // that is not a number reaches none).
    float ys[3] = {corners[0].position.y - origin_.y, corners[1].position.y - origin_.y,
                   corners[2].position.y - origin_.y};
    if (ys[1] < ys[0]) std::swap(ys[1], ys[0]);
    if (ys[2] < ys[1]) std::swap(ys[2], ys[1]);
    if (ys[1] < ys[0]) std::swap(ys[1], ys[0]);
    if (!(ys[2] > 0 && ys[0] < h_)) return false;
    const int y0 = firstCentre(ys[0], 0, h_), y1 = firstCentre(ys[2], 0, h_);
    if (y1 <= y0) return false;
    b0 = y0 / kBandRows, b1 = (y1 - 1) / kBandRows;
    return true;
}

void SoftwareLayer::addKeyed(std::function<void(int, std::vector<Keyed>&)> gather) {
    if (!pixels_) return;
    gather_ = std::move(gather);
    keyed_.resize(static_cast<size_t>(bandCount()));
    queued_ += kThreadedFaces;  // as many as make drawing them side by side worth it
}

void SoftwareLayer::fillChunk(Chunk& chunk, size_t from, size_t to,
                              const std::function<Run(size_t)>& run) {
    const int bands = (h_ + kBandRows - 1) / kBandRows;
    chunk.queue.clear();
    chunk.bins.resize(static_cast<size_t>(bands));
    for (auto& b : chunk.bins) b.clear();
    for (size_t i = from; i < to; ++i) {
        const Run r = run(i);
        for (uint32_t k = 0; k + 2 < r.count; k += 3) {
            const SDL_Vertex* a = r.corners + k;
            int b0 = 0, b1 = 0;
            if (!bandsOf(a, b0, b1)) continue;
            const auto place = static_cast<uint32_t>(chunk.queue.size());
            chunk.queue.push_back({a, r.picture});
            for (int band = b0; band <= b1; ++band)
                chunk.bins[static_cast<size_t>(band)].push_back(place);
        }
    }
}

void SoftwareLayer::add(size_t n, const std::function<Run(size_t)>& run) {
    if (!pixels_ || n == 0) return;
    // Stretches of about a thousand runs, a few for each thread.
    constexpr size_t kRunsPerChunk = 1024, kMaxChunks = 16;
    const size_t count = std::clamp<size_t>(n / kRunsPerChunk, 1, kMaxChunks);
    if (chunks_.size() < chunkCount_ + count) chunks_.resize(chunkCount_ + count);
    const size_t base = chunkCount_;
    const std::function<void(int)> job = [&](int c) {
        const auto k = static_cast<size_t>(c);
        fillChunk(chunks_[base + k], n * k / count, n * (k + 1) / count, run);
    };
    if (count == 1) {
        job(0);
    } else {
        p_.crew.run(static_cast<int>(count), job);
    }
    chunkCount_ += count;
    for (size_t c = base; c < chunkCount_; ++c) queued_ += chunks_[c].queue.size();
}

void SoftwareLayer::draw(const Queued& q, int rowLo, int rowHi) {
    const SDL_Vertex &va = q.corners[0], &vb = q.corners[1], &vc = q.corners[2];
    const Texture* picture = q.picture;
    if (picture && (picture->width() <= 0 || picture->height() <= 0)) picture = nullptr;
    Point top{va.position.x - origin_.x, va.position.y - origin_.y, va.color, va.tex_coord};
    Point mid{vb.position.x - origin_.x, vb.position.y - origin_.y, vb.color, vb.tex_coord};
    Point bottom{vc.position.x - origin_.x, vc.position.y - origin_.y, vc.color, vc.tex_coord};
    if (mid.y < top.y) std::swap(mid, top);
    if (bottom.y < mid.y) std::swap(bottom, mid);
    if (mid.y < top.y) std::swap(mid, top);
    // Off the picture (or not a number: every comparison fails).
    if (!(bottom.y > 0 && top.y < h_)) return;
    const float xMin = std::min({top.x, mid.x, bottom.x}),
                xMax = std::max({top.x, mid.x, bottom.x});
    if (!(xMax > 0 && xMin < w_)) return;
    // Pixels whose centre is inside: rows from the top edge down to (not on) the bottom one,
    // columns from the left edge up to (not on) the right one.
    const int y0 = std::max(firstCentre(top.y, 0, h_), rowLo),
              y1 = std::min(firstCentre(bottom.y, 0, h_), rowHi);
    if (y1 <= y0) return;  // between two rows' centres: no pixel
    // Twice the signed area; nothing to draw when it is (about) zero.
    const float area = (mid.x - top.x) * (bottom.y - top.y) - (bottom.x - top.x) * (mid.y - top.y);
    if (!(std::fabs(area) > 1e-6f)) return;

    auto same = [](SDL_Color a, SDL_Color b) {
        return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
    };
    const bool uniform = same(top.c, mid.c) && same(top.c, bottom.c);
    if (uniform && top.c.a == 0) return;
    if (!(std::isfinite(top.uv.x) && std::isfinite(top.uv.y) && std::isfinite(mid.uv.x) &&
          std::isfinite(mid.uv.y) && std::isfinite(bottom.uv.x) && std::isfinite(bottom.uv.y)))
        picture = nullptr;
    const bool opaque = top.c.a == 255 && mid.c.a == 255 && bottom.c.a == 255;
    // A colour that changes across the triangle, as a plane:
    // c(x, y) = c(top) + dcdx * (x - top.x) + dcdy * (y - top.y).
    float c0[4] = {0, 0, 0, 0}, dcdx[4] = {0, 0, 0, 0}, dcdy[4] = {0, 0, 0, 0};
    if (!uniform) {
        const SDL_Color* cs[3] = {&top.c, &mid.c, &bottom.c};
        for (int k = 0; k < 4; ++k) {
            auto at = [&](int v) {
                const SDL_Color& c = *cs[v];
                return static_cast<float>(k == 0 ? c.r : k == 1 ? c.g : k == 2 ? c.b : c.a);
            };
            c0[k] = at(0);
            const float e1 = at(1) - c0[k], e2 = at(2) - c0[k];
            dcdx[k] = (e1 * (bottom.y - top.y) - e2 * (mid.y - top.y)) / area;
            dcdy[k] = (e2 * (mid.x - top.x) - e1 * (bottom.x - top.x)) / area;
        }
    }
    // The picture's coordinates the same way, in texels.
    float uv0[2] = {0, 0}, duvdx[2] = {0, 0}, duvdy[2] = {0, 0};
    if (picture) {
        const float size[2] = {static_cast<float>(picture->width()),
                               static_cast<float>(picture->height())};
        const float t[3][2] = {
            {top.uv.x, top.uv.y}, {mid.uv.x, mid.uv.y}, {bottom.uv.x, bottom.uv.y}};
        for (int k = 0; k < 2; ++k) {
            uv0[k] = t[0][k] * size[k];
            const float e1 = (t[1][k] - t[0][k]) * size[k], e2 = (t[2][k] - t[0][k]) * size[k];
            duvdx[k] = (e1 * (bottom.y - top.y) - e2 * (mid.y - top.y)) / area;
            duvdy[k] = (e2 * (mid.x - top.x) - e1 * (bottom.x - top.x)) / area;
        }
    }
    const uint32_t ur = top.c.r, ug = top.c.g, ub = top.c.b, ua = top.c.a;
    const uint32_t solid = 0xff000000u | ur << 16 | ug << 8 | ub;

    // Which side the long edge (top to bottom) is on.
    const bool longLeft = area > 0;
    const Edge longEdge(top, bottom);
    // The short edges, only where a row crosses them (a flat one has no slope).
    const Edge upper = mid.y > top.y ? Edge(top, mid) : longEdge;
    const Edge lower = bottom.y > mid.y ? Edge(mid, bottom) : longEdge;
    // Rows whose centre is above the middle corner take the upper short edge, the rest the
    // lower one: the first row of the lower part, from the rounding and then the exact test.
    int ySplit = firstCentre(mid.y, y0, y1);
    while (ySplit > y0 && !(ySplit - 1 + 0.5f < mid.y)) --ySplit;
    while (ySplit < y1 && ySplit + 0.5f < mid.y) ++ySplit;
    // Every row's span [x0, x1) from its two edges, handed to `span`; one loop for each kind
    // of span, so that the choice of kind is made once for the triangle.
    auto rows = [&](auto&& span) {
        auto part = [&](int from, int to, const Edge& shortEdge) {
            const Edge& left = longLeft ? longEdge : shortEdge;
            const Edge& right = longLeft ? shortEdge : longEdge;
            for (int y = from; y < to; ++y) {
                const float yc = y + 0.5f;
                const int x0 = firstCentre(left.at(yc), 0, w_);
                const int x1 = firstCentre(right.at(yc), 0, w_);
                if (x1 > x0) span(pixels_ + static_cast<size_t>(y) * stride_, x0, x1, yc);
            }
        };
        part(y0, ySplit, upper);
        part(ySplit, y1, lower);
    };
    if (picture) {
        // Nearest texel at each pixel's centre, tinted by the corners' colour (taken as
        // uniform: sprites have one) and blended over, as SDL draws a textured triangle.
        const auto& texels = picture->pixels();
        const int tw = picture->width(), th = picture->height();
        rows([&](uint32_t* row, int x0, int x1, float yc) {
            const float fx = x0 + 0.5f - top.x, fy = yc - top.y;
            float u = uv0[0] + duvdx[0] * fx + duvdy[0] * fy;
            float v = uv0[1] + duvdx[1] * fx + duvdy[1] * fy;
            for (int x = x0; x < x1; ++x, u += duvdx[0], v += duvdx[1]) {
                const int tx = std::clamp(static_cast<int>(u), 0, tw - 1);
                const int ty = std::clamp(static_cast<int>(v), 0, th - 1);
                const uint32_t t = texels[static_cast<size_t>(ty) * tw + tx];  // 0xAABBGGRR
                const uint32_t a = (t >> 24) * ua / 255;
                if (a == 0) continue;
                const uint32_t r = (t & 0xffu) * ur / 255, g = ((t >> 8) & 0xffu) * ug / 255,
                               b = ((t >> 16) & 0xffu) * ub / 255;
                row[x] =
                    a == 255 ? 0xff000000u | r << 16 | g << 8 | b : blendOver(row[x], r, g, b, a);
            }
        });
    } else if (uniform && opaque) {
        rows([&](uint32_t* row, int x0, int x1, float) { fillSpan(row + x0, x1 - x0, solid); });
    } else if (uniform) {
        rows([&](uint32_t* row, int x0, int x1, float) {
            for (int x = x0; x < x1; ++x) row[x] = blendOver(row[x], ur, ug, ub, ua);
        });
    } else {
        rows([&](uint32_t* row, int x0, int x1, float yc) {
            float c[4];
            const float fx = x0 + 0.5f - top.x, fy = yc - top.y;
            for (int k = 0; k < 4; ++k) c[k] = c0[k] + dcdx[k] * fx + dcdy[k] * fy;
            auto ch = [&](int k) {
                // Clamped to [0, 255]: + 0.5 and truncation rounds to nearest.
                // NOLINTNEXTLINE(bugprone-incorrect-roundings)
                return static_cast<uint32_t>(std::clamp(c[k], 0.f, 255.f) + 0.5f);
            };
            for (int x = x0; x < x1; ++x) {
                row[x] = opaque ? 0xff000000u | ch(0) << 16 | ch(1) << 8 | ch(2)
                                : blendOver(row[x], ch(0), ch(1), ch(2), ch(3));
                for (int k = 0; k < 4; ++k) c[k] += dcdx[k];
            }
        });
    }
}

void SoftwareLayer::band(int index) {
    const int lo = index * kBandRows, hi = std::min(h_, lo + kBandRows);
    if (stride_ == w_) {
        fillSpan(pixels_ + static_cast<size_t>(lo) * stride_, w_ * (hi - lo), fill_);
    } else {
        for (int y = lo; y < hi; ++y)
            fillSpan(pixels_ + static_cast<size_t>(y) * stride_, w_, fill_);
    }
    for (size_t c = 0; c < chunkCount_; ++c) {
        const Chunk& chunk = chunks_[c];
        for (uint32_t i : chunk.bins[static_cast<size_t>(index)]) draw(chunk.queue[i], lo, hi);
    }
    if (gather_) {
        std::vector<Keyed>& keyed = keyed_[static_cast<size_t>(index)];
        keyed.clear();
        gather_(index, keyed);
        std::stable_sort(keyed.begin(), keyed.end(),
                         [](const Keyed& a, const Keyed& b) { return a.key < b.key; });
        for (const Keyed& k : keyed) draw({k.corners, k.picture}, lo, hi);
    }
}

void SoftwareLayer::rasterize() {
    const int bands = (h_ + kBandRows - 1) / kBandRows;
    // Waking the threads costs about as much as they save on a small picture of few faces.
    if (static_cast<long long>(w_) * h_ < kThreadedPixels && queued_ < kThreadedFaces) {
        for (int b = 0; b < bands; ++b) band(b);
        return;
    }
    p_.crew.run(bands, [this](int b) { band(b); });
}

void SoftwareLayer::finish() {
    if (!pixels_) return;
    rasterize();
    pixels_ = nullptr;
    gather_ = nullptr;
    if (direct_) return;
    SDL_UnlockTexture(tex_);
    SDL_Rect dst{static_cast<int>(origin_.x), static_cast<int>(origin_.y), w_, h_};
    SDL_RenderCopy(r_, tex_, nullptr, &dst);
}

}  // namespace gp::app::drawing
