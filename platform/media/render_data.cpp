// Texture drawing, sprite factories, materials, trails and the built-in meshes.
#include "platform/media/render_data.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace gp {

namespace {
uint32_t pack(Color c) {
    // lround of a value in [0, 255]: in double, + 0.5 and truncation is exact (and much
    // quicker than the library call, which generated pictures make for every pixel).
    auto ch = [](float v) {
        // NOLINTNEXTLINE(bugprone-incorrect-roundings): never negative
        return static_cast<uint32_t>(static_cast<double>(std::clamp(v, 0.f, 1.f) * 255.f) + 0.5);
    };
    return ch(c.r) | (ch(c.g) << 8) | (ch(c.b) << 16) | (ch(c.a) << 24);
}
// Each channel's n / 255.f, worked out once.
const std::array<float, 256>& channelValues() {
    static const std::array<float, 256> table = [] {
        std::array<float, 256> t{};
        for (int n = 0; n < 256; ++n) t[static_cast<size_t>(n)] = n / 255.f;
        return t;
    }();
    return table;
}
Color unpack(uint32_t p) {
    const auto& v = channelValues();
    return {v[p & 255], v[(p >> 8) & 255], v[(p >> 16) & 255], v[(p >> 24) & 255]};
}
}  // namespace

Texture::Texture(int w, int h, Color fillColor)
    : width_(std::max(1, w)),
      height_(std::max(1, h)),
      pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_), pack(fillColor)) {}

Texture::Texture(int w, int h, std::vector<uint32_t> pixels)
    : width_(std::max(1, w)), height_(std::max(1, h)), pixels_(std::move(pixels)) {
    if (w < 1 || h < 1 || pixels_.size() != static_cast<size_t>(width_) * height_)
        pixels_.assign(static_cast<size_t>(width_) * height_, 0);
}

Texture::Texture(int w, int h, std::function<void(Texture&)> paint)
    : width_(std::max(1, w)), height_(std::max(1, h)), painting_(std::make_unique<Painting>()) {
    painting_->paint = std::move(paint);
}

Texture::Texture(const Texture& other)
    : name(other.name),
      width_(other.width_),
      height_(other.height_),
      pixels_(other.pixels()),
      version_(other.version_) {}

Texture& Texture::operator=(const Texture& other) {
    if (this == &other) return *this;
    ready();
    name = other.name;
    width_ = other.width_;
    height_ = other.height_;
    pixels_ = other.pixels();
    version_ = other.version_ + 1;  // a change to whoever drew this one before
    return *this;
}

Texture::~Texture() = default;

void Texture::paintNow() const {
    if (painting_->painter.load(std::memory_order_acquire) == std::this_thread::get_id()) return;
    std::call_once(painting_->once, [this] {
        painting_->painter.store(std::this_thread::get_id(), std::memory_order_release);
        pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_),
                       pack(Color::clear()));
        if (painting_->paint) painting_->paint(const_cast<Texture&>(*this));
        painting_->paint = nullptr;
        version_ = 1;
        painting_->painter.store(std::thread::id{}, std::memory_order_release);
        painting_->done.store(true, std::memory_order_release);
    });
}

void Texture::setPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    ready();
    pixels_[static_cast<size_t>(y) * width_ + x] = pack(c);
    ++version_;
}

Color Texture::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color::clear();
    ready();
    return unpack(pixels_[static_cast<size_t>(y) * width_ + x]);
}

void Texture::fill(Color c) {
    ready();
    std::fill(pixels_.begin(), pixels_.end(), pack(c));
    ++version_;
}

