// The 3D world on Bullet: keeps bodies and collision objects in step with the components and
// reports contacts.
#include "platform/physics3d.h"
#include "platform/physics_dispatch.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "platform/log.h"

namespace gp {

namespace {

btVector3 bt(vec3 v) {
    return {v.x, v.y, v.z};
}
vec3 gv(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
btQuaternion bt(quat q) {
    return {q.x, q.y, q.z, q.w};
}
quat gq(const btQuaternion& q) {
    // glm's constructor takes w first while Bullet's takes it last, so the order differs from the
    // conversion above.
    return quat(q.w(), q.x(), q.y(), q.z());
}

struct BodyRec3;

// Kept in a Bullet object's user index to tell which record type its user pointer holds;
// colliderOf checks it before casting.
enum OwnerKind { OwnerBody = 1, OwnerCollider = 2 };

// Lives from addCollider to removeCollider, with the component's record_ pointing back at it. Once
// synced, the shape sits either in the attached body (inBody) or in the separate object own. Both
// hold it by raw pointer, so they must let go before the shape is replaced.
struct ColRec3 {
    Ref<Collider> ref;
    Collider* comp = nullptr;
    uint64_t id = 0;
    BodyRec3* attached = nullptr;
    bool inBody = false;  // part of the body's own shape
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> own;  // when not part of a body's shape
    // The transform version last taken into account; a different one means the object, or
    // something above it, may have moved.
    uint64_t seenVersion = 0;
    // What the shape was built from.
    int kind = -1;
    vec3 size{0}, center{0}, scale{1};
    float radius = 0, height = 0;
    int direction = 1;
    bool trigger = false;
    btTransform rel =
        btTransform::getIdentity();  // pose in the body's frame when part of its shape
};

// The Bullet body points at one of three shapes: empty, the shape of a sole collider, or compound.
// rebuildBody makes that choice and is where the body goes into the world.
struct BodyRec3 {
    Ref<Rigidbody> ref;
    Rigidbody* comp = nullptr;
    uint64_t id = 0;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    // Bullet needs some shape even for a body that has no colliders.
    std::unique_ptr<btEmptyShape> empty;
    std::vector<ColRec3*> parts;  // in the order of the compound's children
    bool shapeDirty = true;
    bool inWorld = false;
    uint64_t seenVersion = 0;
    // Field values last applied.
    float mass = -1, drag = -1, angularDrag = -1;
    bool useGravity = true, kinematic = false, freeze = false;
};

/// A touching pair, a being the collider made first. Plain data: the world clears the record
/// pointers of pending events when a collider leaves, so they never dangle.
struct PairState3 {
    static constexpr int kMaxPoints = 4;
    uint64_t ka = 0, kb = 0;
    ColRec3* ra = nullptr;
    ColRec3* rb = nullptr;
    bool trigger = false;
    int points = 0;
    vec3 normal{0};  // from b towards a
    vec3 point[kMaxPoints];
    float separation[kMaxPoints];
    // Ordered by ka, then kb, so (3, 9) comes before (4, 5). collectContacts depends on this order
    // to compare two steps in one pass.
    bool operator<(const PairState3& o) const { return ka != o.ka ? ka < o.ka : kb < o.kb; }
    bool sameKey(const PairState3& o) const { return ka == o.ka && kb == o.kb; }
};

/// Lets kinematic bodies meet static and kinematic objects, so triggers and contacts report for
/// every pair with at least one moving body (the solver still gives such pairs no response).
class Dispatcher : public btCollisionDispatcher {
public:
    using btCollisionDispatcher::btCollisionDispatcher;
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
        bool ka = a->isKinematicObject(), kb = b->isKinematicObject();
        if ((ka && (kb || b->isStaticObject())) || (kb && a->isStaticObject()))
            return a->isActive() || b->isActive();
        return btCollisionDispatcher::needsCollision(a, b);
    }
};

// Passed explicitly because the defaults of addRigidBody filter kinematic bodies out against
// static ones, and those pairs would then never reach the dispatcher.
constexpr int kGroup = btBroadphaseProxy::DefaultFilter;
constexpr int kMask = btBroadphaseProxy::AllFilter;
// Bullet keeps contact points that are still slightly apart. Up to this gap they count as
// touching.
constexpr float kTouchSlop = 0.01f;

}  // namespace

class World3D : public std::enable_shared_from_this<World3D> {
public:
    explicit World3D(Engine& e)
        : engine_(e),
          dispatcher_(&config_),
          world_(&dispatcher_, &broadphase_, &solver_, &config_) {
        world_.setGravity(btVector3(0, -9.81f, 0));
    }
    // The records own the Bullet objects and are destroyed before world_, so they are taken out of
    // it here first. Components that are still alive lose their record_, so they cannot reach
    // freed memory.
    ~World3D() {
        for (auto& c : colliders_) {
            if (c->own) world_.removeCollisionObject(c->own.get());
            if (c->ref) c->comp->record_ = nullptr;
        }
        for (auto& b : bodies_) {
            if (b->inWorld) world_.removeRigidBody(b->body.get());
            if (b->ref) b->comp->record_ = nullptr;
        }
    }

    static World3D* of(Engine& e) { return e.service<World3D>(); }

    Engine& engine_;
    // Declaration order matters down to world_: it keeps pointers to these four members, so it has
    // to be built after them and destroyed before them.
    btDefaultCollisionConfiguration config_;
    Dispatcher dispatcher_;
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_;
    std::vector<std::unique_ptr<ColRec3>> colliders_;
    std::vector<std::unique_ptr<BodyRec3>> bodies_;
    // The pairs touching at the last step, against which the next step is compared to find enters,
    // stays and exits.
    std::vector<PairState3> pairs_;  // sorted by key
    std::vector<PairState3> now_;    // built each step (kept to reuse its memory)
    Collision collision_;            // reused for every call, so delivery does not allocate
    uint64_t nextId_ = 1;
    // The global transform version at the last sync; while it is unchanged, no transform has to be
    // looked at.
    uint64_t syncedAt_ = 0;
    bool structureDirty_ = true;
    bool dispatching_ = false;

    struct Event {
        enum Kind { Enter, Stay, Exit } kind;
        PairState3 pair;
    };
    // Filled by each step and emptied by deliver, so several steps may queue their events before
    // one delivery.
    std::vector<Event> events_;

    // --- registration --------------------------------------------------------------------------

    void addCollider(Collider* c) {
        // A second call for the same component changes nothing, so it cannot end up with two
        // records.
        if (c->record_) return;
        auto rec = std::make_unique<ColRec3>();
        rec->ref = c;
        rec->comp = c;
        rec->id = nextId_++;
        c->record_ = rec.get();
        colliders_.push_back(std::move(rec));
        // The shape is not built here. The next sync sees a record without one, finds its body and
        // builds it.
        structureDirty_ = true;
    }

