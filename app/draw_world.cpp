// The SDL drawer's world pass: what the main camera sees, sorted by order and depth.
#include <algorithm>
#include <cmath>
#include <functional>

#include "app/draw_passes.h"
#include "platform/core/camera.h"

namespace gp::app::drawing {

struct WorldPass::View {
    mat4 view, viewProj;
    vec2 screen;
    const Camera* cam;
    vec3 camPos, camForward;
    // Logical screen point and view depth of a world point; false when behind the near plane.
    bool project(vec3 p, vec2& out, float& depth) const {
        vec4 v = view * vec4(p, 1);
        depth = v.z;
        vec4 c = viewProj * vec4(p, 1);
        if (!cam->orthographic && v.z < cam->nearClip) return false;
        float w = std::fabs(c.w) < 1e-9f ? 1e-9f : c.w;
        out = {(c.x / w * 0.5f + 0.5f) * screen.x, (c.y / w * 0.5f + 0.5f) * screen.y};
        return true;
    }
    float pixelsPerUnit(float depth) const {
        float wpp = cam->worldPerPixel(std::max(depth, cam->nearClip));
        return wpp > 0 ? 1.f / wpp : 0.f;
    }
};

namespace {
// The sort key of a view depth: -llround(depth * 1e4), farther first. A float times 1e4 has at
// most 34 significant bits, so below 2^50 adding a half is exact and truncation rounds the way
// llround does (half away from zero); that is done inline, as a 3D scene asks for thousands of
// keys a frame and llround is a library call.
long long depthKey(float depth) {
    const double x = static_cast<double>(depth) * 1e4;
    if (!(std::fabs(x) < 0x1p50)) return -std::llround(x);
    return -static_cast<long long>(x + std::copysign(0.5, x));
}
}  // namespace

void WorldPass::pushItem(int order, float depth, SDL_Texture* tex, size_t first) {
    if (pool_.size() == first) return;
    Item it{depthKey(depth), tex};
    it.first = static_cast<uint32_t>(first);
    it.count = static_cast<uint32_t>(pool_.size() - first);
    it.order = order;
    items_.push_back(it);
}

void WorldPass::sprite(const View& v, SpriteRenderer* sr) {
    Transform& t = sr->transform();
    vec2 size = sr->drawnSize();
    vec2 pivot = sr->sprite ? sr->sprite->pivot : vec2(0.5f);
    mat4 m = t.localToWorldMatrix();
    vec2 lo = -pivot * size, hi = (vec2(1) - pivot) * size;
    vec3 corners[4] = {{lo.x, lo.y, 0}, {hi.x, lo.y, 0}, {hi.x, hi.y, 0}, {lo.x, hi.y, 0}};
    float u0 = sr->flipX ? 1.f : 0.f, u1 = 1.f - u0;
    float vb = sr->flipY ? 0.f : 1.f, vt = 1.f - vb;  // texture rows run top down
    vec2 uvs[4] = {{u0, vb}, {u1, vb}, {u1, vt}, {u0, vt}};
    vec2 s[4];
    float depth = 0, d;
    for (int i = 0; i < 4; ++i) {
        if (!v.project(vec3(m * vec4(corners[i], 1)), s[i], d)) return;
        depth += d * 0.25f;
    }
    SDL_Color c = sdlColor(sr->color);
    if (c.a == 0) return;
    SDL_Texture* tex =
        sr->sprite && sr->sprite->texture ? p_.upload(sr->sprite->texture) : p_.whiteTexture();
    if (p_.softwareCopies && Painter::copyable(s)) {
        // SDL's software triangles cost several times a blit; an upright or quarter-turned
        // sprite is the same picture as a copy.
        Item it{depthKey(depth), tex};
        it.order = sr->sortingOrder;
        it.copy = static_cast<int>(copies_.size());
        if (sr->sprite) it.source = &sr->sprite->texture;
        Copy& cp = copies_.emplace_back();
        p_.copyPlacement(s, cp.dst, cp.angle);
        cp.flip = static_cast<SDL_RendererFlip>((sr->flipX ? SDL_FLIP_HORIZONTAL : 0) |
                                                (sr->flipY ? SDL_FLIP_VERTICAL : 0));
        cp.color = c;
        items_.push_back(it);
        return;
    }
    size_t first = pool_.size();
    for (int i : {0, 1, 2, 0, 2, 3}) pool_.push_back(p_.vert(s[i], c, uvs[i]));
    pushItem(sr->sortingOrder, depth, tex, first);
    if (sr->sprite && !items_.empty() && items_.back().first == first)
        items_.back().source = &sr->sprite->texture;
}

// A strip through screen points with per-point half widths (pixels) and colours.
void WorldPass::strip(const std::vector<vec2>& pts, const std::vector<float>& half,
                      const std::vector<Color>& cols, bool loop) {
    size_t n = pts.size();
    if (n < 2) return;
    auto dir = [&](size_t a, size_t b) {
        vec2 d = pts[b] - pts[a];
        float l = glm::length(d);
        return l > 1e-6f ? d / l : vec2(0);
    };
    std::vector<vec2> left(n), right(n);
    for (size_t i = 0; i < n; ++i) {
        vec2 dPrev = i > 0 ? dir(i - 1, i) : (loop ? dir(n - 1, 0) : vec2(0));
        vec2 dNext = i + 1 < n ? dir(i, i + 1) : (loop ? dir(n - 1, 0) : vec2(0));
        vec2 d = dPrev + dNext;
        if (glm::length(d) < 1e-6f) d = glm::length(dNext) > 0 ? dNext : dPrev;
        if (glm::length(d) < 1e-6f) d = {1, 0};
        d = glm::normalize(d);
        vec2 normal(-d.y, d.x);
        // Mitre: keep the strip's width across corners, but cap it on sharp turns.
        vec2 ref = glm::length(dNext) > 0 ? dNext : dPrev;
        float cosHalf =
            glm::length(ref) > 0 ? std::fabs(glm::dot(normal, vec2(-ref.y, ref.x))) : 1.f;
        float k = 1.f / std::max(cosHalf, 0.5f);
        left[i] = pts[i] + normal * half[i] * k;
        right[i] = pts[i] - normal * half[i] * k;
    }
    size_t segs = loop ? n : n - 1;
    for (size_t i = 0; i < segs; ++i) {
        size_t j = (i + 1) % n;
        SDL_Color ci = sdlColor(cols[i]), cj = sdlColor(cols[j]);
        SDL_Vertex a = p_.vert(left[i], ci), b = p_.vert(right[i], ci), c = p_.vert(right[j], cj),
                   d = p_.vert(left[j], cj);
        pool_.insert(pool_.end(), {a, b, c, a, c, d});
    }
}

void WorldPass::line(const View& v, LineRenderer* lr) {
    auto world = lr->worldPoints();
    size_t n = world.size();
    if (n < 2) return;
    Color tint =
        lr->material && lr->material->hasColor("_Color") ? lr->material->color() : Color::white();
    std::vector<vec2> pts;
    std::vector<float> half;
    std::vector<Color> cols;
    float depth = 0;
    for (size_t i = 0; i < n; ++i) {
        vec2 s;
        float d;
        if (!v.project(world[i], s, d)) continue;
        float t = n > 1 ? static_cast<float>(i) / (n - 1) : 0.f;
        pts.push_back(s);
        half.push_back(0.5f * maths::lerp(lr->startWidth, lr->endWidth, t) * v.pixelsPerUnit(d));
        cols.push_back(mul(Color::lerp(lr->startColor, lr->endColor, t), tint));
        depth += d / n;
    }
    size_t first = pool_.size();
    strip(pts, half, cols, lr->loop);
    pushItem(lr->sortingOrder, depth, p_.whiteTexture(), first);
}

void WorldPass::trail(const View& v, TrailRenderer* tr) {
    const auto& points = tr->trail();
    size_t n = points.size();
    if (n < 2) return;
    std::vector<vec2> pts;
    std::vector<float> half;
    std::vector<Color> cols;
    float depth = 0;
    for (size_t i = 0; i < n; ++i) {
        vec2 s;
        float d;
        if (!v.project(points[i].position, s, d)) continue;
        float t = 1.f - static_cast<float>(i) / (n - 1);  // 0 at the head (newest point)
        pts.push_back(s);
        half.push_back(0.5f * maths::lerp(tr->startWidth, tr->endWidth, t) * v.pixelsPerUnit(d));
        cols.push_back(Color::lerp(tr->startColor, tr->endColor, t));
        depth += d / n;
    }
    size_t first = pool_.size();
    strip(pts, half, cols, false);
    pushItem(tr->sortingOrder, depth, p_.whiteTexture(), first);
}

namespace {
// The packed sort key of an item: its order, its depth key and its place, each offset to be
// positive; false when they do not fit.
constexpr long long kOrderBias = 1 << 11, kDepthBias = 1LL << 31;
constexpr size_t kPlaces = size_t(1) << 20;
bool packKey(int order, long long depthKey, size_t place, uint64_t& key) {
    if (order < -kOrderBias || order >= kOrderBias || depthKey < -kDepthBias ||
        depthKey >= kDepthBias || place >= kPlaces)
        return false;
    key = static_cast<uint64_t>(order + kOrderBias) << 52 |
          static_cast<uint64_t>(depthKey + kDepthBias) << 20 | place;
    return true;
}
}  // namespace

void WorldPass::mesh(const View& v, MeshJob& job, MeshScratch& scratch, bool bin) {
    job.items.clear();
    job.made = 0;
    job.keyed = true;
    if (bin) {
        job.bins.resize(static_cast<size_t>(layer_.bandCount()));
        for (auto& b : job.bins) b.clear();
    }
    const Mesh& m = *job.filter->mesh;
    size_t nv = m.vertices.size();
    if (nv == 0 || m.triangles.size() < 3) return;
    const mat4& world = job.world;
    const mat4 toView = v.view * world, toClip = v.viewProj * world;
    // Each corner once: its world point (for the faces' normals), depth and output pixel.
    auto& wp = scratch.world;
    auto& dp = scratch.depth;
    auto& op = scratch.output;
    auto& ok = scratch.visible;
    wp.resize(nv), dp.resize(nv), op.resize(nv), ok.resize(nv);
    for (size_t i = 0; i < nv; ++i) {
        const vec4 p(m.vertices[i], 1);
        wp[i] = vec3(world * p);
        const vec4 e = toView * p, c = toClip * p;
        dp[i] = e.z;
        ok[i] = v.cam->orthographic || e.z >= v.cam->nearClip;
        const float w = std::fabs(c.w) < 1e-9f ? 1e-9f : c.w;
        op[i] = p_.lb.toOutput(
            {(c.x / w * 0.5f + 0.5f) * v.screen.x, (c.y / w * 0.5f + 0.5f) * v.screen.y});
    }
    const Color base = job.base, glow = job.glow;
    // One light from above, to the left and in front of the scene.
    const vec3 toLight = glm::normalize(vec3(-0.35f, 0.8f, -0.5f));
    SDL_Vertex* out = pool_.data() + job.poolAt;
    uint32_t at = static_cast<uint32_t>(job.poolAt);
    for (size_t k = 0; k + 2 < m.triangles.size(); k += 3) {
        int ia = m.triangles[k], ib = m.triangles[k + 1], ic = m.triangles[k + 2];
        if (ia < 0 || ib < 0 || ic < 0 || static_cast<size_t>(std::max({ia, ib, ic})) >= nv)
            continue;
        if (!ok[ia] || !ok[ib] || !ok[ic]) continue;
        vec3 nrm = glm::cross(wp[ib] - wp[ia], wp[ic] - wp[ia]);
        float len = glm::length(nrm);
        if (!(len >= 1e-12f)) continue;  // no area, or corners that are not numbers
        nrm /= len;
        vec3 centre = (wp[ia] + wp[ib] + wp[ic]) / 3.f;
        vec3 toEye = v.cam->orthographic ? -v.camForward : v.camPos - centre;
        if (glm::dot(nrm, toEye) <= 0) continue;  // facing away
        float light = 0.38f + 0.62f * std::max(0.f, glm::dot(nrm, toLight));
        Color c{std::min(1.f, base.r * light + glow.r), std::min(1.f, base.g * light + glow.g),
                std::min(1.f, base.b * light + glow.b), base.a};
        SDL_Color sc = sdlColor(c);
        const SDL_Vertex* corners = out;
        for (int i : {ia, ib, ic}) *out++ = SDL_Vertex{{op[i].x, op[i].y}, sc, {0, 0}};
        Item it{depthKey((dp[ia] + dp[ib] + dp[ic]) / 3.f), white_};
        it.first = at;
        it.count = 3;
        at += 3;
        const size_t place = job.made++;
        if (!bin) {
            job.items.push_back(it);
            continue;
        }
        uint64_t key = 0;
        int b0 = 0, b1 = 0;
        if (!packKey(0, it.depthKey, place, key)) {
            job.keyed = false;
        } else if (job.keyed && layer_.bandsOf(corners, b0, b1)) {
            for (int b = b0; b <= b1; ++b)
                job.bins[static_cast<size_t>(b)].push_back({key, corners, nullptr});
        }
    }
}

void WorldPass::meshes(const View& v, bool bin) {
    if (jobCount_ == 0) return;
    // Room in the pool for every face of every mesh.
    size_t faces = 0;
    for (size_t j = 0; j < jobCount_; ++j) {
        jobs_[j].poolAt = pool_.size() + 3 * faces;
        faces += jobs_[j].filter->mesh->triangles.size() / 3;
    }
    pool_.resize(pool_.size() + 3 * faces);
    // Groups of meshes of about the same number of faces, one group a band.
    constexpr size_t kFacesPerBand = 2048, kThreadedFaces = 4096;
    std::vector<size_t> starts{0};
    size_t inBand = 0;
    for (size_t j = 0; j < jobCount_; ++j) {
        inBand += jobs_[j].filter->mesh->triangles.size() / 3;
        if (inBand >= kFacesPerBand && j + 1 < jobCount_) {
            starts.push_back(j + 1);
            inBand = 0;
        }
    }
    starts.push_back(jobCount_);
    const int bands = static_cast<int>(starts.size() - 1);
    if (meshScratch_.size() < starts.size()) meshScratch_.resize(starts.size());
    const std::function<void(int)> band = [&](int b) {
        for (size_t j = starts[static_cast<size_t>(b)]; j < starts[static_cast<size_t>(b) + 1]; ++j)
            mesh(v, jobs_[j], meshScratch_[static_cast<size_t>(b)], bin);
    };
    if (faces >= kThreadedFaces) {
        p_.crew.run(bands, band);
    } else {
        for (int b = 0; b < bands; ++b) band(b);
    }
}

void WorldPass::mergeMeshItems() {
    if (jobCount_ == 0) return;
    merged_.clear();
    size_t from = 0;
    for (size_t j = 0; j < jobCount_; ++j) {
        const MeshJob& job = jobs_[j];
        merged_.insert(merged_.end(), items_.begin() + static_cast<long>(from),
                       items_.begin() + static_cast<long>(job.itemsBefore));
        from = job.itemsBefore;
        merged_.insert(merged_.end(), job.items.begin(), job.items.end());
    }
    merged_.insert(merged_.end(), items_.begin() + static_cast<long>(from), items_.end());
    items_.swap(merged_);
}

namespace {
// Sorts packed keys whose low 20 bits are their own place in the list, so that no two are equal
// and the list starts in the order of those bits. A 3D scene has thousands of faces a frame:
// a stable radix sort on the upper 44 bits (four digits of 11 bits) leaves keys with equal upper
// bits in their first order, which is what sorting the whole keys would do. A digit that is the
// same for every key (the order, mostly, and the top of the depth) costs no pass.
void sortPacked(std::vector<uint64_t>& keys, std::vector<uint64_t>& scratch) {
    constexpr size_t kSmall = 256;
    if (keys.size() < kSmall) {
        std::sort(keys.begin(), keys.end());
        return;
    }
    constexpr int kDigits = 4, kBits = 11, kLow = 20;
    constexpr size_t kBuckets = size_t(1) << kBits;
    static_assert(kLow + kDigits * kBits >= 64);
    std::vector<uint32_t> counts(kDigits * kBuckets, 0);
    for (uint64_t k : keys)
        for (int d = 0; d < kDigits; ++d)
            ++counts[d * kBuckets + (k >> (kLow + d * kBits) & (kBuckets - 1))];
    scratch.resize(keys.size());
    for (int d = 0; d < kDigits; ++d) {
        uint32_t* c = counts.data() + d * kBuckets;
        const int shift = kLow + d * kBits;
        if (c[keys.front() >> shift & (kBuckets - 1)] == keys.size()) continue;
        uint32_t at = 0;
        for (size_t b = 0; b < kBuckets; ++b) {
            const uint32_t n = c[b];
            c[b] = at;
            at += n;
        }
        for (uint64_t k : keys) scratch[c[k >> shift & (kBuckets - 1)]++] = k;
        keys.swap(scratch);
    }
}
}  // namespace

void WorldPass::sortItems() {
    keys_.clear();
    // Usually order, depth and place all fit in one number, which sorts fastest.
    bool packable = items_.size() < (1u << 20);
    for (const Item& it : items_)
        packable = packable && it.order >= -kOrderBias && it.order < kOrderBias &&
                   it.depthKey >= -kDepthBias && it.depthKey < kDepthBias;
    if (packable) {
        packed_.clear();
        for (size_t i = 0; i < items_.size(); ++i)
            packed_.push_back(static_cast<uint64_t>(items_[i].order + kOrderBias) << 52 |
                              static_cast<uint64_t>(items_[i].depthKey + kDepthBias) << 20 | i);
        sortPacked(packed_, scratch_);
        for (uint64_t k : packed_) keys_.push_back({0, static_cast<uint32_t>(k & 0xfffffu), 0});
        return;
    }
    for (size_t i = 0; i < items_.size(); ++i)
        keys_.push_back({items_[i].order, static_cast<uint32_t>(i), items_[i].depthKey});
    std::sort(keys_.begin(), keys_.end(), [](const SortKey& a, const SortKey& b) {
        if (a.order != b.order) return a.order < b.order;
        if (a.depthKey != b.depthKey) return a.depthKey < b.depthKey;
        return a.index < b.index;
    });
}

bool WorldPass::drawKeyed() {
    // Every item's place in the components' order: the other items keep theirs among the
    // meshes' ones.
    size_t meshItems = 0;
    for (size_t j = 0; j < jobCount_; ++j) {
        MeshJob& job = jobs_[j];
        if (!job.keyed) return false;
        job.firstPlace = job.itemsBefore + meshItems;
        meshItems += job.made;
    }
    if (items_.size() + meshItems >= kPlaces) return false;
    serialBins_.resize(static_cast<size_t>(layer_.bandCount()));
    for (auto& b : serialBins_) b.clear();
    size_t j = 0, before = 0;  // the meshes' items made before item i
    for (size_t i = 0; i < items_.size(); ++i) {
        while (j < jobCount_ && jobs_[j].itemsBefore <= i) before += jobs_[j++].made;
        const Item& it = items_[i];
        uint64_t key = 0;
        if (!packKey(it.order, it.depthKey, i + before, key)) return false;
        const Texture* picture = it.texture == white_ ? nullptr : it.source->get();
        for (uint32_t k = it.first; k + 2 < it.first + it.count; k += 3) {
            int b0 = 0, b1 = 0;
            if (!layer_.bandsOf(&pool_[k], b0, b1)) continue;
            for (int b = b0; b <= b1; ++b)
                serialBins_[static_cast<size_t>(b)].push_back({key, &pool_[k], picture});
        }
    }
    layer_.addKeyed([this](int band, std::vector<SoftwareLayer::Keyed>& out) {
        const auto b = static_cast<size_t>(band);
        for (size_t j = 0; j < jobCount_; ++j) {
            const size_t place = jobs_[j].firstPlace;
            for (const SoftwareLayer::Keyed& k : jobs_[j].bins[b])
                out.push_back({k.key + place, k.corners, k.picture});
        }
        out.insert(out.end(), serialBins_[b].begin(), serialBins_[b].end());
    });
    return true;
}

void WorldPass::draw(Engine& engine, const Camera* cam, const SDL_Rect& view) {
    View v;
    v.cam = cam;
    v.view = cam->viewMatrix();
    v.viewProj = cam->projectionMatrix() * v.view;
    v.screen = engine.screenSize();
    v.camPos = cam->transform().position();
    v.camForward = cam->transform().forward();
    pool_.clear();
    items_.clear();
    copies_.clear();
    jobCount_ = 0;
    white_ = p_.whiteTexture();
    for (Component* c : engine.components()) {
        if (!c || !c->isActiveAndEnabled()) continue;
        if (auto* sr = dynamic_cast<SpriteRenderer*>(c)) {
            sprite(v, sr);
        } else if (auto* lr = dynamic_cast<LineRenderer*>(c)) {
            line(v, lr);
        } else if (auto* tr = dynamic_cast<TrailRenderer*>(c)) {
            trail(v, tr);
        } else if (auto* mr = dynamic_cast<MeshRenderer*>(c)) {
            auto* mf = mr->getComponent<MeshFilter>();
            if (!mf || !mf->mesh) continue;
            if (jobs_.size() <= jobCount_) jobs_.resize(jobCount_ + 1);
            MeshJob& job = jobs_[jobCount_++];
            job.filter = mf;
            job.world = mf->transform().localToWorldMatrix();
            const Material* mat = mr->sharedMaterial.get();
            job.base = mat ? mat->color() : Color::white();
            job.glow = mat ? mat->getColor("_EmissionColor") : Color::black();
            job.itemsBefore = items_.size();
        }
    }
    SDL_Color bg = sdlColor(cam->backgroundColor);
    bg.a = 255;
    const SDL_FPoint origin{static_cast<float>(view.x), static_cast<float>(view.y)};
    // On SDL's software renderer the triangles at the bottom of the view (a 3D scene's meshes,
    // lines and trails, and turned sprites, under the upright sprites) go through our own
    // rasterizer, on a picture that starts as the background. A handful of them is not worth
    // the picture's copy.
    constexpr size_t kLayerTriangles = 64, kManyFaces = 4096;
    // Textured triangles (turned sprites) come along when their picture is at hand.
    auto layered = [&](const Item& it) {
        return it.copy < 0 && (it.texture == white_ || (it.source && *it.source));
    };
    // Many faces and nothing that the layer cannot draw: the meshes put their faces straight
    // into the layer's bands, and each band sorts its own.
    size_t faces = 0;
    for (size_t j = 0; j < jobCount_; ++j) faces += jobs_[j].filter->mesh->triangles.size() / 3;
    bool begun = false;
    if (p_.softwareCopies && faces >= kManyFaces &&
        std::all_of(items_.begin(), items_.end(), layered))
        begun = layer_.begin(view.w, view.h, {origin.x, origin.y}, bg);
    meshes(v, begun);
    if (begun) {
        if (drawKeyed()) {
            layer_.finish();
            return;
        }
        meshes(v, false);  // a depth too far for the key: the faces as items after all
    }
    mergeMeshItems();
    sortItems();
    size_t first = 0;
    bool filled = false;  // the layer drew the background
    if (p_.softwareCopies) {
        size_t n = 0, triangles = 0;
        while (n < keys_.size() && layered(items_[keys_[n].index]))
            triangles += items_[keys_[n++].index].count / 3;
        if (begun || (triangles >= kLayerTriangles &&
                      layer_.begin(view.w, view.h, {origin.x, origin.y}, bg))) {
            layer_.add(n, [&](size_t i) {
                const Item& it = items_[keys_[i].index];
                return SoftwareLayer::Run{pool_.data() + it.first, it.count,
                                          it.texture == white_ ? nullptr : it.source->get()};
            });
            layer_.finish();
            first = n;
            filled = true;
        }
    }
    if (!filled) {
        SDL_SetRenderDrawBlendMode(p_.r, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(p_.r, bg.r, bg.g, bg.b, 255);
        SDL_RenderFillRect(p_.r, &view);
    }
    SDL_Texture* current = nullptr;
    for (size_t i = first; i < keys_.size(); ++i) {
        const Item& it = items_[keys_[i].index];
        if (it.copy >= 0) {
            p_.flushBatch(current);
            const Copy& cp = copies_[static_cast<size_t>(it.copy)];
            p_.copy(it.source ? *it.source : nullptr, it.texture, nullptr, cp.dst, cp.angle,
                    cp.flip, cp.color);
            continue;
        }
        if (it.texture != current) {
            p_.flushBatch(current);
            current = it.texture;
        }
        p_.batch.insert(p_.batch.end(), pool_.begin() + static_cast<long>(it.first),
                        pool_.begin() + static_cast<long>(it.first + it.count));
    }
    p_.flushBatch(current);
}

}  // namespace gp::app::drawing