namespace {
// c laid over the pixel p by the share coverage (> 0) of the pixel it covers.
uint32_t blended(uint32_t p, Color c, float coverage) {
    if (coverage >= 1 && c.a == 1.f) return pack(c);  // wholly covered by an opaque colour
    Color d = unpack(p);
    float a = c.a * maths::clamp01(coverage);
    float outA = a + d.a * (1 - a);
    if (outA <= 0) return 0;
    Color o{(c.r * a + d.r * d.a * (1 - a)) / outA, (c.g * a + d.g * d.a * (1 - a)) / outA,
            (c.b * a + d.b * d.a * (1 - a)) / outA, outA};
    return pack(o);
}

// One colour laid over whole pixels. Pictures drawn in code lay a translucent colour over long
// runs of one and the same pixel (a plain ground, an earlier shape), so the last pixel's result
// is kept and reused: the same pixels come out as blending each one.
class WholeCover {
public:
    explicit WholeCover(Color c) : c_(c), opaque_(c.a == 1.f), solid_(pack(c)) {}
    uint32_t operator()(uint32_t p) {
        if (opaque_) return solid_;
        if (!held_ || p != in_) {
            in_ = p;
            out_ = blended(p, c_, 1);
            held_ = true;
        }
        return out_;
    }
    void run(uint32_t* from, uint32_t* to) {
        if (opaque_)
            std::fill(from, to, solid_);
        else
            for (uint32_t* p = from; p < to; ++p) *p = (*this)(*p);
    }

private:
    Color c_;
    bool opaque_;
    uint32_t solid_, in_ = 0, out_ = 0;
    bool held_ = false;
};
}  // namespace

void Texture::blend(int x, int y, Color c, float coverage) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || coverage <= 0) return;
    auto& p = pixels_[static_cast<size_t>(y) * width_ + x];
    p = blended(p, c, coverage);
}

void Texture::fillRect(float x, float y, float w, float h, Color c) {
    fillRoundedRect(x, y, w, h, 0, c);
}

namespace {
// The pixels [from, to) of a row whose centre is within `reach` of `mid` horizontally.
void rowReach(float mid, float reach, int lo, int hi, int& from, int& to) {
    // Pixel px is in when |px + 0.5 - mid| <= reach. A pixel either way of the rounded bounds
    // keeps float rounding out of it: the callers work those pixels out exactly all the same.
    from = lo, to = lo;
    if (!(reach >= 0)) return;
    const float a = std::floor(mid - reach - 0.5f) - 1, b = std::ceil(mid + reach - 0.5f) + 2;
    from = static_cast<int>(std::clamp(a, static_cast<float>(lo), static_cast<float>(hi)));
    to = static_cast<int>(std::clamp(b, static_cast<float>(from), static_cast<float>(hi)));
}
// As rowReach, but only pixels surely within: a pixel in from the rounded bounds either way.
void rowWithin(float mid, float reach, int lo, int hi, int& from, int& to) {
    from = lo, to = lo;
    if (!(reach >= 0)) return;
    const float a = std::ceil(mid - reach - 0.5f) + 1, b = std::floor(mid + reach - 0.5f);
    from = static_cast<int>(std::clamp(a, static_cast<float>(lo), static_cast<float>(hi)));
    to = static_cast<int>(std::clamp(b, static_cast<float>(from), static_cast<float>(hi)));
}
// Well inside the bounds below, a pixel's share is 1 or 0 beyond any float rounding.
constexpr float kSureMargin = 1e-2f;
}  // namespace