    void dropOwn(ColRec3& r) {
        // The world holds a raw pointer to the object, so it has to be removed before it is
        // destroyed.
        if (r.own) world_.removeCollisionObject(r.own.get());
        r.own.reset();
    }

    // Forgets a leaving collider. Its pairs are erased, so the next step reports no exit for them.
    // Queued events are blanked rather than erased, because deliver may be walking that list by
    // index at this moment.
    void dropPairsOf(const ColRec3* r) {
        pairs_.erase(std::remove_if(pairs_.begin(), pairs_.end(),
                                    [&](const PairState3& p) { return p.ra == r || p.rb == r; }),
                     pairs_.end());
        for (auto& e : events_)
            if (e.pair.ra == r || e.pair.rb == r) e.pair.ra = e.pair.rb = nullptr;
    }

    // The order matters: the record is unhooked from its component, its object, the pairs and the
    // body before the final erase frees it and its shape. Without a record the call does nothing,
    // so onDisable followed by the destructor is harmless.
    void removeCollider(Collider* c) {
        auto* r = static_cast<ColRec3*>(c->record_);
        if (!r) return;
        c->record_ = nullptr;
        dropOwn(*r);
        BodyRec3* body = r->attached;
        r->attached = nullptr;
        dropPairsOf(r);
        if (body) {
            // Taken off the parts before the rebuild, or the new shape would include the collider
            // that is leaving.
            body->parts.erase(std::remove(body->parts.begin(), body->parts.end(), r),
                              body->parts.end());
            // The body's shape may hold this collider's shape: rebuild it before the shape goes.
            rebuildBody(*body);
        }
        colliders_.erase(std::find_if(colliders_.begin(), colliders_.end(),
                                      [&](auto& p) { return p.get() == r; }));
        structureDirty_ = true;
    }

    // Puts the body in the world without colliders. Those find it at the next sync, which the
    // structure flag forces.
    void addBody(Rigidbody* b) {
        if (b->record_) return;
        auto rec = std::make_unique<BodyRec3>();
        rec->ref = b;
        rec->comp = b;
        rec->id = nextId_++;
        rec->empty = std::make_unique<btEmptyShape>();
        // Placeholder mass and inertia; rebuildBody sets the real ones below.
        btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, rec->empty.get(),
                                                      btVector3(1, 1, 1));
        rec->body = std::make_unique<btRigidBody>(info);
        rec->body->setUserIndex(OwnerBody);
        rec->body->setUserPointer(rec.get());
        Transform& t = b->transform();
        btTransform x(bt(t.rotation()), bt(t.position()));
        rec->body->setWorldTransform(x);
        // Both poses are set, or Bullet would keep the default one as the body's previous pose.
        rec->body->setInterpolationWorldTransform(x);
        // Velocities set while the body was out of the world take effect now. They go in before
        // rebuildBody, which zeroes them again for a kinematic body.
        rec->body->setLinearVelocity(bt(b->pendingVelocity_));
        rec->body->setAngularVelocity(bt(b->pendingAngular_));
        // The pose was just copied, so the next sync must not take it for a move made by code.
        rec->seenVersion = t.version();
        b->record_ = rec.get();
        BodyRec3* raw = rec.get();
        bodies_.push_back(std::move(rec));
        rebuildBody(*raw);
        structureDirty_ = true;
    }

    void removeBody(Rigidbody* b) {
        auto* r = static_cast<BodyRec3*>(b->record_);
        if (!r) return;
        b->record_ = nullptr;
        // Saved so that velocity() still answers while the body is disabled, and so that enabling
        // it again carries on at the same speed.
        b->pendingVelocity_ = gv(r->body->getLinearVelocity());
        b->pendingAngular_ = gv(r->body->getAngularVelocity());
        if (r->inWorld) world_.removeRigidBody(r->body.get());
        r->inWorld = false;
        // Colliders outlive their body, so the pointers to it are cleared before its record is
        // freed. Pairs and queued events refer to collider records, which stay; for them the
        // velocity now reads as zero.
        for (auto& c : colliders_)
            if (c->attached == r) {
                dropOwn(*c);
                c->attached = nullptr;
                c->inBody = false;
                c->kind = -1;  // rebuilt as a static collider at the next sync
            }
        bodies_.erase(
            std::find_if(bodies_.begin(), bodies_.end(), [&](auto& p) { return p.get() == r; }));
        structureDirty_ = true;
    }

    // --- shapes and bodies ----------------------------------------------------------------------

    void buildShape(ColRec3& c) {
        // Makes the shape from the component's current fields and notes those values for
        // shapeStale. Replacing c.shape frees the old one, so the caller must first detach
        // whatever still points to it.
        Collider& col = *c.comp;
        Transform& t = col.transform();
        c.kind = static_cast<int>(col.kind());
        c.size = col.boxSize();
        c.radius = col.shapeRadius();
        c.height = col.shapeHeight();
        c.direction = std::clamp(col.shapeDirection(), 0, 2);
        c.center = col.center;
        c.trigger = col.isTrigger;
        c.scale = t.lossyScale();
        // Mirrored objects have negative scale, while Bullet needs positive sizes.
        vec3 s = glm::abs(c.scale);
        switch (col.kind()) {
            case Collider::Kind::Box:
                // Bullet takes half extents: size 2 at scale 3 gives 3. The floor of 1e-3 keeps a
                // flat box from having no thickness.
                c.shape = std::make_unique<btBoxShape>(
                    bt(glm::max(glm::abs(c.size) * s * 0.5f, vec3(1e-3f))));
                break;
            case Collider::Kind::Sphere:
                // A sphere cannot be stretched, so the largest axis decides: radius 0.5 at scale
                // (1, 2, 3) becomes 1.5.
                c.shape = std::make_unique<btSphereShape>(
                    std::max(1e-3f, c.radius * std::max({s.x, s.y, s.z})));
                break;
            case Collider::Kind::Capsule: {
                int d = c.direction;
                // The thickness follows the larger of the two axes across the capsule; for
                // direction 1 (y) those are z and x.
                float across = std::max(s[(d + 1) % 3], s[(d + 2) % 3]);
                float r = std::max(1e-3f, c.radius * across);
                // Bullet's height leaves out the two round ends: height 2 with radius 0.5 gives 1.
                // When the ends are taller than the whole capsule the result is 0, which is a
                // sphere.
                float h = std::max(0.f, c.height * s[d] - 2 * r);
                if (d == 0)
                    c.shape = std::make_unique<btCapsuleShapeX>(r, h);
                else if (d == 2)
                    c.shape = std::make_unique<btCapsuleShapeZ>(r, h);
                else
                    c.shape = std::make_unique<btCapsuleShape>(r, h);
                break;
            }
        }
        c.shape->setUserPointer(&c);
        c.seenVersion = t.version();
    }

