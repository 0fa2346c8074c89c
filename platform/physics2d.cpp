// The 2D world on Box2D: keeps bodies and fixtures in step with the components and reports
// contacts.
#include "platform/physics2d.h"
#include "platform/physics_dispatch.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "platform/log.h"

namespace gp {

namespace {

// The world keeps one record per enabled component, and the components point back at theirs
// through record_. Enabling a component registers it, sync() carries fields and transforms into
// Box2D, step() advances the simulation, writes poses back to the transforms and queues contact
// events, and deliver() later hands those events to the components. Queries sync first when
// something has moved. Version numbers on the transforms tell moves made by code from the poses
// the world wrote itself.
struct BodyRec;

// At most one of attached and ownBody is set: attached when a Rigidbody2D carries the fixture,
// ownBody when the collider stands alone. Both are null between registration and the next sync,
// and again after the carrying body is removed.
struct ColRec {
    GP_POOLED_OPERATORS
    Ref<Collider2D> ref;
    // Raw pointer for quick access; ref is what tells the world's destructor whether the component
    // still exists.
    Collider2D* comp = nullptr;
    uint64_t id = 0;
    BodyRec* attached = nullptr;
    b2Body* ownBody = nullptr;  // static body for a collider without a Rigidbody2D
    b2Fixture* fixture = nullptr;
    // Transform version last taken into account. A different current version means the object has
    // moved, turned or been scaled since.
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

// The Box2D body is created together with the record and destroyed with it, so body is valid for
// as long as a component's record_ points here.
struct BodyRec {
    GP_POOLED_OPERATORS
    Ref<Rigidbody2D> ref;
    Rigidbody2D* comp = nullptr;
    uint64_t id = 0;
    b2Body* body = nullptr;
    uint64_t seenVersion = 0;
    b2Vec2 lastPos{0, 0};  // the pose last written to the transform
    float lastAngle = 0;
    // Set whenever shapes, type, mass or rotation locking change, because Box2D then recomputes or
    // needs new mass data; applyMass clears it.
    bool massDirty = true;
    // Field values last applied.
    RigidbodyType2D type = RigidbodyType2D::Dynamic;
    float mass = -1, gravityScale = 1, linearDrag = 0, angularDrag = 0;
    bool freeze = false, simulated = true;
};

b2BodyType toB2(RigidbodyType2D t) {
    switch (t) {
        case RigidbodyType2D::Kinematic:
            return b2_kinematicBody;
        case RigidbodyType2D::Static:
            return b2_staticBody;
        default:
            return b2_dynamicBody;
    }
}

// Turns the x axis by the rotation and measures its direction in the xy plane, so tilt about the
// other axes does not need separate handling. The result is in radians between -pi and pi.
float zAngle(const Transform& t) {
    vec3 r = t.rotation() * vec3(1, 0, 0);
    return std::atan2(r.y, r.x);
}

// buildFixture stores the record's address in the fixture's user data, which is how a Box2D
// callback finds its way back to a component.
ColRec* recOf(b2Fixture* f) {
    return reinterpret_cast<ColRec*>(f->GetUserData().pointer);
}

/// A touching pair, a being the collider made first. Plain data: the world clears the record
/// pointers of pending events when a collider leaves, so they never dangle.
struct PairState {
    // Keys are the record ids, smaller first, so the same two colliders give the same key
    // whichever way round Box2D reports them. Ids are not reused, unlike addresses.
    uint64_t ka = 0, kb = 0;
    ColRec* ra = nullptr;
    ColRec* rb = nullptr;
    bool trigger = false;
    // Collision details of the step (only for solid pairs).
    int points = 0;
    vec2 normal{0};  // from a towards b
    vec2 point[b2_maxManifoldPoints];
    float separation[b2_maxManifoldPoints];
    // Orders by ka, then kb. collectContacts depends on this order when it merges the pairs of two
    // steps.
    bool operator<(const PairState& o) const { return ka != o.ka ? ka < o.ka : kb < o.kb; }
    bool sameKey(const PairState& o) const { return ka == o.ka && kb == o.kb; }
};

}  // namespace

class World2D : public std::enable_shared_from_this<World2D> {
public:
    explicit World2D(Engine& e) : engine_(e), world_(b2Vec2(0, -9.81f)) {}
    ~World2D() {
        // Components that outlive the world (they should not) must not reach back into it.
        for (auto& c : colliders_)
            if (c->ref) c->comp->record_ = nullptr;
        for (auto& b : bodies_)
            if (b->ref) b->comp->record_ = nullptr;
    }

    // Null when the engine has no 2D world; callers test for that.
    static World2D* of(Engine& e) { return e.service<World2D>(); }

    Engine& engine_;
    b2World world_;
    // Held by pointer because fixtures, pairs and components store record addresses, which must
    // survive growth of the vector.
    std::vector<std::unique_ptr<ColRec>> colliders_;
    std::vector<std::unique_ptr<BodyRec>> bodies_;
    std::vector<PairState> pairs_;  // sorted by key
    std::vector<PairState> now_;    // built each step (kept to reuse its memory)
    Collision2D collision_;         // reused for every call, so delivery does not allocate
    uint64_t nextId_ = 1;
    uint64_t syncedAt_ = 0;  // Transform::latestVersion() at the last full sync
    // Colliders or bodies came or went since the last sync, so the body each collider belongs to
    // has to be looked up again. Starts true to force the first sync.
    bool structureDirty_ = true;
    bool dispatching_ = false;

    // Holds its own copy of the pair, since pairs_ is replaced by the next step and an Exit event
    // describes a pair no longer in it.
    struct Event {
        enum Kind { Enter, Stay, Exit } kind;
        PairState pair;
    };
    std::vector<Event> events_;

    // --- registration --------------------------------------------------------------------------

    void addCollider(Collider2D* c) {
        if (c->record_) return;
        std::unique_ptr<ColRec> rec(new ColRec);  // every field has its default; no zeroing first
        rec->ref = c;
        rec->comp = c;
        rec->id = nextId_++;
        c->record_ = rec.get();
        colliders_.push_back(std::move(rec));
        structureDirty_ = true;
    }