void Texture::fillRoundedRect(float x, float y, float w, float h, float radius, Color c) {
    ready();
    radius = std::clamp(radius, 0.f, std::min(w, h) / 2);
    int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    int x1 = static_cast<int>(std::ceil(x + w)), y1 = static_cast<int>(std::ceil(y + h));
    // Rounded panels are made for every scene. Each row is worked out in integer spans: a
    // middle stretch that is wholly covered (an opaque colour is written as it is), the pixels
    // beyond the reach of the box (left alone), and only the few at its rim by their share
    // from the signed distance to the rounded box.
    WholeCover whole(c);
    const float midX = x + w / 2, halfX = w / 2 - radius;
    const float inR = radius - 0.5f - kSureMargin, outR = radius + 0.5f + kSureMargin;
    auto share = [&](int px, float qy) {
        float qx = std::fabs(px + 0.5f - midX) - halfX;
        float outside = std::hypot(std::max(qx, 0.f), std::max(qy, 0.f)) +
                        std::min(std::max(qx, qy), 0.f) - radius;
        return 0.5f - outside;
    };
    for (int py = std::max(y0, 0); py < std::min(y1, height_); ++py) {
        const float qy = std::fabs(py + 0.5f - (y + h / 2)) - (h / 2 - radius);
        // How far beyond the inner box (along x) a pixel may be and still be wholly covered,
        // and beyond which it is not touched at all.
        if (qy >= outR) continue;  // above or below the box
        const float outer = qy <= 0 ? outR : std::sqrt(outR * outR - qy * qy);
        const bool anyInside = qy <= inR;
        const float inner = qy <= 0 ? inR : anyInside ? std::sqrt(inR * inR - qy * qy) : 0.f;
        int from, to, sFrom = 0, sTo = 0;
        rowReach(midX, outer + halfX, std::max(x0, 0), std::min(x1, width_), from, to);
        if (from == to) continue;
        if (anyInside) rowWithin(midX, inner + halfX, from, to, sFrom, sTo);
        if (sFrom >= sTo) sFrom = sTo = to;
        uint32_t* row = pixels_.data() + static_cast<size_t>(py) * width_;
        for (int px = from; px < sFrom; ++px) blend(px, py, c, share(px, qy));
        whole.run(row + sFrom, row + sTo);
        for (int px = sTo; px < to; ++px) blend(px, py, c, share(px, qy));
    }
    ++version_;
}

void Texture::fillCircle(float cx, float cy, float r, Color c) {
    ready();
    int x0 = static_cast<int>(std::floor(cx - r - 1)), x1 = static_cast<int>(std::ceil(cx + r + 1));
    int y0 = static_cast<int>(std::floor(cy - r - 1)), y1 = static_cast<int>(std::ceil(cy + r + 1));
    // Row by row: the span well inside the edge wholly covered, the rim by each pixel's share,
    // and nothing beyond it.
    WholeCover whole(c);
    const float inR = r - 0.5f - kSureMargin, outR = r + 0.5f + kSureMargin;
    for (int py = std::max(y0, 0); py < std::min(y1, height_); ++py) {
        const float dy = py + 0.5f - cy;
        if (!(std::fabs(dy) < outR)) continue;
        int from, to, sFrom, sTo;
        rowReach(cx, std::sqrt(outR * outR - dy * dy), std::max(x0, 0), std::min(x1, width_), from,
                 to);
        if (from == to) continue;
        const float in2 = inR * inR - dy * dy;
        rowWithin(cx, inR > 0 && in2 >= 0 ? std::sqrt(in2) : -1.f, from, to, sFrom, sTo);
        if (sFrom >= sTo) sFrom = sTo = to;
        auto rim = [&](int px) { blend(px, py, c, r - std::hypot(px + 0.5f - cx, dy) + 0.5f); };
        for (int px = from; px < sFrom; ++px) rim(px);
        uint32_t* row = pixels_.data() + static_cast<size_t>(py) * width_;
        whole.run(row + sFrom, row + sTo);
        for (int px = sTo; px < to; ++px) rim(px);
    }
    ++version_;
}

void Texture::ring(float cx, float cy, float r, float t, Color c) {
    ready();
    int x0 = static_cast<int>(std::floor(cx - r - 1)), x1 = static_cast<int>(std::ceil(cx + r + 1));
    int y0 = static_cast<int>(std::floor(cy - r - 1)), y1 = static_cast<int>(std::ceil(cy + r + 1));
    for (int py = y0; py < y1; ++py)
        for (int px = x0; px < x1; ++px) {
            float d = std::hypot(px + 0.5f - cx, py + 0.5f - cy);
            float cover = std::min(r - d + 0.5f, d - (r - t) + 0.5f);
            blend(px, py, c, cover);
        }
    ++version_;
}

