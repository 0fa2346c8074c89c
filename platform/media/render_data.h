// Drawing data: textures and sprites made in code, sprite, line, trail and mesh renderers,
// materials.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/maths.h"
#include "platform/scene.h"

namespace gp {

/// RGBA pixels in memory, drawn into by code. Row 0 is the top row.
class Texture {
public:
    Texture(int width, int height, Color fill = Color::clear());
    /// Takes decoded pixels (0xAABBGGRR, row 0 at the top); a vector of the wrong size gives a
    /// clear texture.
    Texture(int width, int height, std::vector<uint32_t> pixels);
    /// A clear texture that `paint` draws on the first time its pixels are read or drawn on
    /// (from any thread, once): art made in code for what is not shown yet, a hidden panel or
    /// a dialog, costs neither the time nor the memory until it is. Its version is 1 after the
    /// painting, as a texture drawn on before anyone looked.
    Texture(int width, int height, std::function<void(Texture&)> paint);
    Texture(const Texture& other);
    Texture& operator=(const Texture& other);
    ~Texture();
    int width() const { return width_; }
    int height() const { return height_; }
    /// Bumped on every change, so a drawing backend knows when to upload again.
    uint64_t version() const { return version_; }
    const std::vector<uint32_t>& pixels() const {  // 0xAABBGGRR
        ready();
        return pixels_;
    }
    /// False while a texture made with a painter has not been painted yet.
    bool painted() const { return !painting_ || painting_->done.load(std::memory_order_acquire); }

    void setPixel(int x, int y, Color c);
    Color pixel(int x, int y) const;
    void fill(Color c);
    /// Shapes with soft (anti-aliased) edges; coordinates in pixels, y down.
    void fillRect(float x, float y, float w, float h, Color c);
    void fillRoundedRect(float x, float y, float w, float h, float radius, Color c);
    void fillCircle(float cx, float cy, float r, Color c);
    void ring(float cx, float cy, float r, float thickness, Color c);
    void line(float x0, float y0, float x1, float y1, float width, Color c);
    void fillPolygon(const std::vector<vec2>& points, Color c);

    std::string name;

private:
    struct Painting {
        std::function<void(Texture&)> paint;
        std::once_flag once;
        std::atomic<bool> done{false};
        std::atomic<std::thread::id> painter{};  // the thread running `paint`, while it does
    };
    // Paints a texture made with a painter, if that is still to do; the painter's own calls
    // go straight through.
    void ready() const {
        if (painting_ && !painting_->done.load(std::memory_order_acquire)) paintNow();
    }
    void paintNow() const;
    void blend(int x, int y, Color c, float coverage);
    int width_, height_;
    mutable std::vector<uint32_t> pixels_;
    mutable uint64_t version_ = 1;
    std::unique_ptr<Painting> painting_;
};

/// A picture for a sprite renderer or an image: a texture, its pixel density and pivot.
struct Sprite {
    std::shared_ptr<Texture> texture;
    float pixelsPerUnit = 100;
    vec2 pivot{0.5f, 0.5f};
    std::string name;

    /// Size in world units at scale 1.
    vec2 worldSize() const;