    // Leaves the record as if never built, ready for buildFixture. The fixture is removed through
    // its carrier, so attached must still be set at that point; the carrier then needs its mass
    // worked out again from the shapes that remain.
    void destroyFixture(ColRec& r) {
        if (r.fixture && r.attached && r.attached->body)
            r.attached->body->DestroyFixture(r.fixture);
        r.fixture = nullptr;
        if (r.ownBody) world_.DestroyBody(r.ownBody);  // takes its fixture with it
        r.ownBody = nullptr;
        if (r.attached) r.attached->massDirty = true;
        r.attached = nullptr;
    }

    // Forgets the pairs in pairs_ outright, so the next step finds nothing to report an Exit for.
    // Queued events are blanked rather than erased because deliver may be walking that list by
    // index.
    void dropPairsOf(const ColRec* r) {
        pairs_.erase(std::remove_if(pairs_.begin(), pairs_.end(),
                                    [&](const PairState& p) { return p.ra == r || p.rb == r; }),
                     pairs_.end());
        for (auto& e : events_)
            if (e.pair.ra == r || e.pair.rb == r) e.pair.ra = e.pair.rb = nullptr;
    }

    // A second call finds record_ null and returns, which lets onDisable and the destructor both
    // call it. Pairs and events have to let go of the record before the erase frees it.
    void removeCollider(Collider2D* c) {
        auto* r = static_cast<ColRec*>(c->record_);
        if (!r) return;
        c->record_ = nullptr;
        destroyFixture(*r);
        dropPairsOf(r);
        colliders_.erase(std::find_if(colliders_.begin(), colliders_.end(),
                                      [&](auto& p) { return p.get() == r; }));
        structureDirty_ = true;
    }

    // Unlike a collider, a body is created in Box2D at once, so velocities and forces work
    // straight after enabling. It starts from the transform's pose and from the pending
    // velocities, which were either set while disabled or saved by removeBody.
    void addBody(Rigidbody2D* b) {
        if (b->record_) return;
        std::unique_ptr<BodyRec> rec(new BodyRec);
        rec->ref = b;
        rec->comp = b;
        rec->id = nextId_++;
        b2BodyDef def;
        Transform& t = b->transform();
        vec3 p = t.position();
        def.position.Set(p.x, p.y);
        def.angle = zAngle(t);
        def.type = toB2(b->bodyType);
        def.linearVelocity.Set(b->pendingVelocity_.x, b->pendingVelocity_.y);
        def.angularVelocity = b->pendingAngular_ * maths::deg2rad;
        rec->body = world_.CreateBody(&def);
        rec->seenVersion = t.version();
        rec->type = b->bodyType;
        // Forced, because the record's defaults may equal the component's values while the new
        // Box2D body has not been given them.
        applyBodyFields(*rec, true);
        b->record_ = rec.get();
        bodies_.push_back(std::move(rec));
        structureDirty_ = true;
    }

    // Saves the velocities in the component first, so disabling and enabling again resumes the
    // motion.
    void removeBody(Rigidbody2D* b) {
        auto* r = static_cast<BodyRec*>(b->record_);
        if (!r) return;
        b->record_ = nullptr;
        b2Vec2 v = r->body->GetLinearVelocity();
        b->pendingVelocity_ = {v.x, v.y};
        b->pendingAngular_ = r->body->GetAngularVelocity() * maths::rad2deg;
        // Its colliders lose their fixtures with the body; they come back as static ones.
        for (auto& c : colliders_)
            if (c->attached == r) {
                // DestroyBody below frees these fixtures, so the pointers are cleared here;
                // destroyFixture would otherwise free them a second time. The records stay
                // registered, and the missing fixture makes fixtureStale rebuild them at the next
                // sync.
                c->fixture = nullptr;
                c->attached = nullptr;
            }
        world_.DestroyBody(r->body);
        bodies_.erase(
            std::find_if(bodies_.begin(), bodies_.end(), [&](auto& p) { return p.get() == r; }));
        structureDirty_ = true;
    }

    // --- keeping Box2D in step with the components ----------------------------------------------

    void applyBodyFields(BodyRec& r, bool force) {
        Rigidbody2D& c = *r.comp;
        b2Body* b = r.body;
        if (force || c.bodyType != r.type) {
            r.type = c.bodyType;
            b->SetType(toB2(c.bodyType));
            r.massDirty = true;
        }
        if (force || c.gravityScale != r.gravityScale)
            b->SetGravityScale(r.gravityScale = c.gravityScale);
        if (force || c.linearDrag != r.linearDrag)
            b->SetLinearDamping(r.linearDrag = std::max(0.f, c.linearDrag));
        if (force || c.angularDrag != r.angularDrag)
            b->SetAngularDamping(r.angularDrag = std::max(0.f, c.angularDrag));
        if (force || c.freezeRotation != r.freeze) {
            b->SetFixedRotation(r.freeze = c.freezeRotation);
            r.massDirty = true;
        }
        if (force || c.simulated != r.simulated) b->SetEnabled(r.simulated = c.simulated);
        if (c.mass != r.mass) r.massDirty = true;
    }

    // Fixtures are built with density 1, so ResetMassData yields the area as mass along with the
    // matching centre and inertia. Those are then scaled to the component's mass; a mass of zero
    // or less becomes 1e-4, as a dynamic body needs a positive one.
    void applyMass(BodyRec& r) {
        r.massDirty = false;
        r.mass = r.comp->mass;
        // Static and kinematic bodies have no use for mass. Becoming dynamic later sets massDirty
        // again through applyBodyFields.
        if (r.body->GetType() != b2_dynamicBody) return;
        r.body->ResetMassData();
        b2MassData md;
        r.body->GetMassData(&md);
        float m = r.comp->mass > 0 ? r.comp->mass : 1e-4f;
        if (md.mass > 0) {
            // The shapes give the inertia for unit density; scale it to the mass asked for.
            float k = m / md.mass;
            md.I = (md.I - md.mass * b2Dot(md.center, md.center)) * k +
                   m * b2Dot(md.center, md.center);
        } else {
            md.I = 0;
            md.center.SetZero();
        }
        md.mass = m;
        // SetMassData expects no inertia from a body that must not turn.
        if (r.comp->freezeRotation) md.I = 0;
        r.body->SetMassData(&md);
    }

