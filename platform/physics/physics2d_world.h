// The 2D world on Box2D (private to the physics layer): the records that keep Box2D's bodies and
// fixtures in step with the components, and the world that steps them.
#pragma once

#include <box2d/box2d.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/physics/physics2d.h"
#include "platform/physics/physics_contacts.h"

namespace gp {

struct BodyRec2D;

struct ColRec2D {
    GP_POOLED_OPERATORS
    Ref<Collider2D> ref;
    Collider2D* comp = nullptr;
    uint64_t id = 0;
    BodyRec2D* attached = nullptr;
    b2Body* ownBody = nullptr;  // static body for a collider without a Rigidbody2D
    b2Fixture* fixture = nullptr;
    uint64_t seenVersion = 0;
    // What the fixture was built from.
    bool circle = false;
    vec2 size{0}, offset{0};
    float radius = 0;
    vec3 scale{1};
    bool trigger = false;
    // Pose in the body's frame, for a collider on a child of the body's object.
    vec2 relPos{0};
    float relAngle = 0;
};

struct BodyRec2D {
    GP_POOLED_OPERATORS
    Ref<Rigidbody2D> ref;
    Rigidbody2D* comp = nullptr;
    uint64_t id = 0;
    b2Body* body = nullptr;
    uint64_t seenVersion = 0;
    b2Vec2 lastPos{0, 0};  // the pose last written to the transform
    float lastAngle = 0;
    bool massDirty = true;
    // Field values last applied.
    RigidbodyType2D type = RigidbodyType2D::Dynamic;
    float mass = -1, gravityScale = 1, linearDrag = 0, angularDrag = 0;
    bool freeze = false, simulated = true;
};

inline b2BodyType toB2(RigidbodyType2D t) {
    switch (t) {
        case RigidbodyType2D::Kinematic:
            return b2_kinematicBody;
        case RigidbodyType2D::Static:
            return b2_staticBody;
        default:
            return b2_dynamicBody;
    }
}

inline float zAngle(const Transform& t) {
    const quat q = t.rotation();
    // Unturned (most static colliders): the x axis stays put and its angle is exactly 0.
    if (q == quat(1, 0, 0, 0)) return 0.f;
    vec3 r = q * vec3(1, 0, 0);
    return std::atan2(r.y, r.x);
}

inline ColRec2D* recOf(b2Fixture* f) {
    // Box2D keeps user data as an integer wide enough for a pointer.
    // NOLINTNEXTLINE(performance-no-int-to-ptr)
    return reinterpret_cast<ColRec2D*>(f->GetUserData().pointer);
}

/// A touching pair, a being the collider made first. Plain data: the contact log clears the record
/// pointers of pending calls when a collider leaves, so they never dangle.
struct PairState2D {
    uint64_t ka = 0, kb = 0;
    ColRec2D* ra = nullptr;
    ColRec2D* rb = nullptr;
    bool trigger = false;
    // Collision details of the step (only for solid pairs).
    int points = 0;
    vec2 normal{0};  // from a towards b
    vec2 point[b2_maxManifoldPoints];
    float separation[b2_maxManifoldPoints];
};

class World2D : public std::enable_shared_from_this<World2D> {
public:
    explicit World2D(Engine& e);
    ~World2D();

    static World2D* of(Engine& e) { return e.service<World2D>(); }

    Engine& engine_;
    b2World world_;
    std::vector<std::unique_ptr<ColRec2D>> colliders_;
    std::vector<std::unique_ptr<BodyRec2D>> bodies_;
    physics_detail::ContactLog<PairState2D> contacts_;
    Collision2D collision_;  // reused for every call, so delivery does not allocate
    uint64_t nextId_ = 1;
    uint64_t syncedAt_ = 0;  // Transform::latestVersion() at the last full sync
    bool structureDirty_ = true;
    // While the world has no body its steps are held back (step()): the time of the step held,
    // or 0, and at least as many moves as Box2D keeps unsearched.
    float heldStep_ = 0;
    size_t heldMoves_ = 0;
    // A fixture was destroyed since the last step: some of the held moves now name nothing.
    bool heldMovesEmptied_ = false;
    bool stepSync_ = false;  // the sync at the start of a step is running

    // --- registration (physics2d_bodies.cpp) ----------------------------------------------------
    void addCollider(Collider2D* c);
    void destroyFixture(ColRec2D& r);
    void removeCollider(Collider2D* c);
    void addBody(Rigidbody2D* b);
    void removeBody(Rigidbody2D* b);

    // --- keeping Box2D in step with the components (physics2d_bodies.cpp) ----------------------
    void applyBodyFields(BodyRec2D& r, bool force);
    void applyMass(BodyRec2D& r);
    BodyRec2D* bodyFor(ColRec2D& c);
    static void relativePose(Collider2D& col, BodyRec2D& body, vec2& pos, float& angle);
    void buildFixture(ColRec2D& c, BodyRec2D* body);
    bool fixtureStale(const ColRec2D& c, BodyRec2D* want) const;
    void sync();
    void syncIfNeeded();
    b2Body* refresh(BodyRec2D& r);
    void writeBack();
    void step(float dt);
    /// Called before a fixture is made or a static one moved.
    void beforeMove();
    /// Runs the step held back, if any, as it would have run.
    void settlePairs();
    static bool onChild(const ColRec2D& c) {
        return c.attached && c.attached->comp->gameObject() != c.comp->gameObject();
    }

    // --- contacts (physics2d_contacts.cpp) ------------------------------------------------------
    void addPair(ColRec2D* a, ColRec2D* b, b2Contact* contact);
    void collectContacts();
    static vec2 velocityOf(ColRec2D* r);
    void deliver();
    void objectGone(GameObject* o);

    // --- queries (physics2d_queries.cpp) --------------------------------------------------------
    static float zOf(ColRec2D* r) { return r->comp->transform().position().z; }
    /// Lower z first (nearer a camera looking along +z), then the later made.
    static bool above(ColRec2D* a, ColRec2D* b);
    template <class Fn>
    void forEachAt(vec2 p, Fn&& fn);
    ColRec2D* pointQuery(vec2 p);
    std::vector<RaycastHit2D> rayAll(vec2 origin, vec2 dir, float distance);
    float reach(vec2 p);
    Collider2D* pointerHit(vec3 o, vec3 d);
};

}  // namespace gp
