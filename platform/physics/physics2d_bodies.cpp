// The 2D world's bodies: registration of colliders and bodies, their Box2D fixtures, and keeping
// them in step with the components (fields and transforms changed by code, poses written back).
#include <algorithm>

#include "platform/physics/physics2d_world.h"

namespace gp {

World2D::World2D(Engine& e) : engine_(e), world_(b2Vec2(0, -9.81f)) {}

World2D::~World2D() {
    // Components that outlive the world (they should not) must not reach back into it.
    for (auto& c : colliders_)
        if (c->ref) c->comp->link_->record = nullptr;
    for (auto& b : bodies_)
        if (b->ref) b->comp->link_->record = nullptr;
}

// --- registration ------------------------------------------------------------------------------

void World2D::addCollider(Collider2D* c) {
    if (c->link_->record) return;
    std::unique_ptr<ColRec2D> rec(new ColRec2D);  // every field has its default; no zeroing first
    rec->ref = c;
    rec->comp = c;
    rec->id = nextId_++;
    c->link_->record = rec.get();
    colliders_.push_back(std::move(rec));
    structureDirty_ = true;
}

void World2D::destroyFixture(ColRec2D& r) {
    if (r.fixture) heldMovesEmptied_ = true;
    if (r.fixture && r.attached && r.attached->body) r.attached->body->DestroyFixture(r.fixture);
    r.fixture = nullptr;
    if (r.ownBody) world_.DestroyBody(r.ownBody);  // takes its fixture with it
    r.ownBody = nullptr;
    if (r.attached) r.attached->massDirty = true;
    r.attached = nullptr;
}

void World2D::removeCollider(Collider2D* c) {
    auto* r = static_cast<ColRec2D*>(c->link_->record);
    if (!r) return;
    c->link_->record = nullptr;
    destroyFixture(*r);
    contacts_.forget(r);
    colliders_.erase(
        std::find_if(colliders_.begin(), colliders_.end(), [&](auto& p) { return p.get() == r; }));
    structureDirty_ = true;
}

void World2D::addBody(Rigidbody2D* b) {
    if (b->link_->record) return;
    // The first body after steps without any: the step held back runs first, so Box2D pairs the
    // body's fixtures exactly as if every step had run in full.
    settlePairs();
    std::unique_ptr<BodyRec2D> rec(new BodyRec2D);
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
    applyBodyFields(*rec, true);
    b->link_->record = rec.get();
    bodies_.push_back(std::move(rec));
    structureDirty_ = true;
}

void World2D::removeBody(Rigidbody2D* b) {
    auto* r = static_cast<BodyRec2D*>(b->link_->record);
    if (!r) return;
    b->link_->record = nullptr;
    b2Vec2 v = r->body->GetLinearVelocity();
    b->pendingVelocity_ = {v.x, v.y};
    b->pendingAngular_ = r->body->GetAngularVelocity() * maths::rad2deg;
    // Its colliders lose their fixtures with the body; they come back as static ones.
    for (auto& c : colliders_)
        if (c->attached == r) {
            c->fixture = nullptr;
            c->attached = nullptr;
        }
    world_.DestroyBody(r->body);
    bodies_.erase(
        std::find_if(bodies_.begin(), bodies_.end(), [&](auto& p) { return p.get() == r; }));
    structureDirty_ = true;
}

// --- keeping Box2D in step with the components ------------------------------------------------

void World2D::applyBodyFields(BodyRec2D& r, bool force) {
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

void World2D::applyMass(BodyRec2D& r) {
    r.massDirty = false;
    r.mass = r.comp->mass;
    if (r.body->GetType() != b2_dynamicBody) return;
    r.body->ResetMassData();
    b2MassData md;
    r.body->GetMassData(&md);
    float m = r.comp->mass > 0 ? r.comp->mass : 1e-4f;
    if (md.mass > 0) {
        // The shapes give the inertia for unit density; scale it to the mass asked for.
        float k = m / md.mass;
        md.I = (md.I - md.mass * b2Dot(md.center, md.center)) * k + m * b2Dot(md.center, md.center);
    } else {
        md.I = 0;
        md.center.SetZero();
    }
    md.mass = m;
    if (r.comp->freezeRotation) md.I = 0;
    r.body->SetMassData(&md);
}

BodyRec2D* World2D::bodyFor(ColRec2D& c) {
    if (bodies_.empty()) return nullptr;  // a world of static colliders only
    for (Transform* t = &c.comp->transform(); t; t = t->parent())
        if (auto* rb = t->gameObject()->getComponent<Rigidbody2D>())
            if (rb->link_->record) return static_cast<BodyRec2D*>(rb->link_->record);
    return nullptr;
}

void World2D::relativePose(Collider2D& col, BodyRec2D& body, vec2& pos, float& angle) {
    Transform& bt = body.comp->transform();
    Transform& ct = col.transform();
    float ba = zAngle(bt);
    vec2 d = vec2(ct.position()) - vec2(bt.position());
    float cs = std::cos(-ba), sn = std::sin(-ba);
    pos = {d.x * cs - d.y * sn, d.x * sn + d.y * cs};
    angle = zAngle(ct) - ba;
}

void World2D::buildFixture(ColRec2D& c, BodyRec2D* body) {
    beforeMove();
    Collider2D& col = *c.comp;
    Transform& t = col.transform();
    c.circle = col.isCircle();
    c.size = col.boxSize();
    c.radius = col.circleRadius();
    c.offset = col.offset;
    c.scale = t.lossyScale();
    c.trigger = col.isTrigger;
    vec2 s(std::fabs(c.scale.x), std::fabs(c.scale.y));
    vec2 off(col.offset.x * c.scale.x, col.offset.y * c.scale.y);
    float angle = 0;
    c.relPos = vec2(0);
    c.relAngle = 0;
    if (body && body->comp->gameObject() != col.gameObject()) {
        relativePose(col, *body, c.relPos, c.relAngle);
        float cs = std::cos(c.relAngle), sn = std::sin(c.relAngle);
        off = c.relPos + vec2(off.x * cs - off.y * sn, off.x * sn + off.y * cs);
        angle = c.relAngle;
    }
    b2Body* target = nullptr;
    if (body) {
        target = body->body;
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
    fd.userData.pointer = reinterpret_cast<uintptr_t>(&c);
    b2CircleShape circle;
    b2PolygonShape box;
    if (c.circle) {
        circle.m_radius = std::max(1e-4f, c.radius * std::max(s.x, s.y));
        circle.m_p.Set(off.x, off.y);
        fd.shape = &circle;
    } else {
        const float hx = std::max(1e-4f, c.size.x * s.x * 0.5f);
        const float hy = std::max(1e-4f, c.size.y * s.y * 0.5f);
        // A centred, unturned box needs no transform of its corners (the same shape either way).
        const bool plain = off == vec2(0) && !std::signbit(off.x) && !std::signbit(off.y);
        if (plain && angle == 0)
            box.SetAsBox(hx, hy);
        else
            box.SetAsBox(hx, hy, b2Vec2(off.x, off.y), angle);
        fd.shape = &box;
    }
    c.fixture = target->CreateFixture(&fd);
}

bool World2D::fixtureStale(const ColRec2D& c, BodyRec2D* want) const {
    const Collider2D& col = *c.comp;
    if (!c.fixture || c.attached != want) return true;
    if (c.trigger != col.isTrigger || c.offset != col.offset) return true;
    if (c.circle ? c.radius != col.circleRadius() : c.size != col.boxSize()) return true;
    return false;
}

void World2D::sync() {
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
        BodyRec2D* want = recheck ? bodyFor(*c) : c->attached;
        bool stale = fixtureStale(*c, want);
        if (!stale && v != c->seenVersion) {
            vec3 s = t.lossyScale();
            if (s != c->scale) stale = true;
            if (!stale && onChild(*c)) {
                vec2 rp;
                float ra;
                relativePose(*c->comp, *c->attached, rp, ra);
                if (glm::length(rp - c->relPos) > 1e-5f ||
                    std::fabs(maths::deltaAngle(ra * maths::rad2deg,
                                                c->relAngle * maths::rad2deg)) > 1e-3f)
                    stale = true;
            }
        }
        if (stale) {
            destroyFixture(*c);
            buildFixture(*c, want);
        } else if (v != c->seenVersion) {
            c->seenVersion = v;
            if (c->ownBody) {
                vec3 p = t.position();
                beforeMove();
                c->ownBody->SetTransform(b2Vec2(p.x, p.y), zAngle(t));
            }
        }
    }
    for (auto& r : bodies_)
        if (r->massDirty) applyMass(*r);
    syncedAt_ = Transform::latestVersion();
}

void World2D::syncIfNeeded() {
    if (structureDirty_ || syncedAt_ != Transform::latestVersion()) sync();
}

b2Body* World2D::refresh(BodyRec2D& r) {
    syncIfNeeded();
    applyBodyFields(r, false);
    if (r.massDirty) applyMass(r);
    return r.body;
}

void World2D::writeBack() {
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
        if (cur.x != p.x || cur.y != p.y) t.setPosition(vec3(p.x, p.y, cur.z));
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
            beforeMove();
            c->ownBody->SetTransform(b2Vec2(p.x, p.y), zAngle(t));
            c->seenVersion = t.version();
        }
    syncedAt_ = Transform::latestVersion();
}

void World2D::beforeMove() {
    // A move made after a held step, outside the next step's own sync, must not meet the moves
    // that step would have searched: Box2D pairs in the order of its list of moves.
    if (heldStep_ > 0 && !stepSync_) settlePairs();
    ++heldMoves_;
}

void World2D::settlePairs() {
    if (heldStep_ <= 0) return;
    // The step held back, run now: among static bodies alone it only searches the moves.
    world_.Step(heldStep_, 8, 3);
    heldStep_ = 0;
    heldMoves_ = 0;
}

void World2D::step(float dt) {
    // Box2D keeps the moves in a list that only a search empties, so too long a list is searched
    // at once. Best before this step adds its own: the moves of fixtures destroyed since (a board
    // cleared for the next) are empty by now and cost the search nothing, while a board just
    // dealt would be searched in full.
    const size_t longList = 2 * colliders_.size() + 64;
    if (heldMovesEmptied_ && heldMoves_ > longList) settlePairs();
    heldMovesEmptied_ = false;
    stepSync_ = true;
    sync();
    stepSync_ = false;
    if (bodies_.empty() && dt > 0) {
        // Box2D pairs two fixtures only when one of them is on a dynamic body, so a step among
        // static colliders alone finds no contact and moves nothing; all it does is search the
        // pairs of every fixture made or moved. That step is held back until a body comes or a
        // fixture moves between steps, and the steps held meanwhile are one (their searches find
        // nothing either way). Moves of fixtures that stay are searched here once the list is
        // twice too long.
        heldStep_ = dt;
        if (heldMoves_ > 2 * longList) settlePairs();
    } else {
        world_.Step(dt, 8, 3);
        heldMoves_ = 0;
    }
    writeBack();
    collectContacts();
}

}  // namespace gp