    /// The nearest body on the collider's object or an ancestor (colliders on children move with
    /// it).
    BodyRec* bodyFor(ColRec& c) {
        // The walk starts at the collider's own object. A Rigidbody2D without a record, such as a
        // disabled one, is passed over and the search goes on to its ancestors.
        for (Transform* t = &c.comp->transform(); t; t = t->parent())
            if (auto* rb = t->gameObject()->getComponent<Rigidbody2D>())
                if (rb->record_) return static_cast<BodyRec*>(rb->record_);
        return nullptr;
    }

    // True when the carrying body is on another object, in which case the collider's place within
    // the body can change by itself.
    static bool onChild(const ColRec& c) {
        return c.attached && c.attached->comp->gameObject() != c.comp->gameObject();
    }

    /// Where a collider on a child sits in its body's frame.
    static void relativePose(Collider2D& col, BodyRec& body, vec2& pos, float& angle) {
        Transform& bt = body.comp->transform();
        Transform& ct = col.transform();
        float ba = zAngle(bt);
        vec2 d = vec2(ct.position()) - vec2(bt.position());
        // Turning the world offset back by the body's angle gives body coordinates. For a body at
        // (1, 0) turned 90 degrees and a child at (1, 2), d is (0, 2) and pos comes out as (2, 0).
        float cs = std::cos(-ba), sn = std::sin(-ba);
        pos = {d.x * cs - d.y * sn, d.x * sn + d.y * cs};
        angle = zAngle(ct) - ba;
    }

    // Records what the fixture is made from, so fixtureStale and sync can tell later whether it
    // still fits. The caller must have run destroyFixture first, or the old fixture or static body
    // would be left behind in the world.
    void buildFixture(ColRec& c, BodyRec* body) {
        Collider2D& col = *c.comp;
        Transform& t = col.transform();
        c.circle = col.isCircle();
        c.size = col.boxSize();
        c.radius = col.circleRadius();
        c.offset = col.offset;
        c.scale = t.lossyScale();
        c.trigger = col.isTrigger;
        // Box2D has no scale, so it is baked into the shape. Extents take its absolute value while
        // the offset keeps the sign: scale (-2, 1) with offset (1, 0) and size (1, 1) gives a
        // half-width of 1 centred at (-2, 0).
        vec2 s(std::fabs(c.scale.x), std::fabs(c.scale.y));
        vec2 off(col.offset.x * c.scale.x, col.offset.y * c.scale.y);
        float angle = 0;
        c.relPos = vec2(0);
        c.relAngle = 0;
        if (body && body->comp->gameObject() != col.gameObject()) {
            relativePose(col, *body, c.relPos, c.relAngle);
            float cs = std::cos(c.relAngle), sn = std::sin(c.relAngle);
            // The scaled offset is in the child's axes; turning it by the child's relative angle
            // and adding the child's position puts it in the body's frame.
            off = c.relPos + vec2(off.x * cs - off.y * sn, off.x * sn + off.y * cs);
            angle = c.relAngle;
        }
        b2Body* target = nullptr;
        if (body) {
            target = body->body;
            // Creating a fixture with density makes Box2D recompute the body's mass, replacing the
            // one asked for.
            body->massDirty = true;
        } else {
            b2BodyDef def;
            def.type = b2_staticBody;
            vec3 p = t.position();
            def.position.Set(p.x, p.y);
            def.angle = zAngle(t);
            c.ownBody = target = world_.CreateBody(&def);
        }
        c.attached = body;
        c.seenVersion = t.version();
        b2FixtureDef fd;
        fd.isSensor = c.trigger;
        fd.density = 1;
        fd.friction = 0.4f;
        // The address stays valid for the fixture's life because the record is owned through a
        // pointer and destroys its fixture before it goes.
        fd.userData.pointer = reinterpret_cast<uintptr_t>(&c);
        b2CircleShape circle;
        b2PolygonShape box;
        if (c.circle) {
            // A circle cannot become an ellipse, so the larger scale factor sets its radius:
            // radius 0.5 with scale (2, 3) gives 1.5. The lower limit keeps the shape from
            // collapsing to nothing.
            circle.m_radius = std::max(1e-4f, c.radius * std::max(s.x, s.y));
            circle.m_p.Set(off.x, off.y);
            fd.shape = &circle;
        } else {
            box.SetAsBox(std::max(1e-4f, c.size.x * s.x * 0.5f),
                         std::max(1e-4f, c.size.y * s.y * 0.5f), b2Vec2(off.x, off.y), angle);
            fd.shape = &box;
        }
        // CreateFixture clones the shape, so the local circle and box may go out of scope.
        c.fixture = target->CreateFixture(&fd);
    }

    // Looks at what can change without touching the transform: the carrier, the trigger flag, the
    // offset and the size. Scale and relative pose are checked by sync, and there only after the
    // transform's version has changed.
    bool fixtureStale(const ColRec& c, BodyRec* want) const {
        const Collider2D& col = *c.comp;
        if (!c.fixture || c.attached != want) return true;
        if (c.trigger != col.isTrigger || c.offset != col.offset) return true;
        if (c.circle ? c.radius != col.circleRadius() : c.size != col.boxSize()) return true;
        return false;
    }

