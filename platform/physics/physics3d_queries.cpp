// The 3D world's queries: ray casts against every collider, exact for boxes and spheres.
#include <algorithm>
#include <cmath>

#include "platform/physics/physics3d_world.h"

namespace gp {

// Turns an endless ray into a finite one: the distance from p to the farthest corner of any
// object's bounding box, plus 1. With no objects it is 1.
float World3D::reach(vec3 p) {
    float far = 0;
    auto& objs = world_.getCollisionObjectArray();
    for (int i = 0; i < objs.size(); ++i) {
        btVector3 lo, hi;
        objs[i]->getCollisionShape()->getAabb(objs[i]->getWorldTransform(), lo, hi);
        // Taking the larger gap on each axis picks the farthest corner. From the origin, a box
        // spanning 2 to 4 on x and -1 to 1 on y and z gives (4, 1, 1), about 4.24 long.
        vec3 d = glm::max(glm::abs(gv(lo) - p), glm::abs(gv(hi) - p));
        far = std::max(far, glm::length(d));
    }
    return far + 1;
}

// The pose comes from whichever object carries the shape: its own collision object, else the body
// it is built into, else the pose worked out by ownPose.
btTransform World3D::shapePose(ColRec3& c) {
    if (c.own) return c.own->getWorldTransform();
    if (c.attached && c.inBody) {
        const btTransform& x = c.attached->body->getWorldTransform();
        return x * c.rel;
    }
    return ownPose(c);
}

// Replaces distance and normal only when the exact result lies within 0.05 of Bullet's; otherwise
// both keep their values. The direction d must have unit length, so that ray parameters are
// distances.
void World3D::refine(ColRec3& c, vec3 from, vec3 d, float& distance, vec3& normal) {
    if (!c.shape) return;
    btTransform x = shapePose(c);
    btTransform inv = x.inverse();
    vec3 o = gv(inv(bt(from)));
    // Directions take the rotation alone, without the translation, and so keep their length.
    vec3 ld = gv(inv.getBasis() * bt(d));
    if (c.kind == static_cast<int>(Collider::Kind::Box)) {
        vec3 h = gv(static_cast<btBoxShape*>(c.shape.get())->getHalfExtentsWithMargin());
        // The ray is inside the box between its latest entry and earliest exit over the three
        // pairs of faces; tNear and tFar narrow to that span.
        float tNear = -1e30f, tFar = 1e30f;
        int axis = -1;
        float sign = 0;
        for (int i = 0; i < 3; ++i) {
            // A ray parallel to these faces would divide by zero. It misses if it starts outside
            // them; otherwise this axis sets no bound.
            if (std::fabs(ld[i]) < 1e-12f) {
                if (o[i] < -h[i] || o[i] > h[i]) return;
                continue;
            }
            float t1 = (-h[i] - o[i]) / ld[i], t2 = (h[i] - o[i]) / ld[i];
            // Moving along +axis enters by the negative face, so the normal is -1; a swap means
            // the opposite direction. From x = -5 towards +x with half extent 1, t1 is 4, t2 is 6
            // and the normal points to -x.
            float s = -1;
            if (t1 > t2) {
                std::swap(t1, t2);
                s = 1;
            }
            if (t1 > tNear) {
                tNear = t1;
                axis = i;
                sign = s;
            }
            tFar = std::min(tFar, t2);
        }
        // A negative entry means the ray starts inside the box or has it behind.
        if (axis < 0 || tNear > tFar || tNear < 0) return;
        if (std::fabs(tNear - distance) > 0.05f) return;  // not the face Bullet found
        vec3 ln(0);
        ln[axis] = sign;
        distance = tNear;
        normal = glm::normalize(gv(x.getBasis() * bt(ln)));
    } else if (c.kind == static_cast<int>(Collider::Kind::Sphere)) {
        float r = static_cast<btSphereShape*>(c.shape.get())->getRadius();
        // With a unit direction the sphere equation becomes t*t + 2bt + q = 0. Starting 5 before
        // the centre with radius 1, b is -5, q is 24 and disc is 1, so the near root is 4.
        float b = glm::dot(o, ld);
        float q = glm::dot(o, o) - r * r;
        float disc = b * b - q;
        if (disc < 0) return;
        float t = -b - std::sqrt(disc);
        if (t < 0 || std::fabs(t - distance) > 0.05f) return;
        distance = t;
        // The sphere is centred on its local origin, so the hit position itself points along the
        // normal.
        normal = glm::normalize(gv(x.getBasis() * bt(o + ld * t)));
    }
}

// Returns every hit, nearest first. A zero direction or a range that isn't positive gives an empty
// list.
std::vector<World3D::Hit> World3D::rayAll(vec3 origin, vec3 dir, float maxDistance,
                                          bool hitTriggers) {
    syncIfNeeded();
    std::vector<Hit> out;
    float len = glm::length(dir);
    // The negated comparison also turns away a NaN range.
    if (len <= 0 || !(maxDistance > 0)) return out;
    vec3 d = dir / len;
    float dist = std::isfinite(maxDistance) ? maxDistance : reach(origin);
    struct Cast : btCollisionWorld::RayResultCallback {
        World3D* w;
        std::vector<Hit>* out;
        vec3 from, d;
        float dist;
        bool triggers;
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
            // For a compound body Bullet reports the child's index here, which colliderOf needs to
            // tell the parts apart; -1 means no index was given.
            int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
            ColRec3* c = w->colliderOf(r.m_collisionObject, index);
            // Returning 1 leaves the ray at full length, so later hits are still reported; a
            // smaller fraction would clip it.
            if (!c || (!triggers && c->trigger)) return 1;
            btVector3 n = normalInWorld ? r.m_hitNormalLocal
                                        : r.m_collisionObject->getWorldTransform().getBasis() *
                                              r.m_hitNormalLocal;
            Hit h{c, {}};
            h.hit.collider = c->comp;
            h.hit.rigidbody = c->attached ? c->attached->comp : nullptr;
            h.hit.distance = r.m_hitFraction * dist;
            h.hit.normal = gv(n.normalized());
            // Bullet's convex ray test is approximate (a few millimetres); boxes and spheres
            // get the exact answer.
            w->refine(*c, from, d, h.hit.distance, h.hit.normal);
            // Computed after refine, so the point agrees with the final distance.
            h.hit.point = from + d * h.hit.distance;
            out->push_back(h);
            return 1;
        }
    } cast;
    cast.w = this;
    cast.out = &out;
    cast.from = origin;
    cast.d = d;
    cast.dist = dist;
    cast.triggers = hitTriggers;
    world_.rayTest(bt(origin), bt(origin + d * dist), cast);
    // Equal distances fall back to the lower id, which keeps the order independent of Bullet's
    // traversal.
    std::sort(out.begin(), out.end(), [](const Hit& a, const Hit& b) {
        if (a.hit.distance != b.hit.distance) return a.hit.distance < b.hit.distance;
        return a.col->id < b.col->id;
    });
    return out;
}

