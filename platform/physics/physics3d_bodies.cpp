// The 3D world's bodies: registration of colliders and bodies, their Bullet shapes, and keeping
// them in step with the components (fields and transforms changed by code, poses written back).
#include <algorithm>
#include <cmath>

#include "platform/physics/physics3d_world.h"

namespace gp {

// The world starts with gravity along negative y and nothing registered; components add themselves
// later through addCollider and addBody.
World3D::World3D(Engine& e)
    : engine_(e), dispatcher_(&config_), world_(&dispatcher_, &broadphase_, &solver_, &config_) {
    world_.setGravity(btVector3(0, -9.81f, 0));
}

// Bullet's world holds raw pointers to the objects owned by the records, so each is taken out
// before its record is freed. Clearing link_->record tells a component that outlives the world
// that it has no body or collider here. comp is touched only while ref still holds.
World3D::~World3D() {
    for (auto& j : joints_) {
        dropConstraint(*j);
        if (j->ref) j->comp->link_->record = nullptr;
    }
    for (auto& c : colliders_) {
        if (c->own) world_.removeCollisionObject(c->own.get());
        if (c->ref) c->comp->link_->record = nullptr;
    }
    for (auto& b : bodies_) {
        if (b->inWorld) world_.removeRigidBody(b->body.get());
        if (b->ref) b->comp->link_->record = nullptr;
    }
}

// --- registration ------------------------------------------------------------------------------

void World3D::addCollider(Collider* c) {
    if (c->link_->record) return;
    auto rec = std::make_unique<ColRec3>();
    rec->ref = c;
    rec->comp = c;
    rec->id = nextId_++;
    c->link_->record = rec.get();
    colliders_.push_back(std::move(rec));
    structureDirty_ = true;
}

void World3D::dropOwn(ColRec3& r) {
    // Bullet keeps a raw pointer to the object, so it must leave the world before it is freed.
    if (r.own) world_.removeCollisionObject(r.own.get());
    r.own.reset();
}

// Does nothing when the collider isn't registered, so disabling and then destroying a component is
// harmless. The record is erased last because the steps before it still use it, and the body
// rebuild must happen while its shape is alive.
void World3D::removeCollider(Collider* c) {
    auto* r = static_cast<ColRec3*>(c->link_->record);
    if (!r) return;
    c->link_->record = nullptr;
    dropOwn(*r);
    BodyRec3* body = r->attached;
    r->attached = nullptr;
    // Contact pairs hold raw record pointers, so contacts_ has to be told before this record is
    // freed.
    contacts_.forget(r);
    if (body) {
        body->parts.erase(std::remove(body->parts.begin(), body->parts.end(), r),
                          body->parts.end());
        // The body's shape may hold this collider's shape: rebuild it before the shape goes.
        rebuildBody(*body);
    }
    colliders_.erase(
        std::find_if(colliders_.begin(), colliders_.end(), [&](auto& p) { return p.get() == r; }));
    structureDirty_ = true;
}

// The Bullet body is made with mass 1 and an empty shape as placeholders; rebuildBody then sets
// the real mass, flags and gravity and puts it in the world. Colliders join at the next sync,
// which structureDirty_ forces to look up every collider's body again.
void World3D::addBody(Rigidbody* b) {
    if (b->link_->record) return;
    auto rec = std::make_unique<BodyRec3>();
    rec->ref = b;
    rec->comp = b;
    rec->id = nextId_++;
    rec->empty = std::make_unique<btEmptyShape>();
    btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, rec->empty.get(), btVector3(1, 1, 1));
    rec->body = std::make_unique<btRigidBody>(info);
    rec->body->setUserIndex(OwnerBody);
    // Records live on the heap behind unique_ptr, so this pointer stays good when the bodies_
    // vector grows.
    rec->body->setUserPointer(rec.get());
    Transform& t = b->transform();
    btTransform x(bt(t.rotation()), bt(t.position()));
    rec->body->setWorldTransform(x);
    // Bullet measures motion against the interpolation pose, so it starts equal to the real one;
    // otherwise the body would seem to have jumped from the origin.
    rec->body->setInterpolationWorldTransform(x);
    rec->body->setLinearVelocity(bt(b->pendingVelocity_));
    rec->body->setAngularVelocity(bt(b->pendingAngular_));
    // Marks the pose just copied as seen, so the next sync doesn't push it again.
    rec->seenVersion = t.version();
    b->link_->record = rec.get();
    BodyRec3* raw = rec.get();
    bodies_.push_back(std::move(rec));
    rebuildBody(*raw);
    structureDirty_ = true;
}