    /// Brings bodies and fixtures up to date with fields and transforms changed by code.
    void sync() {
        syncedAt_ = Transform::latestVersion();
        // Which body a collider belongs to changes only when bodies or colliders come or go.
        bool structural = structureDirty_;
        structureDirty_ = false;
        for (auto& r : bodies_) {
            applyBodyFields(*r, false);
            Transform& t = r->comp->transform();
            uint64_t v = t.version();
            if (v != r->seenVersion) {
                r->seenVersion = v;
                vec3 p = t.position();
                b2Vec2 bp = r->body->GetPosition();
                float a = zAngle(t);
                // A new version may come from a change of scale or z alone. Setting an equal pose
                // would needlessly wake a sleeping body.
                if (bp.x != p.x || bp.y != p.y || std::fabs(a - r->body->GetAngle()) > 1e-6f) {
                    r->body->SetTransform(b2Vec2(p.x, p.y), a);
                    r->body->SetAwake(true);
                }
            }
        }
        for (auto& c : colliders_) {
            Transform& t = c->comp->transform();
            uint64_t v = t.version();
            // A moved collider that is static or sits on a child may have been reparented.
            bool recheck = structural || (v != c->seenVersion && (!c->attached || onChild(*c)));
            BodyRec* want = recheck ? bodyFor(*c) : c->attached;
            bool stale = fixtureStale(*c, want);
            // The transform changed but the fields did not. A new scale needs a new shape, and so
            // does a child that moved relative to its body.
            if (!stale && v != c->seenVersion) {
                vec3 s = t.lossyScale();
                if (s != c->scale) stale = true;
                if (!stale && onChild(*c)) {
                    vec2 rp;
                    float ra;
                    relativePose(*c->comp, *c->attached, rp, ra);
                    // When body and child move together the relative pose comes out the same but
                    // for rounding; these tolerances absorb that, so the fixture is not rebuilt
                    // each time.
                    if (glm::length(rp - c->relPos) > 1e-5f ||
                        std::fabs(maths::deltaAngle(ra * maths::rad2deg,
                                                    c->relAngle * maths::rad2deg)) > 1e-3f)
                        stale = true;
                }
            }
            if (stale) {
                // A Box2D shape is not altered in place here: the fixture is replaced, on
                // whichever body now carries it, and buildFixture records the new version.
                destroyFixture(*c);
                buildFixture(*c, want);
            } else if (v != c->seenVersion) {
                c->seenVersion = v;
                // A fixture on a Rigidbody2D moves with that body, so just the collider's own
                // static body has to be placed anew.
                if (c->ownBody) {
                    vec3 p = t.position();
                    c->ownBody->SetTransform(b2Vec2(p.x, p.y), zAngle(t));
                }
            }
        }
        // Masses come last because the collider loop may add or remove fixtures, and applyMass
        // needs the final set of shapes.
        for (auto& r : bodies_)
            if (r->massDirty) applyMass(*r);
        syncedAt_ = Transform::latestVersion();
    }

    // Cheap when nothing happened: one flag and one version comparison. It notices transforms and
    // registrations but not edits to plain fields, which is why refresh compares the body's fields
    // itself and step calls sync unconditionally.
    void syncIfNeeded() {
        if (structureDirty_ || syncedAt_ != Transform::latestVersion()) sync();
    }

    /// Before code reads or pushes a body: its fields set since the last step count.
    b2Body* refresh(BodyRec& r) {
        syncIfNeeded();
        applyBodyFields(r, false);
        if (r.massDirty) applyMass(r);
        return r.body;
    }

    // Copies simulated poses to the transforms and records the resulting versions, so that the
    // next sync does not take them for moves made by code. Static and disabled bodies are skipped,
    // as the simulation does not move them.
    void writeBack() {
        for (auto& r : bodies_) {
            b2Body* b = r->body;
            if (b->GetType() == b2_staticBody || !b->IsEnabled()) continue;
            Transform& t = r->comp->transform();
            b2Vec2 p = b->GetPosition();
            float a = b->GetAngle();
            bool untouched = t.version() == r->seenVersion;
            // Unchanged since our last write (a resting or sleeping body): nothing to do.
            if (untouched && p == r->lastPos && a == r->lastAngle) continue;
            vec3 cur = t.position();
            // The simulation knows nothing of z, so the object keeps its own, which also decides
            // the drawing order used by above().
            if (cur.x != p.x || cur.y != p.y) t.setPosition(vec3(p.x, p.y, cur.z));
            // The rotation written is a pure turn about z, so it is left alone when neither the
            // angle nor the transform has changed.
            if (!untouched || a != r->lastAngle) t.setRotation(glm::angleAxis(a, vec3(0, 0, 1)));
            r->lastPos = p;
            r->lastAngle = a;
            r->seenVersion = t.version();
        }
        // Our own writes must not read as moves made by code.
        for (auto& c : colliders_)
            if (c->attached) c->seenVersion = c->comp->transform().version();
        for (auto& c : colliders_)
            if (c->ownBody && c->seenVersion != c->comp->transform().version()) {
                // A static collider under a moved body follows it.
                Transform& t = c->comp->transform();
                vec3 p = t.position();
                c->ownBody->SetTransform(b2Vec2(p.x, p.y), zAngle(t));
                c->seenVersion = t.version();
            }
        syncedAt_ = Transform::latestVersion();
    }

    // --- stepping and contacts ------------------------------------------------------------------

    void step(float dt) {
        sync();
        world_.Step(dt, 8, 3);
        writeBack();
        collectContacts();
    }

    // Puts the older collider first to match the key order. A null contact, used for overlaps
    // found by query, leaves the pair without points or normal.
    void addPair(ColRec* a, ColRec* b, b2Contact* contact) {
        if (a->id > b->id) std::swap(a, b);
        PairState ps;
        ps.ka = a->id;
        ps.kb = b->id;
        ps.ra = a;
        ps.rb = b;
        ps.trigger = a->fixture->IsSensor() || b->fixture->IsSensor();
        if (contact && !ps.trigger) {
            b2WorldManifold wm;
            contact->GetWorldManifold(&wm);
            // Box2D's normal points from its fixture A to fixture B. If A is not our a, it is
            // reversed so that the stored normal runs from a to b.
            bool flip = recOf(contact->GetFixtureA()) != a;
            ps.normal = flip ? vec2(-wm.normal.x, -wm.normal.y) : vec2(wm.normal.x, wm.normal.y);
            ps.points = contact->GetManifold()->pointCount;
            for (int i = 0; i < ps.points; ++i) {
                ps.point[i] = {wm.points[i].x, wm.points[i].y};
                ps.separation[i] = wm.separations[i];
            }
        }
        now_.push_back(ps);
    }