namespace {
World3D* currentWorld() {
    if (!Engine::hasCurrent()) return nullptr;
    return World3D::of(Engine::current());
}
}  // namespace

// --- queries ----------------------------------------------------------------------------------

namespace Physics {

bool raycast(vec3 origin, vec3 direction, RaycastHit& hit, float maxDistance, bool hitTriggers) {
    // Cleared first, so a miss never leaves an earlier result in the caller's hit.
    hit = {};
    World3D* w = currentWorld();
    if (!w) return false;
    auto all = w->rayAll(origin, direction, maxDistance, hitTriggers);
    if (all.empty()) return false;
    hit = all.front().hit;
    return true;
}

bool raycast(vec3 origin, vec3 direction, float maxDistance, bool hitTriggers) {
    RaycastHit h;
    return raycast(origin, direction, h, maxDistance, hitTriggers);
}

std::vector<RaycastHit> raycastAll(vec3 origin, vec3 direction, float maxDistance,
                                   bool hitTriggers) {
    std::vector<RaycastHit> out;
    World3D* w = currentWorld();
    if (!w) return out;
    for (auto& h : w->rayAll(origin, direction, maxDistance, hitTriggers)) out.push_back(h.hit);
    return out;
}

vec3 gravity() {
    World3D* w = currentWorld();
    // Without a world the answer is the default of 9.81 downwards.
    return w ? gv(w->world_.getGravity()) : vec3(0, -9.81f, 0);
}

void setGravity(vec3 g) {
    // Unlike the getter, this may create the world, so a gravity set before any 3D object joins
    // has somewhere to be kept.
    World3D* w = Engine::hasCurrent() ? World3D::need(Engine::current()) : nullptr;
    if (!w) return;
    w->world_.setGravity(bt(g));  // bodies with gravity off keep their flag and stay at zero
    // Sleeping bodies would otherwise hang in place under the new gravity until something woke
    // them.
    for (auto& b : w->bodies_) b->body->activate(true);
}

}  // namespace Physics

}  // namespace gp
