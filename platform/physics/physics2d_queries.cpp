// The 2D world's queries: points, rays and circles, and the pointer's hit test.
#include <algorithm>

#include "platform/physics/physics2d_world.h"

namespace gp {

// The id settles equal depths, which gives std::sort a strict order: z -1 is above z 0, and at the
// same z id 9 is above id 4.
bool World2D::above(ColRec2D* a, ColRec2D* b) {
    float za = zOf(a), zb = zOf(b);
    if (za != zb) return za < zb;
    return a->id > b->id;
}

// Does not sync, so callers must do so first. The callback runs inside Box2D's tree query and must
// not add or remove fixtures. The template is defined here, so only this file can use it.
template <class Fn>
void World2D::forEachAt(vec2 p, Fn&& fn) {
    struct Query : b2QueryCallback {
        b2Vec2 p;
        Fn* fn;
        bool ReportFixture(b2Fixture* f) override {
            // The small box only picks candidates; this is the exact test against the shape.
            if (f->TestPoint(p))
                if (ColRec2D* r = recOf(f)) (*fn)(r);
            return true;
        }
    } q;
    q.p.Set(p.x, p.y);
    q.fn = &fn;
    b2AABB box;
    box.lowerBound.Set(p.x - 1e-4f, p.y - 1e-4f);
    box.upperBound.Set(p.x + 1e-4f, p.y + 1e-4f);
    world_.QueryAABB(&q, box);
}

ColRec2D* World2D::pointQuery(vec2 p) {
    syncIfNeeded();
    ColRec2D* best = nullptr;
    forEachAt(p, [&](ColRec2D* r) {
        if (!best || above(r, best)) best = r;
    });
    return best;
}

// Works in two passes, a point query at the origin and then a Box2D cast, because the cast does
// not report shapes the ray starts inside. The direction need not be normalised.
std::vector<RaycastHit2D> World2D::rayAll(vec2 origin, vec2 dir, float distance) {
    syncIfNeeded();
    std::vector<std::pair<ColRec2D*, RaycastHit2D>> hits;
    float len = glm::length(dir);
    auto hitOf = [](ColRec2D* r) {
        RaycastHit2D h;
        h.collider = r->comp;
        h.rigidbody = r->attached ? r->attached->comp : nullptr;
        return h;
    };
    // Colliders that contain the origin are hit at once (a zero ray is a point query).
    forEachAt(origin, [&](ColRec2D* r) {
        RaycastHit2D h = hitOf(r);
        h.point = origin;
        // There is no surface to take a normal from, so it points back along the ray, or is zero
        // for a zero ray.
        h.normal = len > 0 ? -dir / len : vec2(0);
        hits.push_back({r, h});
    });
    // A zero or negative distance leaves just the hits at the origin. NaN needs its own check
    // because comparing it with 0 is false, which would let it through.
    if (len > 0 && !(distance <= 0) && !std::isnan(distance)) {
        vec2 d = dir / len;
        float maxLen = distance;
        // Box2D needs a finite end point, so an endless ray is cut just beyond the farthest
        // collider.
        if (!std::isfinite(maxLen)) maxLen = reach(origin);
        if (maxLen > 0) {
            struct Cast : b2RayCastCallback {
                std::vector<std::pair<ColRec2D*, RaycastHit2D>>* hits;
                float length;
                float ReportFixture(b2Fixture* f, const b2Vec2& pt, const b2Vec2& n,
                                    float fr) override {
                    ColRec2D* r = recOf(f);
                    // For Box2D, -1 means ignore this fixture and go on, and 1 means go on without
                    // shortening the ray, so farther colliders are still reported.
                    if (!r) return -1;
                    for (auto& h : *hits)
                        if (h.first == r) return 1;  // already hit at the origin
                    RaycastHit2D h;
                    h.collider = r->comp;
                    h.rigidbody = r->attached ? r->attached->comp : nullptr;
                    h.point = {pt.x, pt.y};
                    h.normal = {n.x, n.y};
                    h.fraction = fr;
                    // The direction was normalised, so this is in world units: a fraction of 0.25
                    // on a length of 10 gives 2.5.
                    h.distance = fr * length;
                    hits->push_back({r, h});
                    return 1;
                }
            } cast;
            cast.hits = &hits;
            cast.length = maxLen;
            b2Vec2 p1(origin.x, origin.y), p2(origin.x + d.x * maxLen, origin.y + d.y * maxLen);
            world_.RayCast(&cast, p1, p2);
            // For an endless ray the fractions stay relative to the length that reach() gave.
            if (std::isfinite(distance))
                for (auto& h : hits) h.second.fraction = h.second.distance / distance;
        }
    }
    // Box2D reports hits in no useful order. Equal distances, as with several colliders around the
    // origin, go topmost first.
    std::sort(hits.begin(), hits.end(), [](auto& a, auto& b) {
        if (a.second.distance != b.second.distance) return a.second.distance < b.second.distance;
        return above(a.first, b.first);
    });
    std::vector<RaycastHit2D> out;
    out.reserve(hits.size());
    for (auto& h : hits) out.push_back(h.second);
    return out;
}

// Distance from p to the farthest corner of the enabled fixtures' bounding boxes, plus 1 so the
// ray ends past it. From (0, 0), a box from (2, 1) to (3, 4) gives 3 and 4, so 5, and the result
// is 6. An empty world gives 1.
float World2D::reach(vec2 p) {
    float far = 0;
    for (b2Body* b = world_.GetBodyList(); b; b = b->GetNext())
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
            if (!b->IsEnabled()) continue;
            const b2AABB& box = f->GetAABB(0);
            float dx =
                std::max(std::fabs(box.lowerBound.x - p.x), std::fabs(box.upperBound.x - p.x));
            float dy =
                std::max(std::fabs(box.lowerBound.y - p.y), std::fabs(box.upperBound.y - p.y));
            far = std::max(far, std::sqrt(dx * dx + dy * dy));
        }
    return far + 1;
}