    bool shapeStale(const ColRec3& c) const {
        // Compares the fields with those the shape was built from. Scale is left to sync, which
        // looks at it just when the transform's version has changed.
        const Collider& col = *c.comp;
        if (!c.shape || c.kind != static_cast<int>(col.kind())) return true;
        if (c.trigger != col.isTrigger || c.center != col.center) return true;
        if (c.size != col.boxSize() || c.radius != col.shapeRadius() ||
            c.height != col.shapeHeight() || c.direction != std::clamp(col.shapeDirection(), 0, 2))
            return true;
        return false;
    }

    btTransform ownPose(ColRec3& c) {
        Transform& t = c.comp->transform();
        // The centre goes through the full transform, so scale applies to the offset. The pose
        // itself carries no scale, because the shape was already built at its final size.
        vec3 p = t.transformPoint(c.center);
        return btTransform(bt(t.rotation()), bt(p));
    }

    /// A collider that is not part of a body's shape gets a collision object of its own.
    void makeOwn(ColRec3& c, bool riding) {
        // Any earlier object goes first, so the world never holds two for one collider. c.shape
        // must exist by now.
        dropOwn(c);
        c.own = std::make_unique<btCollisionObject>();
        c.own->setCollisionShape(c.shape.get());
        c.own->setUserIndex(OwnerCollider);
        c.own->setUserPointer(&c);
        int flags =
            riding ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
        if (c.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        c.own->setCollisionFlags(flags);
        // Static objects sleep so two of them are never tested against each other.
        c.own->forceActivationState(riding ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
        c.own->setWorldTransform(ownPose(c));
        world_.addCollisionObject(c.own.get(), kGroup, kMask);
    }

    void rebuildBody(BodyRec3& b) {
        // Chooses the body's shape, applies its fields and puts it back into the world. All parts
        // with a shape must be current; sync sees to that before it gets here.
        b.shapeDirty = false;
        Rigidbody& rb = *b.comp;
        btRigidBody* body = b.body.get();
        // Taken out first because Bullet sorts bodies by their static or kinematic state when they
        // are added; changing that, or the shape, in place would leave its lists and pair cache
        // wrong.
        if (b.inWorld) world_.removeRigidBody(body);
        b.inWorld = false;
        std::vector<ColRec3*> solid, all;
        for (auto* c : b.parts) {
            // A collider just registered has no shape until sync builds it.
            if (!c->shape) continue;
            all.push_back(c);
            if (!c->trigger) solid.push_back(c);
        }
        // A body with solid colliders carries only those; trigger colliders ride along as objects
        // of their own. A body with only triggers is a trigger itself.
        std::vector<ColRec3*>& used = solid.empty() ? all : solid;
        for (auto* c : all) {
            c->inBody = std::find(used.begin(), used.end(), c) != used.end();
            if (c->inBody)
                dropOwn(*c);
            else
                makeOwn(*c, true);
        }
        // Narrowed to the colliders in the shape, so that a child index from Bullet is also an
        // index into parts. Riding triggers stay attached without being listed.
        b.parts = used;
        // The body may still point at this compound until setCollisionShape below, which is
        // harmless because it is out of the world.
        b.compound.reset();
        btCollisionShape* shape = b.empty.get();
        for (auto* c : used) c->rel = relativePose(*c, b);
        // A single collider centred on the body's own object already shares the body's frame, so
        // it needs no compound around it.
        if (used.size() == 1 && used[0]->center == vec3(0) && !onChild(*used[0])) {
            shape = used[0]->shape.get();
        } else if (!used.empty()) {
            b.compound = std::make_unique<btCompoundShape>(false, static_cast<int>(used.size()));
            // Children are added in the order of parts, which colliderOf counts on.
            for (auto* c : used) b.compound->addChildShape(c->rel, c->shape.get());
            shape = b.compound.get();
        }
        body->setCollisionShape(shape);
        b.kinematic = rb.isKinematic;
        b.useGravity = rb.useGravity;
        b.freeze = rb.freezeRotation;
        // The raw value is remembered, not the corrected one used further down; otherwise a mass
        // of 0 would differ at each sync and force endless rebuilds.
        b.mass = rb.mass;
        int flags = body->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT |
                                                  btCollisionObject::CF_NO_CONTACT_RESPONSE);
        if (b.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        // With nothing but triggers the body still reports contacts but is not stopped by them.
        if (!used.empty() && solid.empty()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        body->setCollisionFlags(flags);
        if (b.kinematic) {
            // Mass 0 means unmovable to Bullet: contacts and gravity do not shift the body, and
            // its pose comes from the transform alone.
            body->setMassProps(0, btVector3(0, 0, 0));
            body->setLinearVelocity(btVector3(0, 0, 0));
            body->setAngularVelocity(btVector3(0, 0, 0));
            body->forceActivationState(DISABLE_DEACTIVATION);
        } else {
            // A mass of 0 would turn the body static, so zero and negative values become a very
            // small mass.
            float m = rb.mass > 0 ? rb.mass : 1e-4f;
            btVector3 inertia(0, 0, 0);
            // Without a collider there is no shape to derive inertia from, so each axis gets a
            // tenth of the mass: mass 2 gives 0.2. A zero inertia would stop torques from turning
            // the body.
            if (used.empty())
                inertia = btVector3(m, m, m) * 0.1f;
            else
                shape->calculateLocalInertia(m, inertia);
            body->setMassProps(m, inertia);
            body->forceActivationState(ACTIVE_TAG);
            body->setDeactivationTime(0);
        }
        // A zero factor cancels turning from contacts and torques but leaves linear motion alone.
        body->setAngularFactor(b.freeze ? 0.f : 1.f);
        applyDamping(b);
        // Without this flag, addRigidBody and later changes of world gravity would give the body
        // gravity again.
        int rf = body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY;
        if (!b.useGravity) rf |= BT_DISABLE_WORLD_GRAVITY;
        body->setFlags(rf);
        body->updateInertiaTensor();
        world_.addRigidBody(body, kGroup, kMask);
        // Comes after setMassProps because Bullet turns the acceleration into a force with the
        // mass of the moment.
        body->setGravity(b.useGravity ? world_.getGravity() : btVector3(0, 0, 0));
        b.inWorld = true;
    }

    void applyDamping(BodyRec3& b) {
        b.drag = b.comp->drag;
        b.angularDrag = b.comp->angularDrag;
        // Bullet damps by a fraction per second; match a drag coefficient's exponential decay.
        float lin = 1 - std::exp(-std::max(0.f, b.drag));
        // Drag 1 gives 1 - e^-1, about 0.632, so 0.368 of the speed is left after one second.
        // Negative drag counts as 0 and damps nothing.
        float ang = 1 - std::exp(-std::max(0.f, b.angularDrag));
        b.body->setDamping(lin, ang);
    }

    /// The nearest body on the collider's object or an ancestor (colliders on children move with
    /// it).
    BodyRec3* bodyFor(ColRec3& c) {
        for (Transform* t = &c.comp->transform(); t; t = t->parent())
            if (auto* rb = t->gameObject()->getComponent<Rigidbody>())
                if (rb->record_) return static_cast<BodyRec3*>(rb->record_);
        return nullptr;
    }

    static bool onChild(const ColRec3& c) {
        return c.attached && c.attached->comp->gameObject() != c.comp->gameObject();
    }

    /// The collider's shape pose in its body's frame.
    btTransform relativePose(ColRec3& c, BodyRec3& b) {
        btTransform local(btQuaternion::getIdentity(),
                          bt(c.comp->center * c.comp->transform().lossyScale()));
        if (b.comp->gameObject() == c.comp->gameObject()) return local;
        Transform& bt0 = b.comp->transform();
        Transform& ct = c.comp->transform();
        btTransform body(bt(bt0.rotation()), bt(bt0.position()));
        btTransform child(bt(ct.rotation()), bt(ct.position()));
        // Read from the right: from the shape to the collider's object, out to the world, then
        // into the body's frame.
        return body.inverse() * child * local;
    }

    /// Brings bodies and collision objects up to date with fields and transforms changed by code.
    void sync() {
        // Which body a collider belongs to changes only when bodies or colliders come or go.
        bool structural = structureDirty_;
        structureDirty_ = false;
        bool moved = false;
        for (auto& c : colliders_) {
            Transform& t = c->comp->transform();
            uint64_t v = t.version();
            // A moved collider that is static or sits on a child may have been reparented.
            bool recheck = structural || (v != c->seenVersion && (!c->attached || onChild(*c)));
            BodyRec3* want = recheck ? bodyFor(*c) : c->attached;
            // A new record has no shape and so counts as stale, which is how a collider gets built
            // for the first time.
            bool stale = shapeStale(*c) || want != c->attached;
            if (!stale && v != c->seenVersion && t.lossyScale() != c->scale) stale = true;
            // When the whole body moves, its children's versions change too but their place within
            // it does not, so no rebuild is due. The tolerances absorb rounding in the two poses.
            if (!stale && v != c->seenVersion && c->inBody && onChild(*c)) {
                btTransform r = relativePose(*c, *c->attached);
                if ((r.getOrigin() - c->rel.getOrigin()).length() > 1e-5f ||
                    r.getRotation().angleShortestPath(c->rel.getRotation()) > 1e-4f)
                    stale = true;
            }
            if (stale) {
                BodyRec3* old = c->attached;
                // The separate object points at the shape that buildShape is about to free.
                dropOwn(*c);
                if (old && old != want) {
                    old->parts.erase(std::remove(old->parts.begin(), old->parts.end(), c.get()),
                                     old->parts.end());
                    old->shapeDirty = true;
                }
                if (old == want && old) old->shapeDirty = true;  // its shape is about to change
                // The old shape may still sit in a body's compound: take the body out first.
                if (old && old->inWorld) {
                    world_.removeRigidBody(old->body.get());
                    old->inWorld = false;
                    // The body may point straight at the collider's shape, so it gets the empty
                    // one until syncBody rebuilds it and puts it back at the end of this sync.
                    old->body->setCollisionShape(old->empty.get());
                    old->compound.reset();
                    old->shapeDirty = true;
                }
                buildShape(*c);
                c->attached = want;
                c->inBody = false;
                if (want) {
                    // The collider may already be listed when its body stayed the same; listing it
                    // twice would double its shape.
                    if (std::find(want->parts.begin(), want->parts.end(), c.get()) ==
                        want->parts.end())
                        want->parts.push_back(c.get());
                    want->shapeDirty = true;
                } else {
                    makeOwn(*c, false);
                }
            } else if (v != c->seenVersion) {
                // Moved without any change of shape. Colliders inside a body's shape need nothing
                // more, as the body carries them.
                c->seenVersion = v;
                if (c->own) {
                    c->own->setWorldTransform(ownPose(*c));
                    moved = true;
                }
            }
        }
        // syncBody is called before the ||, or short-circuiting would skip the remaining bodies
        // once one had moved.
        for (auto& r : bodies_) moved = syncBody(*r) || moved;
        // Queries start from the broadphase boxes, which would otherwise still be at the old
        // places.
        if (moved) world_.updateAabbs();
        syncedAt_ = Transform::latestVersion();
    }

    /// Applies a body's changed fields and a move made by code; true when it was moved.
    bool syncBody(BodyRec3& rr) {
        bool moved = false;
        BodyRec3* r = &rr;
        {
            Rigidbody& rb = *r->comp;
            // Plain fields can be changed without any notice, so they are compared with the values
            // last applied.
            if (r->shapeDirty || rb.isKinematic != r->kinematic || rb.mass != r->mass ||
                rb.useGravity != r->useGravity || rb.freezeRotation != r->freeze) {
                // Keep the parts in the order the colliders were made, so rebuilds are repeatable.
                std::sort(r->parts.begin(), r->parts.end(),
                          [](auto* a, auto* b) { return a->id < b->id; });
                bool wasKinematic = r->kinematic;
                // The velocities are put back if the body is dynamic both before and after. One
                // that turns kinematic stays at the zero set by the rebuild.
                btVector3 v = r->body->getLinearVelocity(), w = r->body->getAngularVelocity();
                rebuildBody(*r);
                if (!wasKinematic && !rb.isKinematic) {
                    r->body->setLinearVelocity(v);
                    r->body->setAngularVelocity(w);
                }
            }
            if (rb.drag != r->drag || rb.angularDrag != r->angularDrag) applyDamping(*r);
            Transform& t = rb.transform();
            uint64_t v = t.version();
            if (v != r->seenVersion) {
                r->seenVersion = v;
                btTransform x(bt(t.rotation()), bt(t.position()));
                const btTransform& cur = r->body->getWorldTransform();
                // A new version need not mean a new world pose, and a body that did not move
                // should not be woken.
                if (cur.getOrigin() != x.getOrigin() || cur.getRotation() != x.getRotation()) {
                    r->body->setWorldTransform(x);
                    r->body->setInterpolationWorldTransform(x);
                    // A sleeping body has to react to its new surroundings, for example by falling
                    // when moved off the ground.
                    r->body->activate(true);
                    moved = true;
                }
            }
        }
        return moved;
    }

    /// Before code reads or pushes a body: its fields set since the last step count.
    btRigidBody* refresh(BodyRec3& r) {
        syncIfNeeded();
        // Field changes leave the transform version alone, so syncIfNeeded can miss them; the body
        // is checked once more by itself.
        if (syncBody(r)) world_.updateSingleAabb(r.body.get());
        return r.inWorld ? r.body.get() : nullptr;
    }

    void syncIfNeeded() {
        // The version is global, so a change to any transform leads to a full pass over colliders
        // and bodies.
        if (structureDirty_ || syncedAt_ != Transform::latestVersion()) sync();
    }

    void writeBack() {
        for (auto& r : bodies_) {
            btRigidBody* b = r->body.get();
            // Kinematic bodies follow their transforms rather than drive them, and sleeping ones
            // have not moved.
            if (!r->inWorld || r->kinematic || !b->isActive()) {
                continue;
            }
            Transform& t = r->comp->transform();
            const btTransform& x = b->getWorldTransform();
            vec3 p = gv(x.getOrigin());
            quat q = gq(x.getRotation());
            // Written just when different, so resting bodies do not raise the transform version
            // and trigger another sync.
            if (t.position() != p) t.setPosition(p);
            if (!r->freeze && t.rotation() != q) t.setRotation(q);
            // Takes this write as seen. Otherwise the next sync would read it as a move made by
            // code.
            r->seenVersion = t.version();
        }
        for (auto& c : colliders_) {
            // The body carried these colliders along, so the new version is no news to sync.
            if (c->attached) c->seenVersion = c->comp->transform().version();
            if (c->own) {
                // Objects of their own follow their transforms (static colliders under moved
                // parents, triggers riding on a body).
                Transform& t = c->comp->transform();
                uint64_t v = t.version();
                // Attached colliders were marked as seen just above, so for them the version test
                // fails and the attachment itself has to trigger the update.
                if (v != c->seenVersion || c->attached) {
                    c->own->setWorldTransform(ownPose(*c));
                    c->seenVersion = v;
                }
            }
        }
        // Comes after the last transform write, so the physics' own moves do not make the next
        // query sync everything.
        syncedAt_ = Transform::latestVersion();
    }

    // --- stepping and contacts ------------------------------------------------------------------

    void step(float dt) {
        // Changes made by code go in first, the results go out to the transforms, and contacts are
        // read last. Handlers do not run here; deliver calls them.
        sync();
        // With 0 as the maximum of substeps, Bullet takes one step of exactly dt and keeps no
        // left-over time.
        world_.stepSimulation(dt, 0, dt);
        writeBack();
        collectContacts();
    }

    // Finds the collider behind a Bullet object. A riding or static object names it directly; for
    // a body, the index picks the compound's child. Without a compound or a valid index the first
    // part answers, and a body without parts gives null.
    ColRec3* colliderOf(const btCollisionObject* o, int index) {
        if (o->getUserIndex() == OwnerCollider) return static_cast<ColRec3*>(o->getUserPointer());
        if (o->getUserIndex() != OwnerBody) return nullptr;
        auto* b = static_cast<BodyRec3*>(o->getUserPointer());
        if (b->parts.empty()) return nullptr;
        if (b->compound && index >= 0 && index < static_cast<int>(b->parts.size()))
            return b->parts[index];
        return b->parts[0];
    }

    void collectContacts() {
        now_.clear();
        int n = dispatcher_.getNumManifolds();
        for (int i = 0; i < n; ++i) {
            btPersistentManifold* m = dispatcher_.getManifoldByIndexInternal(i);
            int count = m->getNumContacts();
            if (count == 0) continue;
            int best = -1;
            // The deepest point stands for the manifold, and starting at the slop rejects those
            // not yet touching. With distances 0.02, -0.003 and 0.005, the second is chosen.
            float bestDist = kTouchSlop;
            for (int k = 0; k < count; ++k) {
                float d = m->getContactPoint(k).getDistance();
                if (d <= bestDist) {
                    bestDist = d;
                    best = k;
                }
            }
            if (best < 0) continue;
            const btManifoldPoint& pt = m->getContactPoint(best);
            ColRec3* a = colliderOf(m->getBody0(), pt.m_index0);
            ColRec3* b = colliderOf(m->getBody1(), pt.m_index1);
            // Both sides must belong to a collider; a body with no parts gives none.
            if (!a || !b || a == b) continue;
            // The lower id becomes ra, so the pair has the same key in each step whichever body
            // Bullet lists first.
            bool flip = a->id > b->id;
            PairState3 ps;
            ps.ra = flip ? b : a;
            ps.rb = flip ? a : b;
            ps.ka = ps.ra->id;
            ps.kb = ps.rb->id;
            ps.trigger = a->trigger || b->trigger;
            if (!ps.trigger) {
                // Bullet's normal points from body 1 towards body 0.
                vec3 nrm = gv(pt.m_normalWorldOnB);
                // If body 0 has id 7 and body 1 id 3, the sides are swapped and the normal is
                // negated, so it still points from rb towards ra.
                ps.normal = flip ? -nrm : nrm;
                for (int k = 0; k < count && ps.points < PairState3::kMaxPoints; ++k) {
                    const btManifoldPoint& p = m->getContactPoint(k);
                    // A manifold may touch at one point while others are still apart; those are
                    // left out.
                    if (p.getDistance() > kTouchSlop) continue;
                    ps.point[ps.points] = gv(p.getPositionWorldOnB());
                    ps.separation[ps.points++] = p.getDistance();
                }
            }
            now_.push_back(ps);
        }
        // Sorting brings equal keys together for the removal of duplicates and puts the pairs in
        // the order the comparison below needs.
        std::sort(now_.begin(), now_.end());
        // Compound bodies can meet through more than one manifold; one pair each.
        now_.erase(
            std::unique(now_.begin(), now_.end(), [](auto& x, auto& y) { return x.sameKey(y); }),
            now_.end());
        size_t i = 0, j = 0;
        // Walks both sorted lists together. With (1,2) and (1,5) before and (1,2) and (3,4) now,
        // the result is Stay for (1,2), Exit for (1,5) and Enter for (3,4).
        while (i < now_.size() || j < pairs_.size()) {
            if (j == pairs_.size() || (i < now_.size() && now_[i] < pairs_[j])) {
                events_.push_back({Event::Enter, now_[i++]});
            } else if (i == now_.size() || pairs_[j] < now_[i]) {
                // An exit carries the details of the last step in which the pair touched, as there
                // are no newer ones.
                events_.push_back({Event::Exit, pairs_[j++]});
            } else {
                // A collider switched between solid and trigger while touching: the old kind of
                // contact is ended and the new kind begun, so enter and exit calls stay matched.
                if (pairs_[j].trigger != now_[i].trigger) {
                    events_.push_back({Event::Exit, pairs_[j]});
                    events_.push_back({Event::Enter, now_[i]});
                } else {
                    events_.push_back({Event::Stay, now_[i]});
                }
                ++i;
                ++j;
            }
        }
        // This step becomes the one to compare with next time; the older list is cleared and
        // refilled by the next step.
        std::swap(pairs_, now_);
    }

    static vec3 velocityOf(ColRec3* r) {
        return r->attached ? gv(r->attached->body->getLinearVelocity()) : vec3(0);
    }

    void deliver() {
        // A handler that gets here again returns at once, and the outer loop carries on with the
        // list.
        if (dispatching_) return;
        dispatching_ = true;
        // Walked by index: a handler that takes a collider out clears its pointers in this list.
        for (size_t i = 0; i < events_.size(); ++i) {
            for (int side = 0; side < 2; ++side) {
                const Event& e = events_[i];
                const PairState3& p = e.pair;
                // Checked for each side, because the first side's handlers may have removed one of
                // the two colliders.
                if (!p.ra || !p.rb) break;
                ColRec3* selfRec = side == 0 ? p.ra : p.rb;
                ColRec3* otherRec = side == 0 ? p.rb : p.ra;
                Collider* self = selfRec->comp;
                Collider* other = otherRec->comp;
                // Shared by all calls and refilled for each side, so a handler must copy what it
                // wants to keep.
                Collision& col = collision_;
                if (!p.trigger) {
                    col.collider = other;
                    col.thisCollider = self;
                    col.rigidbody = otherRec->attached ? otherRec->attached->comp : nullptr;
                    col.relativeVelocity = velocityOf(otherRec) - velocityOf(selfRec);
                    // The stored normal points towards ra. Negating it for rb makes it point
                    // towards the collider being told on both sides.
                    vec3 n = side == 0 ? p.normal : -p.normal;
                    col.contacts.clear();
                    for (int k = 0; k < p.points; ++k)
                        col.contacts.push_back({p.point[k], n, p.separation[k]});
                }
                // Copied because a handler may add events and make the vector move, which would
                // leave e and p dangling. The check passed below looks the event up by index for
                // the same reason.
                auto kind = e.kind;
                bool trigger = p.trigger;
                GameObject* bodyObject =
                    selfRec->attached ? selfRec->attached->comp->gameObject() : nullptr;
                physics_detail::callComponents(
                    self->gameObject(), bodyObject,
                    [&] { return events_[i].pair.ra && events_[i].pair.rb; },
                    [&](Component& c) {
                        if (trigger) {
                            if (kind == Event::Enter)
                                c.onTriggerEnter(*other);
                            else if (kind == Event::Stay)
                                c.onTriggerStay(*other);
                            else
                                c.onTriggerExit(*other);
                        } else {
                            if (kind == Event::Enter)
                                c.onCollisionEnter(col);
                            else if (kind == Event::Stay)
                                c.onCollisionStay(col);
                            else
                                c.onCollisionExit(col);
                        }
                    });
            }
        }
        // Cleared after the whole walk, so events added by handlers during it are delivered as
        // well.
        events_.clear();
        dispatching_ = false;
    }

    void objectGone(GameObject* o) {
        for (size_t i = colliders_.size(); i-- > 0;) {
            // A removal shortens the list during the walk; going downwards with a fresh bound
            // check keeps the index valid.
            if (i >= colliders_.size()) continue;
            ColRec3* r = colliders_[i].get();
            // ref is tested before comp is followed, so a component that is already gone is not
            // touched.
            if (r->ref && r->comp->gameObject() == o) removeCollider(r->comp);
        }
        for (size_t i = bodies_.size(); i-- > 0;) {
            if (i >= bodies_.size()) continue;
            BodyRec3* r = bodies_[i].get();
            if (r->ref && r->comp->gameObject() == o) removeBody(r->comp);
        }
    }

    // --- queries --------------------------------------------------------------------------------

    float reach(vec3 p) {
        // The farthest corner of an object's bounding box, plus 1, so that an endless ray can be
        // given an end beyond everything. A box from (0, 0, 0) to (1, 2, 2) seen from the origin
        // gives 3 + 1 = 4.
        float far = 0;
        auto& objs = world_.getCollisionObjectArray();
        for (int i = 0; i < objs.size(); ++i) {
            btVector3 lo, hi;
            objs[i]->getCollisionShape()->getAabb(objs[i]->getWorldTransform(), lo, hi);
            vec3 d = glm::max(glm::abs(gv(lo) - p), glm::abs(gv(hi) - p));
            far = std::max(far, glm::length(d));
        }
        return far + 1;
    }

    btTransform shapePose(ColRec3& c) {
        // The pose Bullet tested is wanted, so the separate object or the body is asked first. The
        // transform serves when the shape is in neither.
        if (c.own) return c.own->getWorldTransform();
        if (c.attached && c.inBody) {
            const btTransform& x = c.attached->body->getWorldTransform();
            return x * c.rel;
        }
        return ownPose(c);
    }

    void refine(ColRec3& c, vec3 from, vec3 d, float& distance, vec3& normal) {
        if (!c.shape) return;
        // The ray is moved into the shape's frame. The pose has no scale, so a distance there
        // equals one in the world. Each early return below leaves Bullet's own distance and normal
        // in place.
        btTransform x = shapePose(c);
        btTransform inv = x.inverse();
        vec3 o = gv(inv(bt(from)));
        vec3 ld = gv(inv.getBasis() * bt(d));
        if (c.kind == static_cast<int>(Collider::Kind::Box)) {
            vec3 h = gv(static_cast<btBoxShape*>(c.shape.get())->getHalfExtentsWithMargin());
            // Cuts the ray with the three pairs of faces; it is inside the box from the last
            // entry, tNear, to the first exit, tFar. With half size 1, origin x -5 and direction
            // +x, that is 4 to 6 and the normal is -x.
            float tNear = -1e30f, tFar = 1e30f;
            int axis = -1;
            float sign = 0;
            for (int i = 0; i < 3; ++i) {
                // A ray parallel to these faces would divide by zero. It misses if it starts
                // outside them; otherwise they set no limit.
                if (std::fabs(ld[i]) < 1e-12f) {
                    if (o[i] < -h[i] || o[i] > h[i]) return;
                    continue;
                }
                float t1 = (-h[i] - o[i]) / ld[i], t2 = (h[i] - o[i]) / ld[i];
                float s = -1;
                // Going in the negative direction the ray enters through the positive face, so the
                // ends and the normal's sign change over.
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
            // No face was entered, the ray misses, or it starts inside or past the box.
            if (axis < 0 || tNear > tFar || tNear < 0) return;
            if (std::fabs(tNear - distance) > 0.05f) return;  // not the face Bullet found
            vec3 ln(0);
            ln[axis] = sign;
            distance = tNear;
            normal = glm::normalize(gv(x.getBasis() * bt(ln)));
        } else if (c.kind == static_cast<int>(Collider::Kind::Sphere)) {
            float r = static_cast<btSphereShape*>(c.shape.get())->getRadius();
            // The direction has length 1, so the quadratic is t² + 2bt + q = 0. For radius 1,
            // origin z -5 and direction +z, b is -5, q is 24 and disc is 1, which gives t = 5 - 1
            // = 4.
            float b = glm::dot(o, ld);
            float q = glm::dot(o, o) - r * r;
            float disc = b * b - q;
            if (disc < 0) return;
            float t = -b - std::sqrt(disc);
            // The nearer crossing lies behind a ray that starts inside, or is too far from
            // Bullet's result to be the same hit.
            if (t < 0 || std::fabs(t - distance) > 0.05f) return;
            distance = t;
            normal = glm::normalize(gv(x.getBasis() * bt(o + ld * t)));
        }
    }

    // Keeps the record beside the public result, because sorting needs its id.
    struct Hit {
        ColRec3* col;
        RaycastHit hit;
    };

    std::vector<Hit> rayAll(vec3 origin, vec3 dir, float maxDistance, bool hitTriggers) {
        // Transforms moved since the last step have to count, or the ray would test old places.
        syncIfNeeded();
        std::vector<Hit> out;
        float len = glm::length(dir);
        // Written as a negated comparison so that NaN is turned away too, along with zero and
        // negative distances.
        if (len <= 0 || !(maxDistance > 0)) return out;
        vec3 d = dir / len;
        float dist = std::isfinite(maxDistance) ? maxDistance : reach(origin);
        struct Cast : btCollisionWorld::RayResultCallback {
            World3D* w;
            std::vector<Hit>* out;
            vec3 from, d;
            float dist;
            bool triggers;
            btScalar addSingleResult(btCollisionWorld::LocalRayResult& r,
                                     bool normalInWorld) override {
                // For a compound, Bullet puts the child's number in the triangle index; a plain
                // shape gives -1 and falls to the first part.
                int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
                ColRec3* c = w->colliderOf(r.m_collisionObject, index);
                // The return value becomes the ray's new limit. Returning 1 leaves its length
                // alone, so colliders behind this one are still reported.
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
                // Worked out after the refinement, so the point and the distance agree.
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
        std::sort(out.begin(), out.end(), [](const Hit& a, const Hit& b) {
            // Bullet reports hits in no fixed order. Equal distances go to the collider made
            // first, which keeps results repeatable.
            if (a.hit.distance != b.hit.distance) return a.hit.distance < b.hit.distance;
            return a.col->id < b.col->id;
        });
        return out;
    }
};

namespace {
World3D* currentWorld() {
    if (!Engine::hasCurrent()) return nullptr;
    return World3D::of(Engine::current());
}
btRigidBody* liveBody(void* record, const std::weak_ptr<World3D>& world) {
    // Null when the world is gone or the component has no record, and also when refresh finds the
    // body outside the world.
    auto w = world.lock();
    if (!w || !record) return nullptr;
    return w->refresh(*static_cast<BodyRec3*>(record));
}
}  // namespace

// --- Collider ---------------------------------------------------------------------------------

Collider::Collider(const Collider& o) : Component(o), isTrigger(o.isTrigger), center(o.center) {}

Collider::~Collider() {
    // The weak link yields nothing once the world is destroyed, and removal ignores a collider
    // that has already left.
    if (auto w = world_.lock()) w->removeCollider(this);
}

void Collider::onEnable() {
    if (World3D* w = World3D::of(engine())) {
        // Has to be set before anything uses the record, since sync and removal are reached
        // through it. weak_from_this works because createWorld3D holds the world in a shared_ptr.
        world_ = w->weak_from_this();
        w->addCollider(this);
    }
}

void Collider::onDisable() {
    if (auto w = world_.lock()) w->removeCollider(this);
}

Rigidbody* Collider::attachedRigidbody() const {
    auto w = world_.lock();
    if (!w || !record_) return nullptr;
    // Attachments are settled during a sync, so one that is due runs before the record is read.
    w->syncIfNeeded();
    auto* r = static_cast<ColRec3*>(record_);
    return r->attached ? r->attached->comp : nullptr;
}

const std::string& Collision::tag() const {
    // Static because the caller receives a reference to it.
    static const std::string none;
    return collider ? collider->gameObject()->tag : none;
}

// --- Rigidbody --------------------------------------------------------------------------------

Rigidbody::Rigidbody(const Rigidbody& o)
    : Component(o),
      mass(o.mass),
      drag(o.drag),
      angularDrag(o.angularDrag),
      useGravity(o.useGravity),
      isKinematic(o.isKinematic),
      interpolation(o.interpolation),
      freezeRotation(o.freezeRotation),
      pendingVelocity_(o.velocity()),
      pendingAngular_(o.angularVelocity()) {}

Rigidbody::~Rigidbody() {
    if (auto w = world_.lock()) w->removeBody(this);
}

void Rigidbody::onEnable() {
    if (World3D* w = World3D::of(engine())) {
        world_ = w->weak_from_this();
        w->addBody(this);
    }
}

void Rigidbody::onDisable() {
    if (auto w = world_.lock()) w->removeBody(this);
}

vec3 Rigidbody::velocity() const {
    // The body is read without a sync: its velocity is held by Bullet and not by the transform.
    if (!record_) return pendingVelocity_;
    return gv(static_cast<BodyRec3*>(record_)->body->getLinearVelocity());
}

void Rigidbody::setVelocity(vec3 v) {
    if (btRigidBody* b = liveBody(record_, world_)) {
        // The call is dropped for kinematic bodies, which rebuildBody also sets to zero velocity.
        if (b->isKinematicObject()) return;
        b->setLinearVelocity(bt(v));
        // Without this, a sleeping body would keep its new velocity and not move.
        b->activate(true);
    } else if (!record_) {
        // Kept until addBody gives it to the Bullet body.
        pendingVelocity_ = v;
    }
}

vec3 Rigidbody::angularVelocity() const {
    if (!record_) return pendingAngular_;
    // In radians per second as Bullet has it, unlike Rigidbody2D, which converts to degrees.
    return gv(static_cast<BodyRec3*>(record_)->body->getAngularVelocity());
}

void Rigidbody::setAngularVelocity(vec3 w) {
    if (btRigidBody* b = liveBody(record_, world_)) {
        if (b->isKinematicObject()) return;
        b->setAngularVelocity(bt(w));
        b->activate(true);
    } else if (!record_) {
        pendingAngular_ = w;
    }
}

void Rigidbody::addForce(vec3 f, ForceMode mode) {
    btRigidBody* b = liveBody(record_, world_);
    if (!b || b->isKinematicObject()) return;
    // Bullet stores the inverse, so the mass is recovered here for the modes that must not depend
    // on it.
    float m = b->getInvMass() > 0 ? 1 / b->getInvMass() : 0;
    switch (mode) {
        case ForceMode::Force:
            // Adds up until the next step uses it, while the impulse modes change the velocity at
            // once.
            b->applyCentralForce(bt(f));
            break;
        case ForceMode::Acceleration:
            // Multiplying by the mass cancels Bullet's division: 3 on mass 2 applies a force of 6
            // and still accelerates by 3.
            b->applyCentralForce(bt(f * m));
            break;
        case ForceMode::Impulse:
            b->applyCentralImpulse(bt(f));
            break;
        case ForceMode::VelocityChange:
            b->setLinearVelocity(b->getLinearVelocity() + bt(f));
            break;
    }
    b->activate(true);
}

void Rigidbody::addForceAtPosition(vec3 f, vec3 p, ForceMode mode) {
    btRigidBody* b = liveBody(record_, world_);
    if (!b || b->isKinematicObject()) return;
    float m = b->getInvMass() > 0 ? 1 / b->getInvMass() : 0;
    // Bullet wants the offset from the centre of mass, not the point itself. A zero offset pushes
    // without turning.
    btVector3 rel = bt(p) - b->getCenterOfMassPosition();
    switch (mode) {
        case ForceMode::Force:
            b->applyForce(bt(f), rel);
            break;
        case ForceMode::Acceleration:
            b->applyForce(bt(f * m), rel);
            break;
        case ForceMode::Impulse:
            b->applyImpulse(bt(f), rel);
            break;
        case ForceMode::VelocityChange:
            // The impulse f * m changes the linear velocity by exactly f, and the offset adds
            // spin.
            b->applyImpulse(bt(f * m), rel);
            break;
    }
    b->activate(true);
}

void Rigidbody::addTorque(vec3 t, ForceMode mode) {
    btRigidBody* b = liveBody(record_, world_);
    if (!b || b->isKinematicObject()) return;
    switch (mode) {
        case ForceMode::Force:
            b->applyTorque(bt(t));
            break;
        case ForceMode::Impulse:
            b->applyTorqueImpulse(bt(t));
            break;
        case ForceMode::Acceleration:
        case ForceMode::VelocityChange: {
            // Ignoring mass: scale by the inertia so the angular change is what was asked for.
            btVector3 inertia = b->getInvInertiaDiagLocal();
            // The inertia is known along the body's own axes, so the torque is turned into that
            // frame, scaled there and turned back.
            btVector3 local = b->getWorldTransform().getBasis().transpose() * bt(t);
            // Dividing by the inverse multiplies by the inertia: asking for 3 on an axis with
            // inverse 0.5 gives a torque of 6. An axis with inverse 0 cannot turn and gets none.
            for (int i = 0; i < 3; ++i) local[i] = inertia[i] > 0 ? local[i] / inertia[i] : 0;
            btVector3 world = b->getWorldTransform().getBasis() * local;
            if (mode == ForceMode::Acceleration)
                b->applyTorque(world);
            else
                b->applyTorqueImpulse(world);
            break;
        }
    }
    b->activate(true);
}

vec3 Rigidbody::position() const {
    if (!record_) return transform().position();
    // While registered, the body's pose is the answer, so a transform changed since the last sync
    // does not show here yet.
    return gv(static_cast<BodyRec3*>(record_)->body->getWorldTransform().getOrigin());
}

quat Rigidbody::rotation() const {
    if (!record_) return transform().rotation();
    return gq(static_cast<BodyRec3*>(record_)->body->getWorldTransform().getRotation());
}

bool Rigidbody::isSleeping() const {
    // A body that is not in the world is reported as not sleeping.
    return record_ && !static_cast<BodyRec3*>(record_)->body->isActive();
}

void Rigidbody::wakeUp() {
    if (btRigidBody* b = liveBody(record_, world_)) b->activate(true);
}

// --- queries ----------------------------------------------------------------------------------

namespace Physics {

bool raycast(vec3 origin, vec3 direction, RaycastHit& hit, float maxDistance, bool hitTriggers) {
    // Cleared up front, so a miss leaves no result from an earlier call.
    hit = {};
    World3D* w = currentWorld();
    if (!w) return false;
    auto all = w->rayAll(origin, direction, maxDistance, hitTriggers);
    if (all.empty()) return false;
    // The list is sorted by distance, so the first entry is the nearest hit.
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
    // Without a world this gives the value a new world starts with.
    return w ? gv(w->world_.getGravity()) : vec3(0, -9.81f, 0);
}

void setGravity(vec3 g) {
    World3D* w = currentWorld();
    if (!w) return;
    w->world_.setGravity(bt(g));  // bodies with gravity off keep their flag and stay at zero
    // Bullet does not simulate sleeping bodies, so they would ignore the new gravity until
    // something woke them.
    for (auto& b : w->bodies_) b->body->activate(true);
}

}  // namespace Physics

namespace physics_detail {
std::shared_ptr<World3D> createWorld3D(Engine& engine) {
    // Has to be owned by a shared_ptr, because components take a weak link through weak_from_this
    // when they are enabled.
    auto w = std::make_shared<World3D>(engine);
    engine.setService(w);
    return w;
}
World3D* world3D(Engine& e) {
    return World3D::of(e);
}
void simulate(World3D& w, float dt) {
    w.step(dt);
}
void deliverContacts(World3D& w) {
    w.deliver();
}
void objectGone(World3D& w, GameObject* o) {
    w.objectGone(o);
}
}  // namespace physics_detail

}  // namespace gp
