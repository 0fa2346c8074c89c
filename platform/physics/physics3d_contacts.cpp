// The 3D world's contacts: the touching pairs of each step and the calls they make.
#include "platform/physics/physics3d_world.h"

namespace gp {

using physics_detail::ContactCalls;
using physics_detail::ContactSide;

// Finds the collider behind a Bullet object. A collider's own object points straight to it. For a
// body with a compound, index is the child number, which equals the position in parts. Without a
// compound, or with an index out of range, the first part is used. Null means the object has no
// part to report.
ColRec3* World3D::colliderOf(const btCollisionObject* o, int index) {
    if (o->getUserIndex() == OwnerCollider) return static_cast<ColRec3*>(o->getUserPointer());
    if (o->getUserIndex() != OwnerBody) return nullptr;
    auto* b = static_cast<BodyRec3*>(o->getUserPointer());
    if (b->parts.empty()) return nullptr;
    if (b->compound && index >= 0 && index < static_cast<int>(b->parts.size()))
        return b->parts[index];
    return b->parts[0];
}

// Turns Bullet's contact manifolds into collider pairs after a step. Manifolds can exist while the
// shapes are merely close, so a pair counts only if at least one point lies within kTouchSlop.
void World3D::collectContacts() {
    contacts_.begin();
    int n = dispatcher_.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher_.getManifoldByIndexInternal(i);
        int count = m->getNumContacts();
        if (count == 0) continue;
        int best = -1;
        float bestDist = kTouchSlop;
        for (int k = 0; k < count; ++k) {
            float d = m->getContactPoint(k).getDistance();
            // Distances are negative when shapes overlap, so the smallest one is the deepest
            // point. It decides which colliders and which normal stand for the manifold.
            if (d <= bestDist) {
                bestDist = d;
                best = k;
            }
        }
        if (best < 0) continue;
        const btManifoldPoint& pt = m->getContactPoint(best);
        ColRec3* a = colliderOf(m->getBody0(), pt.m_index0);
        ColRec3* b = colliderOf(m->getBody1(), pt.m_index1);
        if (!a || !b || a == b) continue;
        // Bullet may report two objects in either order. Sorting by id gives a pair the same key
        // at every step: ids 7 and 3 are stored as ra = 3 and rb = 7.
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
            // Negated together with the swap, so the stored normal points towards ra.
            ps.normal = flip ? -nrm : nrm;
            for (int k = 0; k < count && ps.points < PairState3::kMaxPoints; ++k) {
                const btManifoldPoint& p = m->getContactPoint(k);
                if (p.getDistance() > kTouchSlop) continue;
                ps.point[ps.points] = gv(p.getPositionWorldOnB());
                ps.separation[ps.points++] = p.getDistance();
            }
        }
        contacts_.add(ps);
    }
    // Must come before finish, so the swept pairs count as part of this step.
    sweptTriggers();
    contacts_.finish();
}

