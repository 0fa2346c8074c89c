// The 3D world on Bullet (private to the physics layer): the records that keep Bullet's bodies and
// collision objects in step with the components, and the world that steps them.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "platform/physics/physics3d.h"
#include "platform/physics/physics_contacts.h"

namespace gp {

inline btVector3 bt(vec3 v) {
    return {v.x, v.y, v.z};
}
inline vec3 gv(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion bt(quat q) {
    return {q.x, q.y, q.z, q.w};
}
inline quat gq(const btQuaternion& q) {
    return quat(q.w(), q.x(), q.y(), q.z());
}

struct BodyRec3;

enum OwnerKind3 { OwnerBody = 1, OwnerCollider = 2 };

struct ColRec3 {
    Ref<Collider> ref;
    Collider* comp = nullptr;
    uint64_t id = 0;
    BodyRec3* attached = nullptr;
    bool inBody = false;  // part of the body's own shape
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> own;  // when not part of a body's shape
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

struct BodyRec3 {
    Ref<Rigidbody> ref;
    Rigidbody* comp = nullptr;
    uint64_t id = 0;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btEmptyShape> empty;
    std::vector<ColRec3*> parts;  // in the order of the compound's children
    bool shapeDirty = true;
    bool inWorld = false;
    uint64_t seenVersion = 0;
    // Field values last applied.
    float mass = -1, drag = -1, angularDrag = -1;
    bool useGravity = true, kinematic = false, freeze = false;
    bool continuous = false;
    float sweepRadius = 0;  // of the body's path sweep (continuous bodies)
    btTransform before = btTransform::getIdentity();  // the pose the step began from
};

/// A spring joint and the constraint that plays it (while both its bodies are in the world).
struct JointRec3 {
    Ref<SpringJoint> ref;
    SpringJoint* comp = nullptr;
    std::unique_ptr<btGeneric6DofSpring2Constraint> constraint;
    BodyRec3* a = nullptr;  // the joint's own body
    BodyRec3* b = nullptr;  // the connected body (nullptr: the world)
    bool collide = false;
    bool warned = false;
    float spring = -1, damper = -1, breakForce = -1;
};

/// A touching pair, a being the collider made first. Plain data: the contact log clears the
/// record pointers of pending calls when a collider leaves, so they never dangle.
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
};

/// Lets kinematic bodies meet static and kinematic objects, so triggers and contacts report for
/// every pair with at least one moving body (the solver still gives such pairs no response).
class Dispatcher3 : public btCollisionDispatcher {
public:
    using btCollisionDispatcher::btCollisionDispatcher;
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
        bool ka = a->isKinematicObject(), kb = b->isKinematicObject();
        if ((ka && (kb || b->isStaticObject())) || (kb && a->isStaticObject()))
            return a->isActive() || b->isActive();
        return btCollisionDispatcher::needsCollision(a, b);
    }
};

constexpr int kGroup = btBroadphaseProxy::DefaultFilter;
constexpr int kMask = btBroadphaseProxy::AllFilter;
constexpr float kTouchSlop = 0.01f;

class World3D : public std::enable_shared_from_this<World3D> {
public:
    explicit World3D(Engine& e);
    ~World3D();

    static World3D* of(Engine& e) { return e.service<World3D>(); }
    /// The world, made now if the engine allows one and has none yet.
    static World3D* need(Engine& e);

    Engine& engine_;
    btDefaultCollisionConfiguration config_;
    Dispatcher3 dispatcher_;
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_;
    std::vector<std::unique_ptr<ColRec3>> colliders_;
    std::vector<std::unique_ptr<BodyRec3>> bodies_;
    std::vector<std::unique_ptr<JointRec3>> joints_;
    float stepTime_ = 0.02f;  // of the step being run
    physics_detail::ContactLog<PairState3> contacts_;
    Collision collision_;  // reused for every call, so delivery does not allocate
    uint64_t nextId_ = 1;
    uint64_t syncedAt_ = 0;
    bool structureDirty_ = true;

    // --- registration (physics3d_bodies.cpp) ----------------------------------------------------
    void addCollider(Collider* c);
    void dropOwn(ColRec3& r);
    void removeCollider(Collider* c);
    void addBody(Rigidbody* b);
    void removeBody(Rigidbody* b);

    // --- shapes, bodies and sync (physics3d_bodies.cpp) -----------------------------------------
    void buildShape(ColRec3& c);
    bool shapeStale(const ColRec3& c) const;
    btTransform ownPose(ColRec3& c);
    void makeOwn(ColRec3& c, bool riding);
    void rebuildBody(BodyRec3& b);
    void applyDamping(BodyRec3& b);
    BodyRec3* bodyFor(ColRec3& c);
    btTransform relativePose(ColRec3& c, BodyRec3& b);
    void sync();
    bool syncBody(BodyRec3& rr);
    btRigidBody* refresh(BodyRec3& r);
    void syncIfNeeded();
    void writeBack();
    void step(float dt);
    void applyContinuous(BodyRec3& b);
    static bool onChild(const ColRec3& c) {
        return c.attached && c.attached->comp->gameObject() != c.comp->gameObject();
    }

    // --- joints (physics3d_joints.cpp) ----------------------------------------------------------
    void addJoint(SpringJoint* j);
    void removeJoint(SpringJoint* j);
    void dropConstraint(JointRec3& j);
    /// Takes out the constraints that hold on to a body about to leave.
    void dropJointsOf(BodyRec3* b);
    void syncJoints();
    /// Before a step: each spring's rest point for the anchors' distance range.
    void prepareJoints();
    /// After a step: joints pulled past their break force are destroyed.
    void breakJoints();
    JointRec3* jointOf(const SpringJoint* j) const;
    static BodyRec3* recordOf(Rigidbody* rb);

    // --- contacts (physics3d_contacts.cpp) ------------------------------------------------------
    /// Triggers that continuous bodies passed through during the step.
    void sweptTriggers();
    ColRec3* colliderOf(const btCollisionObject* o, int index);
    void collectContacts();
    static vec3 velocityOf(ColRec3* r);
    void deliver();
    void objectGone(GameObject* o);

    // --- queries (physics3d_queries.cpp) --------------------------------------------------------
    struct Hit {
        ColRec3* col;
        RaycastHit hit;
    };
    float reach(vec3 p);
    btTransform shapePose(ColRec3& c);
    void refine(ColRec3& c, vec3 from, vec3 d, float& distance, vec3& normal);
    std::vector<Hit> rayAll(vec3 origin, vec3 dir, float maxDistance, bool hitTriggers);
};

}  // namespace gp