void Texture::line(float ax, float ay, float bx, float by, float width, Color c) {
    ready();
    float hw = width / 2;
    int x0 = static_cast<int>(std::floor(std::min(ax, bx) - hw - 1));
    int x1 = static_cast<int>(std::ceil(std::max(ax, bx) + hw + 1));
    int y0 = static_cast<int>(std::floor(std::min(ay, by) - hw - 1));
    int y1 = static_cast<int>(std::ceil(std::max(ay, by) + hw + 1));
    vec2 a(ax, ay), b(bx, by), ab = b - a;
    float len2 = glm::dot(ab, ab);
    for (int py = y0; py < y1; ++py)
        for (int px = x0; px < x1; ++px) {
            vec2 p(px + 0.5f, py + 0.5f);
            float t = len2 > 0 ? std::clamp(glm::dot(p - a, ab) / len2, 0.f, 1.f) : 0.f;
            float d = glm::length(p - (a + ab * t));
            blend(px, py, c, hw - d + 0.5f);
        }
    ++version_;
}

void Texture::fillPolygon(const std::vector<vec2>& pts, Color c) {
    ready();
    if (pts.size() < 3) return;
    float minY = pts[0].y, maxY = pts[0].y;
    for (auto& p : pts) minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    WholeCover whole(c);
    std::vector<float> xs;
    for (int py = static_cast<int>(std::floor(minY)); py < static_cast<int>(std::ceil(maxY));
         ++py) {
        float y = py + 0.5f;
        xs.clear();
        for (size_t i = 0; i < pts.size(); ++i) {
            vec2 a = pts[i], b = pts[(i + 1) % pts.size()];
            if ((a.y <= y && b.y > y) || (b.y <= y && a.y > y))
                xs.push_back(a.x + (y - a.y) / (b.y - a.y) * (b.x - a.x));
        }
        std::sort(xs.begin(), xs.end());
        const bool rowIn = py >= 0 && py < height_;
        uint32_t* row = pixels_.data() + static_cast<size_t>(rowIn ? py : 0) * width_;
        for (size_t i = 0; i + 1 < xs.size(); i += 2) {
            const float l = xs[i], r = xs[i + 1];
            auto cover = [&](int px) { return std::min({px + 1 - l, r - px, 1.f}); };
            // The pixels wholly inside make one run between the edge pixels on either side,
            // each of those by its share: the share rises along the row, then falls.
            int lo = static_cast<int>(std::floor(l)), hi = static_cast<int>(std::ceil(r));
            for (; lo < hi && cover(lo) < 1; ++lo) blend(lo, py, c, cover(lo));
            for (; hi > lo && cover(hi - 1) < 1; --hi) blend(hi - 1, py, c, cover(hi - 1));
            if (rowIn && lo < hi)
                whole.run(row + std::clamp(lo, 0, width_), row + std::clamp(hi, 0, width_));
        }
    }
    ++version_;
}

vec2 Sprite::worldSize() const {
    if (!texture) return {1, 1};
    return {texture->width() / pixelsPerUnit, texture->height() / pixelsPerUnit};
}

std::shared_ptr<Sprite> Sprite::fromTexture(std::shared_ptr<Texture> t, float ppu, std::string n) {
    auto s = std::make_shared<Sprite>();
    s->texture = std::move(t);
    s->pixelsPerUnit = ppu;
    s->name = std::move(n);
    return s;
}

std::shared_ptr<Sprite> Sprite::rect(int w, int h, Color c, float ppu) {
    auto t = std::make_shared<Texture>(w, h, c);
    return fromTexture(t, ppu, "rect");
}

// The shapes below are painted when first drawn (or read): a scene makes many for panels and
// dialogs it does not show yet.
std::shared_ptr<Sprite> Sprite::roundedRect(int w, int h, float radius, Color c, float ppu) {
    auto t = std::make_shared<Texture>(w, h, [w, h, radius, c](Texture& t) {
        t.fillRoundedRect(0, 0, static_cast<float>(w), static_cast<float>(h), radius, c);
    });
    return fromTexture(t, ppu, "roundedRect");
}

std::shared_ptr<Sprite> Sprite::circle(int d, Color c, float ppu) {
    auto t = std::make_shared<Texture>(
        d, d, [d, c](Texture& t) { t.fillCircle(d / 2.f, d / 2.f, d / 2.f - 0.5f, c); });
    return fromTexture(t, ppu, "circle");
}