void World3D::removeBody(Rigidbody* b) {
    auto* r = static_cast<BodyRec3*>(b->link_->record);
    if (!r) return;
    b->link_->record = nullptr;
    // The velocities go back to the component, and addBody reads them again, so a body that is
    // disabled and enabled carries on at the same speed.
    b->pendingVelocity_ = gv(r->body->getLinearVelocity());
    b->pendingAngular_ = gv(r->body->getAngularVelocity());
    // Joints go while the Bullet body still exists, because the body is freed at the end of this
    // method.
    dropJointsOf(r);
    if (r->inWorld) world_.removeRigidBody(r->body.get());
    r->inWorld = false;
    for (auto& c : colliders_)
        if (c->attached == r) {
            dropOwn(*c);
            c->attached = nullptr;
            c->inBody = false;
            // No collider kind equals -1, so shapeStale returns true even if no field changed.
            // Until that sync the collider has no object in the world.
            c->kind = -1;  // rebuilt as a static collider at the next sync
        }
    bodies_.erase(
        std::find_if(bodies_.begin(), bodies_.end(), [&](auto& p) { return p.get() == r; }));
    structureDirty_ = true;
}

// --- shapes and bodies ---------------------------------------------------------------------------

void World3D::buildShape(ColRec3& c) {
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
    vec3 s = glm::abs(c.scale);
    switch (col.kind()) {
        case Collider::Kind::Box:
            // Bullet takes half extents. A size of (2, 1, 0) at scale 1 gives (1, 0.5, 0.001): the
            // floor keeps a flat box from having no thickness.
            c.shape = std::make_unique<btBoxShape>(
                bt(glm::max(glm::abs(c.size) * s * 0.5f, vec3(1e-3f))));
            break;
        case Collider::Kind::Sphere:
            // A sphere can't be stretched, so the largest axis scale applies: radius 0.5 at scale
            // (1, 3, 2) becomes 1.5.
            c.shape = std::make_unique<btSphereShape>(
                std::max(1e-3f, c.radius * std::max({s.x, s.y, s.z})));
            break;
        case Collider::Kind::Capsule: {
            int d = c.direction;
            float across = std::max(s[(d + 1) % 3], s[(d + 2) % 3]);
            float r = std::max(1e-3f, c.radius * across);
            // The component's height includes both caps, while Bullet wants only the straight part
            // between them. Radius 0.5 and height 2 along y at scale (1, 3, 1) give r = 0.5 and h
            // = 6 - 1 = 5. A height below the diameter gives 0, which leaves a ball.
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

// Compares the cached values with the component's fields. Scale is left out because sync checks
// it, and only when the transform's version has changed. The direction is clamped as in
// buildShape; otherwise an out-of-range value would look stale at every sync.
bool World3D::shapeStale(const ColRec3& c) const {
    const Collider& col = *c.comp;
    if (!c.shape || c.kind != static_cast<int>(col.kind())) return true;
    if (c.trigger != col.isTrigger || c.center != col.center) return true;
    if (c.size != col.boxSize() || c.radius != col.shapeRadius() || c.height != col.shapeHeight() ||
        c.direction != std::clamp(col.shapeDirection(), 0, 2))
        return true;
    return false;
}

// A btTransform has no scale. The shape already contains it, so only the centre has to go through
// the full transform.
btTransform World3D::ownPose(ColRec3& c) {
    Transform& t = c.comp->transform();
    vec3 p = t.transformPoint(c.center);
    return btTransform(bt(t.rotation()), bt(p));
}

// Gives the collider a collision object of its own: static when it has no body, kinematic when it
// is a trigger riding on one. c.shape must be built already, since Bullet only borrows it. A rider
// is kept active so that it's still tested against sleeping objects.
void World3D::makeOwn(ColRec3& c, bool riding) {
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

// Applies the record's parts and the component's fields to the Bullet body. The body leaves the
// world first and is added again at the end, so Bullet never works with a half-changed shape, mass
// or set of flags.
void World3D::rebuildBody(BodyRec3& b) {
    b.shapeDirty = false;
    Rigidbody& rb = *b.comp;
    btRigidBody* body = b.body.get();
    if (b.inWorld) world_.removeRigidBody(body);
    b.inWorld = false;
    std::vector<ColRec3*> solid, all;
    for (auto* c : b.parts) {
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
    // Riding triggers drop out of parts but stay attached. What remains has the same order as the
    // compound's children, and colliderOf relies on that to turn a child index into a collider.
    b.parts = used;
    b.compound.reset();
    btCollisionShape* shape = b.empty.get();
    for (auto* c : used) c->rel = relativePose(*c, b);
    // A single centred shape on the body's own object needs no offset, so it is used directly. Any
    // other case needs a compound, because a Bullet shape can't hold a pose of its own.
    if (used.size() == 1 && used[0]->center == vec3(0) && !onChild(*used[0])) {
        shape = used[0]->shape.get();
    } else if (!used.empty()) {
        b.compound = std::make_unique<btCompoundShape>(false, static_cast<int>(used.size()));
        for (auto* c : used) b.compound->addChildShape(c->rel, c->shape.get());
        shape = b.compound.get();
    }
    body->setCollisionShape(shape);
    b.kinematic = rb.isKinematic;
    b.useGravity = rb.useGravity;
    b.freeze = rb.freezeRotation;
    b.mass = rb.mass;
    // Both flags are cleared first, so a body that stops being kinematic or a trigger doesn't keep
    // the old flag.
    int flags = body->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT |
                                              btCollisionObject::CF_NO_CONTACT_RESPONSE);
    if (b.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    if (!used.empty() && solid.empty()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    body->setCollisionFlags(flags);
    if (b.kinematic) {
        // Bullet treats mass 0 as immovable by forces.
        body->setMassProps(0, btVector3(0, 0, 0));
        body->setLinearVelocity(btVector3(0, 0, 0));
        body->setAngularVelocity(btVector3(0, 0, 0));
        body->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        // Zero mass would make the body immovable in Bullet, so a mass of zero or less becomes a
        // tiny positive one.
        float m = rb.mass > 0 ? rb.mass : 1e-4f;
        btVector3 inertia(0, 0, 0);
        // An empty shape has no inertia to compute, and Bullet reads zero inertia as an axis that
        // can't turn. A tenth of the mass lets torques work on a body without colliders.
        if (used.empty())
            inertia = btVector3(m, m, m) * 0.1f;
        else
            shape->calculateLocalInertia(m, inertia);
        body->setMassProps(m, inertia);
        body->forceActivationState(ACTIVE_TAG);
        body->setDeactivationTime(0);
    }
    body->setAngularFactor(b.freeze ? 0.f : 1.f);
    applyDamping(b);
    // Without this flag, addRigidBody would give the body the world's gravity. The choice is set
    // again after the body is added, and after its mass, because Bullet stores gravity as a force
    // computed from the mass.
    int rf = body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY;
    if (!b.useGravity) rf |= BT_DISABLE_WORLD_GRAVITY;
    body->setFlags(rf);
    body->updateInertiaTensor();
    // Reads b.parts and the body's current shape, so it has to follow both.
    applyContinuous(b);
    world_.addRigidBody(body, kGroup, kMask);
    body->setGravity(b.useGravity ? world_.getGravity() : btVector3(0, 0, 0));
    b.inWorld = true;
}

// Sets up Bullet's continuous collision for the body. A radius of 0 turns it off, which covers
// discrete bodies and those without parts. A 2 x 1 x 0.5 box has half extents (1, 0.5, 0.25), so
// the threshold is 0.25 and the swept ball's radius 0.2. sweptTriggers uses the same sweepRadius.
void World3D::applyContinuous(BodyRec3& b) {
    btRigidBody* body = b.body.get();
    b.continuous = b.comp->collisionDetectionMode == CollisionDetectionMode::Continuous;
    b.sweepRadius = 0;
    if (b.continuous && !b.parts.empty()) {
        // The largest ball that fits the body's bounds: its path is swept when a step moves the
        // body further than that.
        btVector3 lo, hi;
        body->getCollisionShape()->getAabb(btTransform::getIdentity(), lo, hi);
        btVector3 half = (hi - lo) * 0.5f;
        b.sweepRadius = std::max(1e-3f, std::min({half.x(), half.y(), half.z()}));
    }
    // Bullet sweeps a slightly smaller ball, so a body resting on a surface does not catch on it.
    body->setCcdMotionThreshold(b.sweepRadius);
    body->setCcdSweptSphereRadius(b.sweepRadius * 0.8f);
}

// Bullet multiplies velocity by (1 - damping)^dt, so damping of 1 - e^-drag leaves e^(-drag * dt).
// With drag 1 the damping is about 0.63, and about 37% of the speed is left after one second.
// Negative drag counts as 0, but the raw value is cached so that syncBody can spot changes.
void World3D::applyDamping(BodyRec3& b) {
    b.drag = b.comp->drag;
    b.angularDrag = b.comp->angularDrag;
    // Bullet damps by a fraction per second; match a drag coefficient's exponential decay.
    float lin = 1 - std::exp(-std::max(0.f, b.drag));
    float ang = 1 - std::exp(-std::max(0.f, b.angularDrag));
    b.body->setDamping(lin, ang);
}

// Walks up from the collider's own object to the nearest registered body. A Rigidbody without a
// record, such as a disabled one, is passed over and the search goes on to its parents.
BodyRec3* World3D::bodyFor(ColRec3& c) {
    for (Transform* t = &c.comp->transform(); t; t = t->parent())
        if (auto* rb = t->gameObject()->getComponent<Rigidbody>())
            if (rb->link_->record) return static_cast<BodyRec3*>(rb->link_->record);
    return nullptr;
}

// The shape's pose in the body's frame, without scale. With no rotation, a body at (1, 0, 0) and a
// child at (1, 2, 0) with scale 2 and centre (0, 1, 0) give a local offset of (0, 2, 0) and a
// result of (0, 4, 0).
btTransform World3D::relativePose(ColRec3& c, BodyRec3& b) {
    btTransform local(btQuaternion::getIdentity(),
                      bt(c.comp->center * c.comp->transform().lossyScale()));
    if (b.comp->gameObject() == c.comp->gameObject()) return local;
    Transform& bt0 = b.comp->transform();
    Transform& ct = c.comp->transform();
    btTransform body(bt(bt0.rotation()), bt(bt0.position()));
    btTransform child(bt(ct.rotation()), bt(ct.position()));
    return body.inverse() * child * local;
}

// Brings Bullet up to date with the components: colliders first, since they mark bodies as
// shapeDirty, then the bodies that act on those marks, then joints. A stale collider can leave its
// old body outside the world until syncBody puts it back, so the two loops belong together.
void World3D::sync() {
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
        bool stale = shapeStale(*c) || want != c->attached;
        // Shapes have the scale baked in, so a new scale needs a new shape, not just a new pose.
        if (!stale && v != c->seenVersion && t.lossyScale() != c->scale) stale = true;
        // A part's offset is fixed when the body is built, so a child that moved relative to its
        // body forces a rebuild. The small tolerances absorb rounding from poses written back,
        // which would otherwise cause rebuilds while parent and child move together.
        if (!stale && v != c->seenVersion && c->inBody && onChild(*c)) {
            btTransform r = relativePose(*c, *c->attached);
            if ((r.getOrigin() - c->rel.getOrigin()).length() > 1e-5f ||
                r.getRotation().angleShortestPath(c->rel.getRotation()) > 1e-4f)
                stale = true;
        }
        if (stale) {
            BodyRec3* old = c->attached;
            // The object borrows c->shape, which buildShape is about to free.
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
                old->body->setCollisionShape(old->empty.get());
                // The compound keeps raw pointers to its child shapes, so it goes before any of
                // them is replaced. The empty shape stands in until the rebuild.
                old->compound.reset();
                old->shapeDirty = true;
            }
            buildShape(*c);
            c->attached = want;
            c->inBody = false;
            if (want) {
                // The collider may still be listed from before, and a second entry would add its
                // shape twice. A riding trigger isn't listed, so it joins again here and
                // rebuildBody sorts it out.
                if (std::find(want->parts.begin(), want->parts.end(), c.get()) == want->parts.end())
                    want->parts.push_back(c.get());
                want->shapeDirty = true;
            } else {
                makeOwn(*c, false);
            }
        } else if (v != c->seenVersion) {
            c->seenVersion = v;
            // It only moved. A collider inside a body has no object to move, since it follows the
            // body.
            if (c->own) {
                c->own->setWorldTransform(ownPose(*c));
                moved = true;
            }
        }
    }
    // syncBody comes first in the expression; the other way round, once moved is true the
    // remaining bodies would be skipped.
    for (auto& r : bodies_) moved = syncBody(*r) || moved;
    if (moved) world_.updateAabbs();
    syncJoints();
    syncedAt_ = Transform::latestVersion();
}

// Applies changed fields and a changed transform to one body, and returns true if its pose was
// replaced, so the caller can refresh its bounds.
bool World3D::syncBody(BodyRec3& rr) {
    bool moved = false;
    BodyRec3* r = &rr;
    {
        Rigidbody& rb = *r->comp;
        if (r->shapeDirty || rb.isKinematic != r->kinematic || rb.mass != r->mass ||
            rb.useGravity != r->useGravity || rb.freezeRotation != r->freeze) {
            // Keep the parts in the order the colliders were made, so rebuilds are repeatable.
            std::sort(r->parts.begin(), r->parts.end(),
                      [](auto* a, auto* b) { return a->id < b->id; });
            bool wasKinematic = r->kinematic;
            btVector3 v = r->body->getLinearVelocity(), w = r->body->getAngularVelocity();
            rebuildBody(*r);
            if (!wasKinematic && !rb.isKinematic) {
                r->body->setLinearVelocity(v);
                r->body->setAngularVelocity(w);
            }
        }
        if (rb.drag != r->drag || rb.angularDrag != r->angularDrag) applyDamping(*r);
        if ((rb.collisionDetectionMode == CollisionDetectionMode::Continuous) != r->continuous)
            applyContinuous(*r);
        Transform& t = rb.transform();
        uint64_t v = t.version();
        // Since writeBack records the version after its own writes, a difference here means the
        // transform was changed elsewhere. The pose is still compared, so a change that leaves it
        // equal doesn't wake a sleeping body.
        if (v != r->seenVersion) {
            r->seenVersion = v;
            btTransform x(bt(t.rotation()), bt(t.position()));
            const btTransform& cur = r->body->getWorldTransform();
            if (cur.getOrigin() != x.getOrigin() || cur.getRotation() != x.getRotation()) {
                r->body->setWorldTransform(x);
                r->body->setInterpolationWorldTransform(x);
                r->body->activate(true);
                moved = true;
            }
        }
    }
    return moved;
}

// Returns the body ready for a direct call, or null if it's not in the world. syncBody runs even
// when syncIfNeeded did nothing, because plain fields such as mass or isKinematic don't raise a
// transform version.
btRigidBody* World3D::refresh(BodyRec3& r) {
    syncIfNeeded();
    if (syncBody(r)) world_.updateSingleAabb(r.body.get());
    return r.inWorld ? r.body.get() : nullptr;
}

// Cheap when nothing was added, removed or moved since the last sync. Edits to collider fields
// alone don't show up here; they wait for the next full sync.
void World3D::syncIfNeeded() {
    if (structureDirty_ || syncedAt_ != Transform::latestVersion()) sync();
}

// Copies simulated poses to the transforms. Sleeping bodies didn't move, and kinematic ones are
// driven by their transforms, so both are skipped. Equal values aren't written, to avoid needless
// changes to the transforms.
void World3D::writeBack() {
    for (auto& r : bodies_) {
        btRigidBody* b = r->body.get();
        if (!r->inWorld || r->kinematic || !b->isActive()) {
            continue;
        }
        Transform& t = r->comp->transform();
        const btTransform& x = b->getWorldTransform();
        vec3 p = gv(x.getOrigin());
        quat q = gq(x.getRotation());
        if (t.position() != p) t.setPosition(p);
        if (!r->freeze && t.rotation() != q) t.setRotation(q);
        // Taken after the writes, so the next sync doesn't mistake them for a change made by code.
        r->seenVersion = t.version();
    }
    for (auto& c : colliders_) {
        if (c->attached) c->seenVersion = c->comp->transform().version();
        if (c->own) {
            // Objects of their own follow their transforms (static colliders under moved
            // parents, triggers riding on a body).
            Transform& t = c->comp->transform();
            uint64_t v = t.version();
            // For a rider the versions are already equal after the assignment above, hence the
            // separate test for attached.
            if (v != c->seenVersion || c->attached) {
                c->own->setWorldTransform(ownPose(*c));
                c->seenVersion = v;
            }
        }
    }
    syncedAt_ = Transform::latestVersion();
}

// One step in fixed order: sync takes in all edits, including plain fields, and writeBack runs
// before the contacts are collected. Calls to components are left to deliver.
void World3D::step(float dt) {
    stepTime_ = dt;
    sync();
    prepareJoints();
    for (auto& r : bodies_)
        if (r->continuous) r->before = r->body->getWorldTransform();
    // With zero substeps Bullet advances by exactly dt in one go, instead of splitting it into
    // fixed steps.
    world_.stepSimulation(dt, 0, dt);
    breakJoints();
    writeBack();
    collectContacts();
}

}  // namespace gp
