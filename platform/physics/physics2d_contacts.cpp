// The 2D world's contacts: the touching pairs of each step and the calls they make.
#include "platform/physics/physics2d_world.h"

namespace gp {

using physics_detail::ContactCalls;
using physics_detail::ContactSide;

void World2D::addPair(ColRec2D* a, ColRec2D* b, b2Contact* contact) {
    // The lower id goes first, so a pair gets the same keys whichever way round Box2D reports it.
    if (a->id > b->id) std::swap(a, b);
    PairState2D ps;
    ps.ka = a->id;
    ps.kb = b->id;
    ps.ra = a;
    ps.rb = b;
    ps.trigger = a->fixture->IsSensor() || b->fixture->IsSensor();
    // Triggers and pairs found without a Box2D contact carry no collision details: their point
    // count and normal stay zero.
    if (contact && !ps.trigger) {
        b2WorldManifold wm;
        contact->GetWorldManifold(&wm);
        // Box2D's normal runs from its fixture A to B, so it is reversed when the id order swapped
        // them. If A has id 7 and B id 3, a normal of (0, 1) is stored as (0, -1).
        bool flip = recOf(contact->GetFixtureA()) != a;
        ps.normal = flip ? vec2(-wm.normal.x, -wm.normal.y) : vec2(wm.normal.x, wm.normal.y);
        ps.points = contact->GetManifold()->pointCount;
        for (int i = 0; i < ps.points; ++i) {
            ps.point[i] = {wm.points[i].x, wm.points[i].y};
            ps.separation[i] = wm.separations[i];
        }
    }
    contacts_.add(ps);
}

void World2D::collectContacts() {
    contacts_.begin();
    for (b2Contact* c = world_.GetContactList(); c; c = c->GetNext()) {
        // The list also holds pairs whose bounding boxes overlap while their shapes are still
        // apart.
        if (!c->IsTouching()) continue;
        ColRec2D* a = recOf(c->GetFixtureA());
        ColRec2D* b = recOf(c->GetFixtureB());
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
                    // Dynamic partners are already covered by the contact list above. Returning
                    // true keeps the query going.
                    if (other == self->GetBody() || other->GetType() == b2_dynamicBody) return true;
                    // The query only compares bounding boxes, so the shapes are tested exactly.
                    // Two kinematic bodies find each other, adding the pair once from each side
                    // with the same keys.
                    if (b2TestOverlap(self->GetShape(), 0, g->GetShape(), 0,
                                      self->GetBody()->GetTransform(), other->GetTransform()))
                        if (ColRec2D* a = recOf(self))
                            if (ColRec2D* b = recOf(g)) w->addPair(a, b, nullptr);
                    return true;
                }
            } q;
            q.w = this;
            q.self = f;
            world_.QueryAABB(&q, f->GetAABB(0));
        }
    }
    contacts_.finish();
}

// A collider with no body counts as standing still.
vec2 World2D::velocityOf(ColRec2D* r) {
    if (!r->attached) return vec2(0);
    b2Vec2 v = r->attached->body->GetLinearVelocity();
    return {v.x, v.y};
}

void World2D::deliver() {
    static const ContactCalls<Collider2D, Collision2D> calls{
        {&Component::onTriggerEnter2D, &Component::onTriggerStay2D, &Component::onTriggerExit2D},
        {&Component::onCollisionEnter2D, &Component::onCollisionStay2D,
         &Component::onCollisionExit2D}};
    contacts_.deliver(
        [&](const PairState2D& p, ColRec2D& self, ColRec2D& other) {
            if (!p.trigger) {
                // This one object is refilled for each solid call, so a reference kept after a
                // handler returns will show a later collision.
                Collision2D& col = collision_;
                col.collider = other.comp;
                col.otherCollider = self.comp;
                col.rigidbody = other.attached ? other.attached->comp : nullptr;
                // Velocities are read at delivery, so they are those left after the step. If the
                // other moves at (3, 0) and this one at (1, 0), the result is (2, 0).
                col.relativeVelocity = velocityOf(&other) - velocityOf(&self);
                // The stored normal runs from a to b; turning it for a makes it point towards the
                // receiving side in both cases.
                vec2 n = &self == p.ra ? -p.normal : p.normal;
                col.contacts.clear();
                for (int k = 0; k < p.points; ++k)
                    col.contacts.push_back({p.point[k], n, p.separation[k]});
            }
            // Names the collider's own object and its body's object as receivers; the second is
            // nullptr for a collider without a body.
            return ContactSide<Collider2D>{
                self.comp->gameObject(),
                self.attached ? self.attached->comp->gameObject() : nullptr, other.comp};
        },
        calls, collision_);
}

// Both lists are walked from the end because removal shrinks them. The index is checked again each
// time, in case one removal takes out more than one entry.
void World2D::objectGone(GameObject* o) {
    // The components' onDisable already took them out; this catches anything left over.
    for (size_t i = colliders_.size(); i-- > 0;)
        if (i < colliders_.size() && colliders_[i]->comp->gameObject() == o)
            removeCollider(colliders_[i]->comp);
    for (size_t i = bodies_.size(); i-- > 0;)
        if (i < bodies_.size() && bodies_[i]->comp->gameObject() == o) removeBody(bodies_[i]->comp);
}

}  // namespace gp