    // Gathers the touching pairs of this step, compares them with those of the previous one and
    // turns the differences into events. Events are appended, so several steps may run before one
    // delivery without losing their order.
    void collectContacts() {
        now_.clear();
        for (b2Contact* c = world_.GetContactList(); c; c = c->GetNext()) {
            // Box2D lists a contact as soon as the bounding boxes meet; the shapes themselves may
            // still be apart.
            if (!c->IsTouching()) continue;
            ColRec* a = recOf(c->GetFixtureA());
            ColRec* b = recOf(c->GetFixtureB());
            if (a && b) addPair(a, b, c);
        }
        // Box2D only pairs fixtures when one body is dynamic; a kinematic body against a static or
        // kinematic one still reports here, without any response.
        for (auto& r : bodies_) {
            b2Body* body = r->body;
            if (body->GetType() != b2_kinematicBody || !body->IsEnabled()) continue;
            for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
                struct Query : b2QueryCallback {
                    World2D* w;
                    b2Fixture* self;
                    bool ReportFixture(b2Fixture* g) override {
                        b2Body* other = g->GetBody();
                        // Pairs with a dynamic body are already in the contact list, and a body's
                        // own fixtures do not count against each other.
                        if (other == self->GetBody() || other->GetType() == b2_dynamicBody)
                            return true;
                        // The query compares enlarged bounding boxes, so the exact shapes are
                        // tested before a pair is added.
                        if (b2TestOverlap(self->GetShape(), 0, g->GetShape(), 0,
                                          self->GetBody()->GetTransform(), other->GetTransform()))
                            if (ColRec* a = recOf(self))
                                if (ColRec* b = recOf(g)) w->addPair(a, b, nullptr);
                        return true;
                    }
                } q;
                q.w = this;
                q.self = f;
                world_.QueryAABB(&q, f->GetAABB(0));
            }
        }
        std::sort(now_.begin(), now_.end());
        // Two kinematic bodies find each other twice.
        now_.erase(
            std::unique(now_.begin(), now_.end(), [](auto& x, auto& y) { return x.sameKey(y); }),
            now_.end());
        // Walk both sorted lists: new pairs enter, kept ones stay, missing ones exit.
        size_t i = 0, j = 0;
        // With old pairs (1,2), (1,3) and new pairs (1,3), (2,4), this queues Exit for (1,2), Stay
        // for (1,3) and Enter for (2,4). Both lists must be sorted by key and free of duplicates.
        while (i < now_.size() || j < pairs_.size()) {
            if (j == pairs_.size() || (i < now_.size() && now_[i] < pairs_[j])) {
                events_.push_back({Event::Enter, now_[i++]});
            } else if (i == now_.size() || pairs_[j] < now_[i]) {
                events_.push_back({Event::Exit, pairs_[j++]});
            } else {
                // A collider changed between trigger and solid. The old pair leaves under its old
                // flag and the new one enters under its new flag, so handlers of either sort see
                // matching enter and exit calls.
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
        // The new pairs become the reference for the next step; the old buffer is cleared there
        // and its memory reused.
        std::swap(pairs_, now_);
    }

    // A collider without a Rigidbody2D stands still, so its velocity counts as zero.
    static vec2 velocityOf(ColRec* r) {
        if (!r->attached) return vec2(0);
        b2Vec2 v = r->attached->body->GetLinearVelocity();
        return {v.x, v.y};
    }

    void deliver() {
        // A handler that brings about another delivery gets nothing from it; the outer loop is
        // already working through the list.
        if (dispatching_) return;
        dispatching_ = true;
        // Walked by index: a handler that takes a collider out clears its pointers in this list.
        for (size_t i = 0; i < events_.size(); ++i) {
            for (int side = 0; side < 2; ++side) {
                // Fetched anew for each side, since handlers of the first side may have altered
                // the list.
                const Event& e = events_[i];
                const PairState& p = e.pair;
                // A handler for the first side may have removed either collider. Both pointers are
                // then null and the second side is skipped too.
                if (!p.ra || !p.rb) break;
                ColRec* selfRec = side == 0 ? p.ra : p.rb;
                ColRec* otherRec = side == 0 ? p.rb : p.ra;
                Collider2D* self = selfRec->comp;
                Collider2D* other = otherRec->comp;
                Collision2D& col = collision_;
                if (!p.trigger) {
                    col.collider = other;
                    col.otherCollider = self;
                    col.rigidbody = otherRec->attached ? otherRec->attached->comp : nullptr;
                    col.relativeVelocity = velocityOf(otherRec) - velocityOf(selfRec);
                    // The stored normal runs from a to b. Side 0 reports to a, so it is reversed
                    // there; in both cases the handler sees a normal pointing from the other
                    // collider towards itself.
                    vec2 n = side == 0 ? -p.normal : p.normal;
                    col.contacts.clear();
                    for (int k = 0; k < p.points; ++k)
                        col.contacts.push_back({p.point[k], n, p.separation[k]});
                }
                // Copied out because the calls below run handler code, which may change events_
                // and leave e and p referring to old storage.
                auto kind = e.kind;
                bool trigger = p.trigger;
                GameObject* bodyObject =
                    selfRec->attached ? selfRec->attached->comp->gameObject() : nullptr;
                // The second callback tells whether the pair still stands. It goes through
                // events_[i] rather than p, so it sees pointers cleared by a handler in the
                // meantime.
                physics_detail::callComponents(
                    self->gameObject(), bodyObject,
                    [&] { return events_[i].pair.ra && events_[i].pair.rb; },
                    [&](Component& c) {
                        if (trigger) {
                            if (kind == Event::Enter)
                                c.onTriggerEnter2D(*other);
                            else if (kind == Event::Stay)
                                c.onTriggerStay2D(*other);
                            else
                                c.onTriggerExit2D(*other);
                        } else {
                            if (kind == Event::Enter)
                                c.onCollisionEnter2D(col);
                            else if (kind == Event::Stay)
                                c.onCollisionStay2D(col);
                            else
                                c.onCollisionExit2D(col);
                        }
                    });
            }
        }
        events_.clear();
        dispatching_ = false;
    }

    void objectGone(GameObject* o) {
        // The components' onDisable already took them out; this catches anything left over.
        for (size_t i = colliders_.size(); i-- > 0;)
            if (i < colliders_.size() && colliders_[i]->comp->gameObject() == o)
                removeCollider(colliders_[i]->comp);
        for (size_t i = bodies_.size(); i-- > 0;)
            if (i < bodies_.size() && bodies_[i]->comp->gameObject() == o)
                removeBody(bodies_[i]->comp);
    }

    // --- queries --------------------------------------------------------------------------------

    static float zOf(ColRec* r) { return r->comp->transform().position().z; }

    /// Lower z first (nearer a camera looking along +z), then the later made.
    static bool above(ColRec* a, ColRec* b) {
        float za = zOf(a), zb = zOf(b);
        if (za != zb) return za < zb;
        return a->id > b->id;
    }

    // The tiny box merely finds candidates; TestPoint decides. It does not sync, so callers do
    // that first, and fn is called in no particular order. fn is held by pointer for the length of
    // the query.
    template <class Fn>
    void forEachAt(vec2 p, Fn&& fn) {
        struct Query : b2QueryCallback {
            b2Vec2 p;
            Fn* fn;
            bool ReportFixture(b2Fixture* f) override {
                if (f->TestPoint(p))
                    if (ColRec* r = recOf(f)) (*fn)(r);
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

    ColRec* pointQuery(vec2 p) {
        syncIfNeeded();
        ColRec* best = nullptr;
        forEachAt(p, [&](ColRec* r) {
            if (!best || above(r, best)) best = r;
        });
        return best;
    }

    // Collects origin hits first, then casts the ray, and returns the hits sorted by distance. The
    // direction need not be normalised, and a zero direction leaves just the origin hits.
    std::vector<RaycastHit2D> rayAll(vec2 origin, vec2 dir, float distance) {
        syncIfNeeded();
        std::vector<std::pair<ColRec*, RaycastHit2D>> hits;
        float len = glm::length(dir);
        auto hitOf = [](ColRec* r) {
            RaycastHit2D h;
            h.collider = r->comp;
            h.rigidbody = r->attached ? r->attached->comp : nullptr;
            return h;
        };
        // Colliders that contain the origin are hit at once (a zero ray is a point query).
        forEachAt(origin, [&](ColRec* r) {
            RaycastHit2D h = hitOf(r);
            h.point = origin;
            h.normal = len > 0 ? -dir / len : vec2(0);
            hits.push_back({r, h});
        });
        // Written as a negation plus a NaN test so that zero, negative and NaN distances skip the
        // cast, while infinity passes and gets a finite length from reach(). Box2D cannot cast a
        // ray of zero or infinite length.
        if (len > 0 && !(distance <= 0) && !std::isnan(distance)) {
            vec2 d = dir / len;
            float maxLen = distance;
            if (!std::isfinite(maxLen)) maxLen = reach(origin);
            if (maxLen > 0) {
                struct Cast : b2RayCastCallback {
                    std::vector<std::pair<ColRec*, RaycastHit2D>>* hits;
                    float length;
                    float ReportFixture(b2Fixture* f, const b2Vec2& pt, const b2Vec2& n,
                                        float fr) override {
                        ColRec* r = recOf(f);
                        // To Box2D, -1 means ignore this fixture and 1 means carry on without
                        // shortening the ray, so hits behind the nearest one are reported as well.
                        if (!r) return -1;
                        for (auto& h : *hits)
                            if (h.first == r) return 1;  // already hit at the origin
                        RaycastHit2D h;
                        h.collider = r->comp;
                        h.rigidbody = r->attached ? r->attached->comp : nullptr;
                        h.point = {pt.x, pt.y};
                        h.normal = {n.x, n.y};
                        h.fraction = fr;
                        // The fraction is relative to the cast length: 0.25 of a ray 10 long is a
                        // distance of 2.5.
                        h.distance = fr * length;
                        hits->push_back({r, h});
                        return 1;
                    }
                } cast;
                cast.hits = &hits;
                cast.length = maxLen;
                b2Vec2 p1(origin.x, origin.y), p2(origin.x + d.x * maxLen, origin.y + d.y * maxLen);
                world_.RayCast(&cast, p1, p2);
                if (std::isfinite(distance))
                    for (auto& h : hits) h.second.fraction = h.second.distance / distance;
            }
        }
        // Box2D reports fixtures in no useful order. Equal distances, as for several colliders
        // around the origin, are settled by above().
        std::sort(hits.begin(), hits.end(), [](auto& a, auto& b) {
            if (a.second.distance != b.second.distance)
                return a.second.distance < b.second.distance;
            return above(a.first, b.first);
        });
        std::vector<RaycastHit2D> out;
        out.reserve(hits.size());
        for (auto& h : hits) out.push_back(h.second);
        return out;
    }

    /// How far a ray from p must reach to pass every fixture (for rays of unlimited length).
    float reach(vec2 p) {
        float far = 0;
        for (b2Body* b = world_.GetBodyList(); b; b = b->GetNext())
            for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
                // Fixtures of a disabled body have no broad-phase entry, and GetAABB must not be
                // asked for one.
                if (!b->IsEnabled()) continue;
                const b2AABB& box = f->GetAABB(0);
                float dx =
                    std::max(std::fabs(box.lowerBound.x - p.x), std::fabs(box.upperBound.x - p.x));
                float dy =
                    std::max(std::fabs(box.lowerBound.y - p.y), std::fabs(box.upperBound.y - p.y));
                far = std::max(far, std::sqrt(dx * dx + dy * dy));
            }
        // The distance to the farthest corner plus a margin, so the ray ends beyond it. From (0,
        // 0) a box from (3, -1) to (5, 4) gives the root of 25 + 16, about 6.4, and so 7.4.
        return far + 1;
    }

    // Treats each collider as a flat shape in the plane of its own z and tests the point where the
    // ray crosses it. From z = -10 with d.z = 1, a collider at z = 0 is met at t = 10. t is in
    // lengths of d, which is fine for comparing hits along one ray.
    Collider2D* pointerHit(vec3 o, vec3 d) {
        syncIfNeeded();
        ColRec* best = nullptr;
        float bestT = 0;
        for (auto& c : colliders_) {
            if (!c->fixture || !c->fixture->GetBody()->IsEnabled()) continue;
            if (!c->comp->gameObject()->activeInHierarchy()) continue;
            float z = zOf(c.get());
            float t = 0;
            if (std::fabs(d.z) > 1e-6f) {
                t = (z - o.z) / d.z;
                // The plane lies behind the ray's origin.
                if (t < 0) continue;
            } else if (std::fabs(o.z - z) > 1e-4f) {
                continue;
            }
            vec3 p = o + d * t;
            if (!c->fixture->TestPoint(b2Vec2(p.x, p.y))) continue;
            // Nearly equal t values count as a tie, which goes to the collider made later, as in
            // above().
            if (!best || t < bestT - 1e-6f || (std::fabs(t - bestT) <= 1e-6f && c->id > best->id)) {
                best = c.get();
                bestT = t;
            }
        }
        return best ? best->comp : nullptr;
    }
};

namespace {
// Null when there is no current engine or it has no 2D world; the queries then return empty
// results.
World2D* currentWorld() {
    if (!Engine::hasCurrent()) return nullptr;
    return World2D::of(Engine::current());
}
}  // namespace

// --- Collider2D -------------------------------------------------------------------------------

Collider2D::Collider2D(const Collider2D& o)
    : Component(o), isTrigger(o.isTrigger), offset(o.offset) {}

// world_ is a weak pointer, so a collider that outlives the world does nothing here. After
// onDisable the record is already gone and the call has no effect.
Collider2D::~Collider2D() {
    if (auto w = world_.lock()) w->removeCollider(this);
}

// Without a world the collider stays unregistered, so the world has to be created before objects
// are enabled.
void Collider2D::onEnable() {
    if (World2D* w = World2D::of(engine())) {
        world_ = w->weak_from_this();
        w->addCollider(this);
    }
}

void Collider2D::onDisable() {
    if (auto w = world_.lock()) w->removeCollider(this);
}

Rigidbody2D* Collider2D::attachedRigidbody() const {
    auto w = world_.lock();
    if (!w || !record_) return nullptr;
    // The carrying body is decided during sync, so a collider enabled a moment ago would otherwise
    // report none.
    w->syncIfNeeded();
    auto* r = static_cast<ColRec*>(record_);
    return r->attached ? r->attached->comp : nullptr;
}

bool Collider2D::overlapPoint(vec2 p) const {
    auto w = world_.lock();
    auto* r = static_cast<ColRec*>(record_);
    if (!w || !r) return false;
    w->syncIfNeeded();
    // TestPoint looks at the shape alone and would also succeed on a disabled body, hence the
    // separate test.
    return r->fixture && r->fixture->GetBody()->IsEnabled() &&
           r->fixture->TestPoint(b2Vec2(p.x, p.y));
}

// Worked out from the transform, so it also holds for a disabled collider.
vec2 Collider2D::worldCenter() const {
    vec3 p = transform().transformPoint(vec3(offset, 0));
    return {p.x, p.y};
}

const std::string& Collision2D::tag() const {
    // The function returns a reference, so the empty answer needs storage that outlives the call.
    static const std::string none;
    return collider ? collider->gameObject()->tag : none;
}

// --- Rigidbody2D ------------------------------------------------------------------------------

Rigidbody2D::Rigidbody2D(const Rigidbody2D& o)
    : Component(o),
      bodyType(o.bodyType),
      mass(o.mass),
      gravityScale(o.gravityScale),
      linearDrag(o.linearDrag),
      angularDrag(o.angularDrag),
      freezeRotation(o.freezeRotation),
      simulated(o.simulated),
      pendingVelocity_(o.velocity()),
      pendingAngular_(o.angularVelocity()) {}

Rigidbody2D::~Rigidbody2D() {
    if (auto w = world_.lock()) w->removeBody(this);
}

void Rigidbody2D::onEnable() {
    if (World2D* w = World2D::of(engine())) {
        world_ = w->weak_from_this();
        w->addBody(this);
    }
}

void Rigidbody2D::onDisable() {
    if (auto w = world_.lock()) w->removeBody(this);
}

namespace {
// Null unless the component is registered in a living world. Otherwise the body is refreshed
// first, so a mass set on the line before addForce already counts for that force.
b2Body* liveBody(const Rigidbody2D* rb, void* record, const std::weak_ptr<World2D>& world) {
    auto w = world.lock();
    if (!w || !record) return nullptr;
    return w->refresh(*static_cast<BodyRec*>(record));
}
}  // namespace

vec2 Rigidbody2D::velocity() const {
    // record_ is cleared by removeBody and by the world's destructor, so a non-null one is enough
    // to reach the body. Without it, the value kept for the next addBody is returned.
    if (!record_) return pendingVelocity_;
    b2Vec2 v = static_cast<BodyRec*>(record_)->body->GetLinearVelocity();
    return {v.x, v.y};
}

// Ignored on a static body. While the component is unregistered, the value waits in
// pendingVelocity_ for addBody.
void Rigidbody2D::setVelocity(vec2 v) {
    if (b2Body* b = liveBody(this, record_, world_)) {
        if (b->GetType() == b2_staticBody) return;
        b->SetLinearVelocity(b2Vec2(v.x, v.y));
        // Setting zero does not wake a sleeping body.
        if (v != vec2(0)) b->SetAwake(true);
    } else {
        pendingVelocity_ = v;
    }
}

float Rigidbody2D::angularVelocity() const {
    if (!record_) return pendingAngular_;
    return static_cast<BodyRec*>(record_)->body->GetAngularVelocity() * maths::rad2deg;
}

// Takes degrees per second where Box2D works in radians: 180 becomes about 3.14.
void Rigidbody2D::setAngularVelocity(float w) {
    if (b2Body* b = liveBody(this, record_, world_)) {
        if (b->GetType() == b2_staticBody) return;
        b->SetAngularVelocity(w * maths::deg2rad);
        if (w != 0) b->SetAwake(true);
    } else {
        pendingAngular_ = w;
    }
}

// Needs a registered dynamic body; otherwise the push is dropped, not saved for later. A force
// acts over the next step, while an impulse changes the velocity at once: an impulse of 4 on mass
// 2 adds 2.
void Rigidbody2D::addForce(vec2 f, ForceMode2D mode) {
    b2Body* b = liveBody(this, record_, world_);
    if (!b || b->GetType() != b2_dynamicBody) return;
    if (mode == ForceMode2D::Force)
        b->ApplyForceToCenter(b2Vec2(f.x, f.y), true);
    else
        b->ApplyLinearImpulseToCenter(b2Vec2(f.x, f.y), true);
}

// p is in world coordinates. A push that does not pass through the centre of mass also turns the
// body.
void Rigidbody2D::addForceAtPosition(vec2 f, vec2 p, ForceMode2D mode) {
    b2Body* b = liveBody(this, record_, world_);
    if (!b || b->GetType() != b2_dynamicBody) return;
    if (mode == ForceMode2D::Force)
        b->ApplyForce(b2Vec2(f.x, f.y), b2Vec2(p.x, p.y), true);
    else
        b->ApplyLinearImpulse(b2Vec2(f.x, f.y), b2Vec2(p.x, p.y), true);
}

void Rigidbody2D::addTorque(float t, ForceMode2D mode) {
    b2Body* b = liveBody(this, record_, world_);
    if (!b || b->GetType() != b2_dynamicBody) return;
    if (mode == ForceMode2D::Force)
        b->ApplyTorque(t, true);
    else
        b->ApplyAngularImpulse(t, true);
}

// Reads Box2D's pose directly, as of the last sync or step; an unregistered body falls back on its
// transform.
vec2 Rigidbody2D::position() const {
    if (!record_) return vec2(transform().position());
    b2Vec2 p = static_cast<BodyRec*>(record_)->body->GetPosition();
    return {p.x, p.y};
}

// Box2D's angle keeps counting past a full turn, so this can exceed 360 for a registered body,
// while the fallback lies between -180 and 180.
float Rigidbody2D::rotation() const {
    if (!record_) return zAngle(transform()) * maths::rad2deg;
    return static_cast<BodyRec*>(record_)->body->GetAngle() * maths::rad2deg;
}

bool Rigidbody2D::isAwake() const {
    return record_ && static_cast<BodyRec*>(record_)->body->IsAwake();
}

// --- queries ----------------------------------------------------------------------------------

namespace Physics2D {

RaycastHit2D raycast(vec2 origin, vec2 direction, float distance) {
    World2D* w = currentWorld();
    if (!w) return {};
    auto all = w->rayAll(origin, direction, distance);
    // rayAll sorts by distance, so the first hit is the nearest.
    return all.empty() ? RaycastHit2D{} : all.front();
}

std::vector<RaycastHit2D> raycastAll(vec2 origin, vec2 direction, float distance) {
    World2D* w = currentWorld();
    return w ? w->rayAll(origin, direction, distance) : std::vector<RaycastHit2D>{};
}

Collider2D* overlapPoint(vec2 p) {
    World2D* w = currentWorld();
    if (!w) return nullptr;
    ColRec* r = w->pointQuery(p);
    return r ? r->comp : nullptr;
}

std::vector<Collider2D*> overlapPointAll(vec2 p) {
    std::vector<Collider2D*> out;
    World2D* w = currentWorld();
    if (!w) return out;
    w->syncIfNeeded();
    std::vector<ColRec*> found;
    w->forEachAt(p, [&](ColRec* r) { found.push_back(r); });
    // Topmost first, so the first entry agrees with overlapPoint.
    std::sort(found.begin(), found.end(), World2D::above);
    for (auto* r : found) out.push_back(r->comp);
    return out;
}

// The circle's bounding box yields candidates, b2TestOverlap checks the exact shapes, and above()
// picks the topmost of those that pass.
Collider2D* overlapCircle(vec2 centre, float radius) {
    World2D* w = currentWorld();
    if (!w) return nullptr;
    w->syncIfNeeded();
    b2CircleShape circle;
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
    ColRec* best = nullptr;
    for (b2Fixture* f : q.found)
        if (b2TestOverlap(f->GetShape(), 0, &circle, 0, f->GetBody()->GetTransform(), xf))
            if (ColRec* r = recOf(f))
                if (!best || World2D::above(r, best)) best = r;
    return best ? best->comp : nullptr;
}

vec2 gravity() {
    World2D* w = currentWorld();
    // The same value a new world starts with.
    if (!w) return {0, -9.81f};
    b2Vec2 g = w->world_.GetGravity();
    return {g.x, g.y};
}

void setGravity(vec2 g) {
    if (World2D* w = currentWorld()) {
        w->world_.SetGravity(b2Vec2(g.x, g.y));
        // Sleeping bodies are not simulated and would hang where they are under the new gravity.
        for (b2Body* b = w->world_.GetBodyList(); b; b = b->GetNext()) b->SetAwake(true);
    }
}

}  // namespace Physics2D

namespace physics_detail {
// The world must be owned by a shared_ptr, because the components take weak_from_this() when
// enabled. Registering it as a service is what lets World2D::of find it.
std::shared_ptr<World2D> createWorld2D(Engine& engine) {
    auto w = std::make_shared<World2D>(engine);
    engine.setService(w);
    return w;
}
World2D* world2D(Engine& e) {
    return World2D::of(e);
}
// Queues contact events without calling handlers; deliverContacts does that afterwards.
void simulate(World2D& w, float dt) {
    w.step(dt);
}
void deliverContacts(World2D& w) {
    w.deliver();
}
Collider2D* pointerHit(World2D& w, vec3 origin, vec3 direction) {
    return w.pointerHit(origin, direction);
}
void objectGone(World2D& w, GameObject* o) {
    w.objectGone(o);
}
}  // namespace physics_detail

}  // namespace gp