std::shared_ptr<Sprite> Sprite::ring(int d, float thickness, Color c, float ppu) {
    auto t = std::make_shared<Texture>(d, d, [d, thickness, c](Texture& t) {
        t.ring(d / 2.f, d / 2.f, d / 2.f - 0.5f, thickness, c);
    });
    return fromTexture(t, ppu, "ring");
}

Color Material::getColor(const std::string& slot) const {
    auto it = colors_.find(slot);
    if (it != colors_.end()) return it->second;
    return slot == "_EmissionColor" ? Color::black() : Color::white();
}
void Material::setColor(const std::string& slot, Color c) {
    colors_[slot] = c;
}
vec2 Material::getTextureOffset(const std::string& slot) const {
    auto it = offsets_.find(slot);
    return it == offsets_.end() ? vec2(0) : it->second;
}
void Material::setTextureOffset(const std::string& slot, vec2 o) {
    offsets_[slot] = o;
}

using fields::toJson;
std::string toJson(const std::shared_ptr<Sprite>& s) {
    return s ? jsonQuote(s->name.empty() ? "sprite" : s->name) : "null";
}
std::string toJson(const std::shared_ptr<Texture>& t) {
    return t ? jsonQuote(t->name.empty() ? "texture" : t->name) : "null";
}
std::string toJson(const std::shared_ptr<Material>& m) {
    if (!m) return "null";
    std::string out = "{\"name\": " + jsonQuote(m->name) + ", \"color\": " + toJson(m->color());
    if (m->hasColor("_EmissionColor"))
        out += ", \"emission\": " + toJson(m->getColor("_EmissionColor"));
    out += ", \"mainTexOffset\": " + toJson(m->getTextureOffset("_MainTex"));
    return out + "}";
}
std::string toJson(const std::shared_ptr<Mesh>& m) {
    if (!m) return "null";
    return "{\"name\": " + jsonQuote(m->name) +
           ", \"vertices\": " + std::to_string(m->vertices.size()) + "}";
}

vec2 SpriteRenderer::drawnSize() const {
    if (size.x > 0 && size.y > 0) return size;
    return sprite ? sprite->worldSize() : vec2(1, 1);
}

void LineRenderer::setPosition(int i, vec3 p) {
    if (i >= 0 && i < positionCount()) points[static_cast<size_t>(i)] = p;
}
vec3 LineRenderer::getPosition(int i) const {
    if (i >= 0 && i < positionCount()) return points[static_cast<size_t>(i)];
    return vec3(0);
}
std::vector<vec3> LineRenderer::worldPoints() const {
    if (useWorldSpace) return points;
    std::vector<vec3> out;
    out.reserve(points.size());
    for (auto& p : points) out.push_back(transform().transformPoint(p));
    return out;
}

void TrailRenderer::lateUpdate() {
    double now = engine().time();
    trail_.erase(std::remove_if(trail_.begin(), trail_.end(),
                                [&](const Point& p) { return now - p.born > time; }),
                 trail_.end());
    if (!emitting) return;
    vec3 pos = transform().position();
    if (trail_.empty() || glm::length(trail_.back().position - pos) >= minVertexDistance)
        trail_.push_back({pos, now});
}

bool Bounds::contains(vec3 p) const {
    vec3 d = glm::abs(p - center);
    return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
}

