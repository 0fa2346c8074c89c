// The 2D components' side: colliders and bodies joining and leaving the world, and the body's
// velocity, force and pose calls.
#include "platform/physics/physics2d_world.h"

namespace gp {

// --- Collider2D -------------------------------------------------------------------------------

Collider2D::~Collider2D() {
    // The link holds the world weakly, so a collider that outlives its world locks nothing and
    // skips the removal.
    if (auto w = link_->world.lock()) w->removeCollider(this);
}

// When the engine has no 2D world the link stays empty, and the queries below then answer nullptr
// or false. weak_from_this only yields a usable link because createWorld2D makes the world as a
// shared_ptr.
void Collider2D::onEnable() {
    if (World2D* w = World2D::of(engine())) {
        link_->world = w->weak_from_this();
        w->addCollider(this);
    }
}

void Collider2D::onDisable() {
    if (auto w = link_->world.lock()) w->removeCollider(this);
}

Rigidbody2D* Collider2D::attachedRigidbody() const {
    auto w = link_->world.lock();
    if (!w || !link_->record) return nullptr;
    // The body a collider belongs to is worked out by the sync, so the record is read after it.
    w->syncIfNeeded();
    auto* r = static_cast<ColRec2D*>(link_->record);
    return r->attached ? r->attached->comp : nullptr;
}

bool Collider2D::overlapPoint(vec2 p) const {
    auto w = link_->world.lock();
    auto* r = static_cast<ColRec2D*>(link_->record);
    if (!w || !r) return false;
    w->syncIfNeeded();
    // A record can be without a fixture, and a disabled body's colliders count as absent, so both
    // are checked before the exact shape test.
    return r->fixture && r->fixture->GetBody()->IsEnabled() &&
           r->fixture->TestPoint(b2Vec2(p.x, p.y));
}

// Computed from the transform alone, so it also works for a collider that is in no world.
vec2 Collider2D::worldCenter() const {
    vec3 p = transform().transformPoint(vec3(offset, 0));
    return {p.x, p.y};
}

const std::string& Collision2D::tag() const {
    // The tag is returned by reference, so the empty answer needs storage that outlives the call.
    static const std::string none;
    return collider ? collider->gameObject()->tag : none;
}

// --- Rigidbody2D ------------------------------------------------------------------------------

Rigidbody2D::~Rigidbody2D() {
    if (auto w = link_->world.lock()) w->removeBody(this);
}

void Rigidbody2D::onEnable() {
    if (World2D* w = World2D::of(engine())) {
        link_->world = w->weak_from_this();
        w->addBody(this);
    }
}

void Rigidbody2D::onDisable() {
    if (auto w = link_->world.lock()) w->removeBody(this);
}

namespace {
// The setters and force calls reach the body through here, which refreshes it first. nullptr means
// the body is in no world.
b2Body* liveBody(const WorldLink2D& link) {
    auto w = link.world.lock();
    if (!w || !link.record) return nullptr;
    return w->refresh(*static_cast<BodyRec2D*>(link.record));
}
}  // namespace

// Reads Box2D's value without refreshing the body; outside a world it returns what setVelocity
// stored.
vec2 Rigidbody2D::velocity() const {
    if (!link_->record) return pendingVelocity_;
    b2Vec2 v = static_cast<BodyRec2D*>(link_->record)->body->GetLinearVelocity();
    return {v.x, v.y};
}

void Rigidbody2D::setVelocity(vec2 v) {
    if (b2Body* b = liveBody(*link_)) {
        // A static body ignores the call, and the value is not kept as pending either.
        if (b->GetType() == b2_staticBody) return;
        b->SetLinearVelocity(b2Vec2(v.x, v.y));
        // Setting zero does not wake a sleeping body.
        if (v != vec2(0)) b->SetAwake(true);
    } else {
        pendingVelocity_ = v;
    }
}

float Rigidbody2D::angularVelocity() const {
    if (!link_->record) return pendingAngular_;
    // Box2D works in radians and this class in degrees: 180 here is about 3.14 in the body.
    return static_cast<BodyRec2D*>(link_->record)->body->GetAngularVelocity() * maths::rad2deg;
}

void Rigidbody2D::setAngularVelocity(float w) {
    if (b2Body* b = liveBody(*link_)) {
        if (b->GetType() == b2_staticBody) return;
        b->SetAngularVelocity(w * maths::deg2rad);
        if (w != 0) b->SetAwake(true);
    } else {
        pendingAngular_ = w;
    }
}

void Rigidbody2D::addForce(vec2 f, ForceMode2D mode) {
    b2Body* b = liveBody(*link_);
    // Unlike velocities, forces are not kept for later: without a dynamic body the call is lost.
    if (!b || b->GetType() != b2_dynamicBody) return;
    // A force builds up until the next step and acts over it, while an impulse changes the
    // velocity at once: an impulse of 4 on a mass of 2 adds 2 units per second.
    if (mode == ForceMode2D::Force)
        b->ApplyForceToCenter(b2Vec2(f.x, f.y), true);
    else
        b->ApplyLinearImpulseToCenter(b2Vec2(f.x, f.y), true);
}

// The point p is in world space. Off the centre of mass the push also turns the body: (0, 3)
// applied 2 units to the right gives a torque of 6.
void Rigidbody2D::addForceAtPosition(vec2 f, vec2 p, ForceMode2D mode) {
    b2Body* b = liveBody(*link_);
    if (!b || b->GetType() != b2_dynamicBody) return;
    if (mode == ForceMode2D::Force)
        b->ApplyForce(b2Vec2(f.x, f.y), b2Vec2(p.x, p.y), true);
    else
        b->ApplyLinearImpulse(b2Vec2(f.x, f.y), b2Vec2(p.x, p.y), true);
}

// The torque goes to Box2D unconverted, although angular velocity is in degrees.
void Rigidbody2D::addTorque(float t, ForceMode2D mode) {
    b2Body* b = liveBody(*link_);
    if (!b || b->GetType() != b2_dynamicBody) return;
    if (mode == ForceMode2D::Force)
        b->ApplyTorque(t, true);
    else
        b->ApplyAngularImpulse(t, true);
}

vec2 Rigidbody2D::position() const {
    if (!link_->record) return vec2(transform().position());
    b2Vec2 p = static_cast<BodyRec2D*>(link_->record)->body->GetPosition();
    return {p.x, p.y};
}

// Box2D's angle is not wrapped, so a body can report 540 after one and a half turns; the fallback
// from the transform stays within -180 to 180.
float Rigidbody2D::rotation() const {
    if (!link_->record) return zAngle(transform()) * maths::rad2deg;
    return static_cast<BodyRec2D*>(link_->record)->body->GetAngle() * maths::rad2deg;
}

bool Rigidbody2D::isAwake() const {
    return link_->record && static_cast<BodyRec2D*>(link_->record)->body->IsAwake();
}

namespace physics_detail {
std::shared_ptr<World2D> createWorld2D(Engine& engine) {
    auto w = std::make_shared<World2D>(engine);
    engine.setService(w);
    return w;
}
World2D* world2D(Engine& e) {
    return World2D::of(e);
}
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