    static std::shared_ptr<Sprite> fromTexture(std::shared_ptr<Texture> t,
                                               float pixelsPerUnit = 100, std::string name = "");
    static std::shared_ptr<Sprite> rect(int w, int h, Color c = Color::white(), float ppu = 100);
    static std::shared_ptr<Sprite> roundedRect(int w, int h, float radius, Color c = Color::white(),
                                               float ppu = 100);
    static std::shared_ptr<Sprite> circle(int diameter, Color c = Color::white(), float ppu = 100);
    static std::shared_ptr<Sprite> ring(int diameter, float thickness, Color c = Color::white(),
                                        float ppu = 100);
};

/// Named colour and texture-offset slots ("_Color", "_EmissionColor", "_MainTex").
class Material {
public:
    Material() = default;
    explicit Material(Color c) { setColor("_Color", c); }
    Color color() const { return getColor("_Color"); }
    void setColor(Color c) { setColor("_Color", c); }
    Color getColor(const std::string& slot) const;
    void setColor(const std::string& slot, Color c);
    bool hasColor(const std::string& slot) const { return colors_.count(slot) > 0; }
    vec2 getTextureOffset(const std::string& slot) const;
    void setTextureOffset(const std::string& slot, vec2 offset);
    std::shared_ptr<Texture> texture;
    std::string name;

private:
    std::map<std::string, Color> colors_;
    std::map<std::string, vec2> offsets_;
};

// Found by argument-dependent lookup from the inspector's field visitor.
std::string toJson(const std::shared_ptr<Sprite>& s);
std::string toJson(const std::shared_ptr<Material>& m);
std::string toJson(const std::shared_ptr<Texture>& t);

class SpriteRenderer : public Component {
public:
    std::shared_ptr<Sprite> sprite;
    Color color = Color::white();
    int sortingOrder = 0;
    bool flipX = false, flipY = false;
    /// When set, the sprite is drawn at this world size (at scale 1) instead of its own.
    vec2 size{0, 0};
    vec2 drawnSize() const;  // world units at scale 1
    GP_COMPONENT(SpriteRenderer, sprite, color, sortingOrder, flipX, flipY, size)
};

class LineRenderer : public Component {
public:
    std::vector<vec3> points;
    float startWidth = 0.1f, endWidth = 0.1f;
    Color startColor = Color::white(), endColor = Color::white();
    std::shared_ptr<Material> material;
    bool useWorldSpace = true;
    bool loop = false;
    int sortingOrder = 0;

    int positionCount() const { return static_cast<int>(points.size()); }
    void setPositionCount(int n) { points.resize(static_cast<size_t>(std::max(0, n))); }
    void setPosition(int i, vec3 p);
    vec3 getPosition(int i) const;
    /// Points in world space (local points go through the object's transform).
    std::vector<vec3> worldPoints() const;
    GP_COMPONENT(LineRenderer, points, startWidth, endWidth, startColor, endColor, material,
                 useWorldSpace, loop, sortingOrder)
};

/// Leaves a fading strip behind a moving object.
class TrailRenderer : public Component {
public:
    float time = 0.3f;  // how long a point lives, seconds
    float startWidth = 0.2f, endWidth = 0.f;
    Color startColor = Color::white(), endColor = Color::white().withAlpha(0);
    float minVertexDistance = 0.05f;
    bool emitting = true;
    int sortingOrder = 0;

    struct Point {
        vec3 position;
        double born;
    };
    const std::vector<Point>& trail() const { return trail_; }
    void clear() { trail_.clear(); }
    void lateUpdate() override;
    GP_COMPONENT(TrailRenderer, time, startWidth, endWidth, startColor, endColor, minVertexDistance,
                 emitting, sortingOrder)
private:
    std::vector<Point> trail_;
};

struct Bounds {
    vec3 center{0};
    vec3 extents{0};
    vec3 min() const { return center - extents; }
    vec3 max() const { return center + extents; }
    vec3 size() const { return extents * 2.f; }
    bool contains(vec3 p) const;
};

class Mesh {
public:
    std::vector<vec3> vertices;
    std::vector<int> triangles;  // three indices a triangle, counter-clockwise seen from outside
    std::string name;
    Bounds bounds() const;
    /// Bumped by setVertices (and by any code that changes vertices and calls changed()).
    uint64_t version() const { return version_; }
    void setVertices(std::vector<vec3> v);
    void changed() { ++version_; }

    static std::shared_ptr<Mesh> box(vec3 size = vec3(1));
    static std::shared_ptr<Mesh> sphere(float radius = 0.5f, int segments = 16, int rings = 10);
    static std::shared_ptr<Mesh> cylinder(float radius = 0.5f, float height = 2.f,
                                          int segments = 20);
    static std::shared_ptr<Mesh> capsule(float radius = 0.5f, float height = 2.f,
                                         int segments = 16);

private:
    uint64_t version_ = 1;
};

std::string toJson(const std::shared_ptr<Mesh>& m);

class MeshFilter : public Component {
public:
    std::shared_ptr<Mesh> mesh;
    GP_COMPONENT(MeshFilter, mesh)
};

class MeshRenderer : public Component {
public:
    /// Shared between every renderer that uses it.
    std::shared_ptr<Material> sharedMaterial = std::make_shared<Material>();
    /// This renderer's own material: the first call makes a copy of the shared one.
    Material& material();
    Bounds worldBounds() const;
    GP_COMPONENT(MeshRenderer, sharedMaterial)
    void onCopied() override;

private:
    bool ownMaterial_ = false;
};

}  // namespace gp
