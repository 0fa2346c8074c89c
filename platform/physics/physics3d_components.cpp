// The 3D components' side: colliders and bodies joining and leaving the world, and the body's
// velocity, force and pose calls.
#include "platform/physics/physics3d_world.h"

namespace gp {

namespace {
// Null when the component isn't registered or its world is gone. Otherwise refresh applies pending
// edits first, so a force works on the current mass and pose.
btRigidBody* liveBody(const WorldLink3D& link) {
    auto w = link.world.lock();
    if (!w || !link.record) return nullptr;
    return w->refresh(*static_cast<BodyRec3*>(link.record));
}
}  // namespace

// --- Collider ---------------------------------------------------------------------------------

Collider::~Collider() {
    // Covers destruction without a prior onDisable; after one, the record is already null and the
    // call does nothing.
    if (auto w = link_->world.lock()) w->removeCollider(this);
}

// Without a world, and with no permission to make one, the collider simply stays unregistered. The
// link is weak, so a component doesn't keep the world alive.
void Collider::onEnable() {
    if (World3D* w = World3D::need(engine())) {
        link_->world = w->weak_from_this();
        w->addCollider(this);
    }
}

void Collider::onDisable() {
    if (auto w = link_->world.lock()) w->removeCollider(this);
}

// Attachment is settled in sync, so a collider enabled a moment ago needs one before its body can
// be reported.
Rigidbody* Collider::attachedRigidbody() const {
    auto w = link_->world.lock();
    if (!w || !link_->record) return nullptr;
    w->syncIfNeeded();
    auto* r = static_cast<ColRec3*>(link_->record);
    return r->attached ? r->attached->comp : nullptr;
}

const std::string& Collision::tag() const {
    // The result is a reference, so the case without a collider needs a string that outlives the
    // call.
    static const std::string none;
    return collider ? collider->gameObject()->tag : none;
}

// --- Rigidbody --------------------------------------------------------------------------------

Rigidbody::~Rigidbody() {
    if (auto w = link_->world.lock()) w->removeBody(this);
}

void Rigidbody::onEnable() {
    if (World3D* w = World3D::need(engine())) {
        link_->world = w->weak_from_this();
        w->addBody(this);
    }
}

void Rigidbody::onDisable() {
    if (auto w = link_->world.lock()) w->removeBody(this);
}

// Before registration and after removal the pending value answers. addBody reads it and removeBody
// writes it, so the value carries across both changes.
vec3 Rigidbody::velocity() const {
    if (!link_->record) return pendingVelocity_;
    return gv(static_cast<BodyRec3*>(link_->record)->body->getLinearVelocity());
}

// A registered body is set at once and woken, since a sleeping one wouldn't move. An unregistered
// one stores the value for addBody. Kinematic bodies ignore the call.
void Rigidbody::setVelocity(vec3 v) {
    if (btRigidBody* b = liveBody(*link_)) {
        if (b->isKinematicObject()) return;
        b->setLinearVelocity(bt(v));
        b->activate(true);
    } else if (!link_->record) {
        pendingVelocity_ = v;
    }
}

vec3 Rigidbody::angularVelocity() const {
    if (!link_->record) return pendingAngular_;
    return gv(static_cast<BodyRec3*>(link_->record)->body->getAngularVelocity());
}

// Follows the same three cases as setVelocity, with the pending spin.
void Rigidbody::setAngularVelocity(vec3 w) {
    if (btRigidBody* b = liveBody(*link_)) {
        if (b->isKinematicObject()) return;
        b->setAngularVelocity(bt(w));
        b->activate(true);
    } else if (!link_->record) {
        pendingAngular_ = w;
    }
}

// Forces build up and act during the next step, while impulses and velocity changes alter the
// velocity at once. The mass comes from Bullet's inverse mass, so it matches the value the
// simulation uses, including the small one set for a mass of zero or less.
void Rigidbody::addForce(vec3 f, ForceMode mode) {
    btRigidBody* b = liveBody(*link_);
    if (!b || b->isKinematicObject()) return;
    float m = b->getInvMass() > 0 ? 1 / b->getInvMass() : 0;
    switch (mode) {
        case ForceMode::Force:
            b->applyCentralForce(bt(f));
            break;
        case ForceMode::Acceleration:
            // Bullet divides by the mass, so multiplying first cancels it: an acceleration of 3 on
            // mass 2 becomes a force of 6, and 6 / 2 = 3.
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

// The point p is in world space. Bullet wants it relative to the centre of mass, and the torque is
// that offset crossed with the force: (0, 0, 1) applied at offset (1, 0, 0) gives (0, -1, 0). In
// the two modes that ignore mass, the factor m cancels it for the linear part; the spin still
// depends on the inertia.
void Rigidbody::addForceAtPosition(vec3 f, vec3 p, ForceMode mode) {
    btRigidBody* b = liveBody(*link_);
    if (!b || b->isKinematicObject()) return;
    float m = b->getInvMass() > 0 ? 1 / b->getInvMass() : 0;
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
            b->applyImpulse(bt(f * m), rel);
            break;
    }
    b->activate(true);
}

// Takes the torque in world axes. Force and Impulse go straight to Bullet, which applies the
// inertia; the other two modes cancel the inertia beforehand.
void Rigidbody::addTorque(vec3 t, ForceMode mode) {
    btRigidBody* b = liveBody(*link_);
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
            // The inertia is a plain diagonal only in the body's own axes, so the torque is turned
            // into them, scaled per axis and turned back.
            btVector3 local = b->getWorldTransform().getBasis().transpose() * bt(t);
            // These are inverse values, so dividing multiplies by the inertia. With an inverse of
            // 0.5, a request for 3 becomes a torque of 6, and Bullet's 6 * 0.5 gives 3 again. An
            // inverse of 0 means the axis can't turn, so it gets nothing.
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

// While registered, this reads the simulated pose directly and doesn't start a sync.
vec3 Rigidbody::position() const {
    if (!link_->record) return transform().position();
    return gv(static_cast<BodyRec3*>(link_->record)->body->getWorldTransform().getOrigin());
}

quat Rigidbody::rotation() const {
    if (!link_->record) return transform().rotation();
    return gq(static_cast<BodyRec3*>(link_->record)->body->getWorldTransform().getRotation());
}

// An unregistered body counts as awake. So does a kinematic one, because rebuildBody disables its
// deactivation.
bool Rigidbody::isSleeping() const {
    return link_->record && !static_cast<BodyRec3*>(link_->record)->body->isActive();
}

void Rigidbody::wakeUp() {
    if (btRigidBody* b = liveBody(*link_)) b->activate(true);
}

namespace {
// Present while the engine may make its world on demand.
struct World3DAllowed {};
}  // namespace

// Returns the existing world, or makes one if allowWorld3D was called for this engine. Otherwise
// the result is null, which callers must handle.
World3D* World3D::need(Engine& e) {
    if (World3D* w = of(e)) return w;
    if (!e.service<World3DAllowed>()) return nullptr;
    return physics_detail::createWorld3D(e).get();
}

namespace physics_detail {
// The world has to be owned by a shared_ptr, because components take weak_from_this when they are
// enabled. The engine's service entry holds that ownership after this function returns.
std::shared_ptr<World3D> createWorld3D(Engine& engine) {
    auto w = std::make_shared<World3D>(engine);
    engine.setService(w);
    return w;
}
void allowWorld3D(Engine& engine) {
    if (!engine.service<World3DAllowed>()) engine.setService(std::make_shared<World3DAllowed>());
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