// A fast body can pass through a trigger between two poses and leave no manifold. For continuous
// bodies, a ball of sweepRadius is therefore swept from the pose before the step to the one after
// it, and the triggers it meets are added as pairs.
void World3D::sweptTriggers() {
    // Collects every trigger along the swept path (the world's usual sweep stops at solid ones
    // and never reports triggers).
    struct Sweep : btCollisionWorld::ConvexResultCallback {
        World3D* w;
        BodyRec3* self;
        std::vector<ColRec3*> found;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            return o != self->body.get() && ConvexResultCallback::needsCollision(proxy);
        }
        btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool) override {
            int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
            // Riding triggers are separate Bullet objects, so leaving out the body itself isn't
            // enough; colliders attached to the same body are dropped here.
            if (ColRec3* c = w->colliderOf(r.m_hitCollisionObject, index))
                if (c->attached != self) found.push_back(c);
            // Bullet shortens the sweep to the returned fraction. Returning the unchanged starting
            // value keeps it going past each hit, so everything along the path is found.
            return m_closestHitFraction;
        }
    };
    for (auto& r : bodies_) {
        BodyRec3& b = *r;
        if (!b.continuous || !b.inWorld || b.kinematic || b.parts.empty()) continue;
        const btTransform& after = b.body->getWorldTransform();
        // With a radius of 0.25, a move of 0.2 is left to the ordinary contacts, while a move of
        // 0.6 is swept.
        if ((after.getOrigin() - b.before.getOrigin()).length() <= b.sweepRadius) continue;
        btSphereShape ball(b.sweepRadius);
        Sweep sweep;
        sweep.w = this;
        sweep.self = &b;
        // Both ends use the final rotation, because turning a ball makes no difference and only
        // the translation matters.
        btTransform from(after.getRotation(), b.before.getOrigin());
        world_.convexSweepTest(&ball, from, after, sweep);
        // One part stands for the whole body. It is a trigger only when all parts are, since
        // rebuildBody keeps solid and trigger parts apart.
        ColRec3* mine = b.parts.front();
        for (ColRec3* other : sweep.found) {
            if (!other->trigger && !mine->trigger) continue;  // solid ones stop the body instead
            PairState3 ps;
            // Ordered by id as in collectContacts, so a pair found both ways has the same key.
            ps.ra = mine->id < other->id ? mine : other;
            ps.rb = mine->id < other->id ? other : mine;
            ps.ka = ps.ra->id;
            ps.kb = ps.rb->id;
            ps.trigger = true;
            contacts_.add(ps);
        }
    }
}

// Uses the linear velocity of the attached body; a collider without a body counts as still.
vec3 World3D::velocityOf(ColRec3* r) {
    return r->attached ? gv(r->attached->body->getLinearVelocity()) : vec3(0);
}

// Makes the component calls for the stored pairs. The callback describes a pair from the side of
// self. Trigger pairs skip the Collision details, as their calls are given just the other
// collider.
void World3D::deliver() {
    static const ContactCalls<Collider, Collision> calls{
        {&Component::onTriggerEnter, &Component::onTriggerStay, &Component::onTriggerExit},
        {&Component::onCollisionEnter, &Component::onCollisionStay, &Component::onCollisionExit}};
    contacts_.deliver(
        [&](const PairState3& p, ColRec3& self, ColRec3& other) {
            if (!p.trigger) {
                // One Collision object is refilled for each side, so a handler that wants the data
                // later has to copy it.
                Collision& col = collision_;
                col.collider = other.comp;
                col.thisCollider = self.comp;
                col.rigidbody = other.attached ? other.attached->comp : nullptr;
                // Measured from self's point of view: other at 1 and self at 3 along an axis give
                // -2.
                col.relativeVelocity = velocityOf(&other) - velocityOf(&self);
                // The stored normal points towards ra, so it is turned for rb; each side then sees
                // a normal pointing towards itself.
                vec3 n = &self == p.ra ? p.normal : -p.normal;
                col.contacts.clear();
                for (int k = 0; k < p.points; ++k)
                    col.contacts.push_back({p.point[k], n, p.separation[k]});
            }
            return ContactSide<Collider>{
                self.comp->gameObject(),
                self.attached ? self.attached->comp->gameObject() : nullptr, other.comp};
        },
        calls, collision_);
}

// Removes whatever is still registered for an object that is going away: joints, then colliders,
// then bodies. Each removal erases from the list being walked, so the loops run backwards and
// check the index again in case the list has shrunk further. Records without a live ref are passed
// over, because their comp can't be used.
void World3D::objectGone(GameObject* o) {
    for (size_t i = joints_.size(); i-- > 0;) {
        if (i >= joints_.size()) continue;
        JointRec3* r = joints_[i].get();
        if (r->ref && r->comp->gameObject() == o) removeJoint(r->comp);
    }
    for (size_t i = colliders_.size(); i-- > 0;) {
        if (i >= colliders_.size()) continue;
        ColRec3* r = colliders_[i].get();
        if (r->ref && r->comp->gameObject() == o) removeCollider(r->comp);
    }
    for (size_t i = bodies_.size(); i-- > 0;) {
        if (i >= bodies_.size()) continue;
        BodyRec3* r = bodies_[i].get();
        if (r->ref && r->comp->gameObject() == o) removeBody(r->comp);
    }
}

}  // namespace gp