// Treats each collider as a flat shape at its object's z and finds where the 3D ray crosses that
// plane. The crossing point differs with depth, so all colliders are tried instead of using one
// tree query.
Collider2D* World2D::pointerHit(vec3 o, vec3 d) {
    syncIfNeeded();
    ColRec2D* best = nullptr;
    float bestT = 0;
    for (auto& c : colliders_) {
        if (!c->fixture || !c->fixture->GetBody()->IsEnabled()) continue;
        if (!c->comp->gameObject()->activeInHierarchy()) continue;
        float z = zOf(c.get());
        float t = 0;
        // From z -10 with d.z 0.5, a collider at z 0 is met at t 20; a negative t lies behind the
        // origin. A ray parallel to the planes can only hit colliders at its own z, tested at the
        // origin itself.
        if (std::fabs(d.z) > 1e-6f) {
            t = (z - o.z) / d.z;
            if (t < 0) continue;
        } else if (std::fabs(o.z - z) > 1e-4f) {
            continue;
        }
        vec3 p = o + d * t;
        if (!c->fixture->TestPoint(b2Vec2(p.x, p.y))) continue;
        // Crossings within 1e-6 count as the same depth, and the later made collider wins.
        if (!best || t < bestT - 1e-6f || (std::fabs(t - bestT) <= 1e-6f && c->id > best->id)) {
            best = c.get();
            bestT = t;
        }
    }
    return best ? best->comp : nullptr;
}

namespace {
World2D* currentWorld() {
    // Queries may be called with no engine running; they then return empty results.
    if (!Engine::hasCurrent()) return nullptr;
    return World2D::of(Engine::current());
}
}  // namespace

// --- queries ----------------------------------------------------------------------------------

namespace Physics2D {

// Gathers and sorts all hits to return the first, so it costs as much as raycastAll.
RaycastHit2D raycast(vec2 origin, vec2 direction, float distance) {
    World2D* w = currentWorld();
    if (!w) return {};
    auto all = w->rayAll(origin, direction, distance);
    return all.empty() ? RaycastHit2D{} : all.front();
}

std::vector<RaycastHit2D> raycastAll(vec2 origin, vec2 direction, float distance) {
    World2D* w = currentWorld();
    return w ? w->rayAll(origin, direction, distance) : std::vector<RaycastHit2D>{};
}

Collider2D* overlapPoint(vec2 p) {
    World2D* w = currentWorld();
    if (!w) return nullptr;
    ColRec2D* r = w->pointQuery(p);
    return r ? r->comp : nullptr;
}

std::vector<Collider2D*> overlapPointAll(vec2 p) {
    std::vector<Collider2D*> out;
    World2D* w = currentWorld();
    if (!w) return out;
    // forEachAt does not sync by itself, unlike pointQuery and rayAll.
    w->syncIfNeeded();
    std::vector<ColRec2D*> found;
    w->forEachAt(p, [&](ColRec2D* r) { found.push_back(r); });
    std::sort(found.begin(), found.end(), World2D::above);
    for (auto* r : found) out.push_back(r->comp);
    return out;
}

// Returns the topmost collider touching the circle, not the one nearest its centre.
Collider2D* overlapCircle(vec2 centre, float radius) {
    World2D* w = currentWorld();
    if (!w) return nullptr;
    w->syncIfNeeded();
    b2CircleShape circle;
    // Keeps a zero radius from giving an empty shape.
    circle.m_radius = std::max(1e-4f, radius);
    b2Transform xf;
    xf.Set(b2Vec2(centre.x, centre.y), 0);
    struct Query : b2QueryCallback {
        std::vector<b2Fixture*> found;
        bool ReportFixture(b2Fixture* f) override {
            found.push_back(f);
            return true;
        }
    } q;
    b2AABB box;
    box.lowerBound.Set(centre.x - radius, centre.y - radius);
    box.upperBound.Set(centre.x + radius, centre.y + radius);
    w->world_.QueryAABB(&q, box);
    ColRec2D* best = nullptr;
    // Overlapping boxes are not enough: a box whose nearest corner is at (0.9, 0.9) from the
    // centre is about 1.27 away, out of reach of a circle of radius 1.
    for (b2Fixture* f : q.found)
        if (b2TestOverlap(f->GetShape(), 0, &circle, 0, f->GetBody()->GetTransform(), xf))
            if (ColRec2D* r = recOf(f))
                if (!best || World2D::above(r, best)) best = r;
    return best ? best->comp : nullptr;
}

vec2 gravity() {
    World2D* w = currentWorld();
    // Without a world this default is reported, and setGravity has no effect.
    if (!w) return {0, -9.81f};
    b2Vec2 g = w->world_.GetGravity();
    return {g.x, g.y};
}

void setGravity(vec2 g) {
    if (World2D* w = currentWorld()) {
        w->world_.SetGravity(b2Vec2(g.x, g.y));
        // Box2D does not move sleeping bodies, so without waking them they would hang where they
        // are under the new gravity.
        for (b2Body* b = w->world_.GetBodyList(); b; b = b->GetNext()) b->SetAwake(true);
    }
}

}  // namespace Physics2D

}  // namespace gp