Bounds Mesh::bounds() const {
    if (vertices.empty()) return {};
    vec3 lo = vertices[0], hi = vertices[0];
    for (auto& v : vertices) lo = glm::min(lo, v), hi = glm::max(hi, v);
    return {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

void Mesh::setVertices(std::vector<vec3> v) {
    vertices = std::move(v);
    ++version_;
}

std::shared_ptr<Mesh> Mesh::box(vec3 s) {
    auto m = std::make_shared<Mesh>();
    m->name = "box";
    vec3 h = s * 0.5f;
    // Four vertices per face so each face shades flat.
    const vec3 n[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (auto& normal : n) {
        vec3 u = std::fabs(normal.y) > 0.5f ? vec3(1, 0, 0) : vec3(0, 1, 0);
        vec3 v = glm::cross(normal, u);
        int base = static_cast<int>(m->vertices.size());
        for (auto [a, b] : {std::pair{-1.f, -1.f}, {1.f, -1.f}, {1.f, 1.f}, {-1.f, 1.f}})
            m->vertices.push_back((normal + u * a + v * b) * h);
        // Wind so the triangles face outwards.
        vec3 e1 = m->vertices[base + 1] - m->vertices[base],
             e2 = m->vertices[base + 2] - m->vertices[base];
        if (glm::dot(glm::cross(e1, e2), normal) > 0)
            m->triangles.insert(m->triangles.end(),
                                {base, base + 1, base + 2, base, base + 2, base + 3});
        else
            m->triangles.insert(m->triangles.end(),
                                {base, base + 2, base + 1, base, base + 3, base + 2});
    }
    return m;
}

namespace {
// A surface of revolution around y: profile points (radius, y) from bottom to top.
std::shared_ptr<Mesh> lathe(const std::vector<vec2>& profile, int segments, const char* name) {
    auto m = std::make_shared<Mesh>();
    m->name = name;
    int rings = static_cast<int>(profile.size());
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s <= segments; ++s) {
            float a = 2 * maths::pi * s / segments;
            m->vertices.push_back(
                {profile[r].x * std::cos(a), profile[r].y, profile[r].x * std::sin(a)});
        }
    int stride = segments + 1;
    for (int r = 0; r + 1 < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            int a = r * stride + s, b = a + 1, c = a + stride, d = c + 1;
            m->triangles.insert(m->triangles.end(), {a, c, b, b, c, d});
        }
    return m;
}
}  // namespace

std::shared_ptr<Mesh> Mesh::sphere(float radius, int segments, int rings) {
    std::vector<vec2> prof;
    for (int i = 0; i <= rings; ++i) {
        float t = -maths::pi / 2 + maths::pi * i / rings;
        prof.push_back({radius * std::cos(t), radius * std::sin(t)});
    }
    return lathe(prof, segments, "sphere");
}

std::shared_ptr<Mesh> Mesh::cylinder(float radius, float height, int segments) {
    float h = height / 2;
    return lathe({{0, -h}, {radius, -h}, {radius, -h}, {radius, h}, {radius, h}, {0, h}}, segments,
                 "cylinder");
}

std::shared_ptr<Mesh> Mesh::capsule(float radius, float height, int segments) {
    std::vector<vec2> prof;
    float body = std::max(0.f, height / 2 - radius);
    int cap = 6;
    for (int i = 0; i <= cap; ++i) {
        float t = -maths::pi / 2 + (maths::pi / 2) * i / cap;
        prof.push_back({radius * std::cos(t), -body + radius * std::sin(t)});
    }
    for (int i = 0; i <= cap; ++i) {
        float t = (maths::pi / 2) * i / cap;
        prof.push_back({radius * std::cos(t), body + radius * std::sin(t)});
    }
    return lathe(prof, segments, "capsule");
}

Material& MeshRenderer::material() {
    if (!ownMaterial_) {
        sharedMaterial = std::make_shared<Material>(sharedMaterial ? *sharedMaterial : Material());
        ownMaterial_ = true;
    }
    return *sharedMaterial;
}

void MeshRenderer::onCopied() {
    // A copy made from a template keeps sharing until it asks for its own material.
    ownMaterial_ = false;
}

Bounds MeshRenderer::worldBounds() const {
    auto* f = gameObject()->getComponent<MeshFilter>();
    if (!f || !f->mesh || f->mesh->vertices.empty()) return {transform().position(), vec3(0)};
    mat4 m = transform().localToWorldMatrix();
    vec3 lo(1e30f), hi(-1e30f);
    for (auto& v : f->mesh->vertices) {
        vec3 w = vec3(m * vec4(v, 1));
        lo = glm::min(lo, w), hi = glm::max(hi, w);
    }
    return {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

}  // namespace gp
