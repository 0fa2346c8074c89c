// The 3D world's joints: a spring joint is a generic 6-dof spring constraint whose linear axes are
// free and sprung, with its rest point moved before each step so that it pulls only while the
// anchors' distance lies outside the joint's range.
#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/physics/physics3d_world.h"

namespace gp {

namespace {

/// The anchor's frame in the body's frame (anchors are in the object's scaled local space).
btTransform anchorFrame(Transform& t, vec3 local) {
    // The frame keeps the body's own axes and only shifts the origin. The world scale is
    // multiplied in because the body's pose carries none: an anchor of (0, 1, 0) on an object
    // scaled by 2 lands 2 units up.
    return btTransform(btQuaternion::getIdentity(), bt(local * t.lossyScale()));
}

}  // namespace

// Null comes back both for no rigidbody and for one whose link holds no record, so callers test a
// single result.
BodyRec3* World3D::recordOf(Rigidbody* rb) {
    return rb ? static_cast<BodyRec3*>(rb->link_->record) : nullptr;
}

// Only registers the joint, and a second call changes nothing. The constraint is built by
// syncJoints, once both bodies are present.
void World3D::addJoint(SpringJoint* j) {
    if (j->link_->record) return;
    auto rec = std::make_unique<JointRec3>();
    rec->ref = j;
    rec->comp = j;
    // The raw pointer stays valid when the vector grows, since only the owning pointer moves and
    // not the record.
    j->link_->record = rec.get();
    joints_.push_back(std::move(rec));
    structureDirty_ = true;
}

void World3D::dropConstraint(JointRec3& j) {
    // The Bullet world holds a bare pointer to the constraint, so it must be taken out there
    // before the reset frees it.
    if (j.constraint) world_.removeConstraint(j.constraint.get());
    j.constraint.reset();
    j.a = j.b = nullptr;
}

// Runs from both onDisable and the destructor, so an already cleared link simply returns.
void World3D::removeJoint(SpringJoint* j) {
    auto* r = static_cast<JointRec3*>(j->link_->record);
    if (!r) return;
    j->link_->record = nullptr;
    dropConstraint(*r);
    joints_.erase(
        std::find_if(joints_.begin(), joints_.end(), [&](auto& p) { return p.get() == r; }));
}

// Only the constraints go. The records stay listed, so syncJoints can form these joints again when
// their bodies return.
void World3D::dropJointsOf(BodyRec3* b) {
    for (auto& j : joints_)
        if (j->constraint && (j->a == b || j->b == b)) dropConstraint(*j);
}

JointRec3* World3D::jointOf(const SpringJoint* j) const {
    return static_cast<JointRec3*>(j->link_->record);
}

// Brings each constraint in line with its component: drops one whose bodies or collision flag
// changed, builds one where it is missing and possible, then passes on only the settings that
// differ from the last ones applied.
void World3D::syncJoints() {
    for (auto& jr : joints_) {
        JointRec3& j = *jr;
        SpringJoint& sj = *j.comp;
        Rigidbody* own = sj.gameObject()->getComponent<Rigidbody>();
        BodyRec3* a = recordOf(own);
        Rigidbody* other = sj.connectedBody.get();
        BodyRec3* b = recordOf(other);
        if (!own && !j.warned) {
            Log::error("SpringJoint on " + sj.name() + " needs a Rigidbody on its object");
            j.warned = true;
        }
        // Both bodies must be in the world (a connected body that is gone leaves it unformed).
        bool can = a && a->inWorld && (!sj.connectedBody || (b && b->inWorld)) && a != b;
        // A constraint is tied to its two bodies when constructed, and its collision flag is given
        // only when it is added to the world, so a change to either needs a rebuild.
        if (j.constraint && (!can || j.a != a || j.b != b || j.collide != sj.enableCollision))
            dropConstraint(j);
        if (!can) continue;
        if (!j.constraint) {
            Transform& at = sj.transform();
            btTransform frameA = anchorFrame(at, sj.anchor);
            btTransform anchorWorld = a->body->getWorldTransform() * frameA;
            btTransform frameB;
            if (b) {
                Transform& bt0 = other->transform();
                if (sj.autoConfigureConnectedAnchor) {
                    // The connected anchor is placed where the joint's own anchor is now, seen
                    // from the other body. Scale is divided out because anchorFrame multiplies it
                    // back in: an offset of 3 at scale 2 is stored as 1.5. An axis of zero scale
                    // stores 0 instead of dividing by zero.
                    btTransform local = b->body->getWorldTransform().inverse() * anchorWorld;
                    vec3 s = bt0.lossyScale();
                    vec3 p = gv(local.getOrigin());
                    sj.connectedAnchor = {s.x != 0 ? p.x / s.x : 0, s.y != 0 ? p.y / s.y : 0,
                                          s.z != 0 ? p.z / s.z : 0};
                }
                frameB = anchorFrame(bt0, sj.connectedAnchor);
            } else {
                // Without a connected body the anchor is a world position, so no scale applies.
                if (sj.autoConfigureConnectedAnchor)
                    sj.connectedAnchor = gv(anchorWorld.getOrigin());
                frameB = btTransform(btQuaternion::getIdentity(), bt(sj.connectedAnchor));
            }
            // Bullet's shared fixed body sits at the world origin, which lets frameB hold world
            // coordinates directly.
            btRigidBody& other3 = b ? *b->body : btTypedConstraint::getFixedBody();
            j.constraint =
                std::make_unique<btGeneric6DofSpring2Constraint>(*a->body, other3, frameA, frameB);
            btGeneric6DofSpring2Constraint& c = *j.constraint;
            // Every axis free (a lower limit above the upper one); the linear ones sprung.
            c.setLinearLowerLimit(btVector3(1, 1, 1));
            c.setLinearUpperLimit(btVector3(-1, -1, -1));
            c.setAngularLowerLimit(btVector3(1, 1, 1));
            c.setAngularUpperLimit(btVector3(-1, -1, -1));
            for (int i = 0; i < 3; ++i) {
                c.enableSpring(i, true);
                c.setEquilibriumPoint(i, 0);
            }
            j.a = a;
            j.b = b;
            j.collide = sj.enableCollision;
            // Resetting to -1 makes the comparisons below see a difference for settings of zero or
            // more, so a rebuilt constraint receives them again.
            j.spring = j.damper = j.breakForce = -1;
            // Bullet's second argument disables collisions between the linked bodies, hence the
            // negation.
            world_.addConstraint(&c, !sj.enableCollision);
        }
        btGeneric6DofSpring2Constraint& c = *j.constraint;
        if (sj.spring != j.spring || sj.damper != j.damper) {
            j.spring = sj.spring;
            j.damper = sj.damper;
            for (int i = 0; i < 3; ++i) {
                c.setStiffness(i, std::max(0.f, sj.spring));
                c.setDamping(i, std::max(0.f, sj.damper));
            }
        }
        if (sj.breakForce != j.breakForce) {
            j.breakForce = sj.breakForce;
            // Bullet compares impulses, so the force is multiplied by the step time: 100 at a step
            // of 0.02 gives a threshold of 2. An infinite force never breaks, and a negative one
            // counts as 0.
            float limit = sj.breakForce > 0 ? sj.breakForce : 0;
            c.setBreakingImpulseThreshold(std::isfinite(limit) ? limit * stepTime_ : SIMD_INFINITY);
        }
    }
}

void World3D::prepareJoints() {
    for (auto& jr : joints_) {
        JointRec3& j = *jr;
        if (!j.constraint) continue;
        SpringJoint& sj = *j.comp;
        btGeneric6DofSpring2Constraint& c = *j.constraint;
        // Refreshes the pivot offsets from the current body poses; without it the distance below
        // would be that of an earlier pose.
        c.calculateTransforms();
        btVector3 d(c.getRelativePivotPosition(0), c.getRelativePivotPosition(1),
                    c.getRelativePivotPosition(2));
        float len = d.length();
        float lo = std::max(0.f, sj.minDistance);
        // A maximum below the minimum is raised to it, as std::clamp requires ordered bounds.
        float hi = std::max(lo, sj.maxDistance);
        float want = std::clamp(len, lo, hi);
        // Rest where the anchors are when within range; else the nearest point of the range.
        btVector3 rest = len > 1e-6f ? d * (want / len) : btVector3(0, 0, 0);
        // With anchors 5 apart and a range of 1 to 3, the rest point is 0.6 of the offset, leaving
        // 2 units of stretch. Within range it equals the offset, so stiffness adds no force. Near
        // zero length there is no direction to scale, so the rest point is the origin.
        for (int i = 0; i < 3; ++i) c.setEquilibriumPoint(i, rest[i]);
        // A sleeping body would ignore the moved rest point. The tolerance lets bodies within
        // range fall asleep.
        if (std::fabs(want - len) > 1e-4f) {
            j.a->body->activate(true);
            if (j.b) j.b->body->activate(true);
        }
    }
}

void World3D::breakJoints() {
    for (auto& jr : joints_) {
        JointRec3& j = *jr;
        // Bullet disables a constraint once its impulse reaches the threshold, so a disabled one
        // is the sign of a break.
        if (!j.constraint || j.constraint->isEnabled()) continue;
        dropConstraint(j);
        if (j.ref) destroy(j.comp);
    }
}

// --- SpringJoint -----------------------------------------------------------------------------

SpringJoint::~SpringJoint() {
    // The link holds the world weakly, so a joint that outlives it has nothing to remove.
    if (auto w = link_->world.lock()) w->removeJoint(this);
}

void SpringJoint::onEnable() {
    if (World3D* w = World3D::need(engine())) {
        link_->world = w->weak_from_this();
        w->addJoint(this);
    }
}

void SpringJoint::onDisable() {
    if (auto w = link_->world.lock()) w->removeJoint(this);
}

// Gives 0 while the joint is unregistered or has no constraint, which a caller can't tell from
// anchors that coincide.
float SpringJoint::currentDistance() const {
    auto w = link_->world.lock();
    if (!w || !link_->record) return 0;
    // Pending component changes are applied first, as they may form or drop the constraint read
    // below.
    w->syncIfNeeded();
    JointRec3* j = w->jointOf(this);
    if (!j || !j->constraint) return 0;
    j->constraint->calculateTransforms();
    btVector3 d(j->constraint->getRelativePivotPosition(0),
                j->constraint->getRelativePivotPosition(1),
                j->constraint->getRelativePivotPosition(2));
    return d.length();
}

}  // namespace gp
