// 3D physics on Bullet (Bullet stays behind this header). What the layer offers:
// - Rigidbody: mass, drag, gravity, forces in four modes (also at a point), velocities, the
//   kinematic flag switched at run time (a held body follows its transform; a released one flies),
//   frozen rotation, and continuous collision (collisionDetectionMode) for fast bodies, which then
//   stop at thin colliders and meet every trigger on their path.
// - Box, sphere and capsule colliders with a centre offset, scaled with their object; triggers; a
//   collider on a child belongs to the nearest body above it; a collider without a body is static.
//   A disabled collider (or one on an inactive object) takes part in nothing.
// - Contact calls on the collider's object and its body's object: collision and trigger enter,
//   stay and exit, after each step in a fixed order (by pair, older collider first).
// - SpringJoint: a spring between two bodies or a body and the world, with a distance
//   range, damping and a break force.
// - Queries: ray casts (nearest or all, triggers optional) and the engine's pointer hit test;
//   gravity.
// Template copies get bodies and colliders of their own.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/maths.h"
#include "platform/core/uncopied.h"
#include "platform/scene.h"

namespace gp {

class World3D;  // the engine's 3D world (a service), private to the physics layer
class Rigidbody;

/// A component's place in the world (the world's record of it); a template copy starts without.
struct WorldLink3D {
    std::weak_ptr<World3D> world;
    void* record = nullptr;
};

/// Force: mass-scaled, over the step. Acceleration: over the step, ignoring mass.
/// Impulse: instant, mass-scaled. VelocityChange: instant, ignoring mass.
enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };
enum class RigidbodyInterpolation { None, Interpolate, Extrapolate };
/// Discrete: a body is tested where each step leaves it, so a fast one can pass through a thin
/// collider. Continuous: its path through the step is swept, so it stops at solid colliders and
/// meets every trigger on the way.
enum class CollisionDetectionMode { Discrete, Continuous };

/// Base of the 3D colliders. A collider without a Rigidbody on its object is static.
class Collider : public Component {
public:
    bool isTrigger = false;
    vec3 center{0};  // offset in the object's local units

    ~Collider() override;

    Rigidbody* attachedRigidbody() const;

    void onEnable() override;
    void onDisable() override;

protected:
    friend class World3D;
    enum class Kind { Box, Sphere, Capsule };
    virtual Kind kind() const = 0;
    virtual vec3 boxSize() const { return vec3(0); }
    virtual float shapeRadius() const { return 0; }
    virtual float shapeHeight() const { return 0; }
    virtual int shapeDirection() const { return 1; }

private:
    Uncopied<WorldLink3D> link_;
};

class BoxCollider : public Collider {
public:
    vec3 size{1, 1, 1};
    GP_COMPONENT(BoxCollider, isTrigger, center, size)

protected:
    Kind kind() const override { return Kind::Box; }
    vec3 boxSize() const override { return size; }
};

class SphereCollider : public Collider {
public:
    float radius = 0.5f;
    GP_COMPONENT(SphereCollider, isTrigger, center, radius)

protected:
    Kind kind() const override { return Kind::Sphere; }
    float shapeRadius() const override { return radius; }
};

class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2;   // end to end, caps included
    int direction = 1;  // axis: 0 x, 1 y, 2 z
    GP_COMPONENT(CapsuleCollider, isTrigger, center, radius, height, direction)

protected:
    Kind kind() const override { return Kind::Capsule; }
    float shapeRadius() const override { return radius; }
    float shapeHeight() const override { return height; }
    int shapeDirection() const override { return direction; }
};

/// A 3D rigid body. Field changes (mass, useGravity, isKinematic) take effect before the next step
/// (and before any query); code that moves the transform moves (teleports) the body.
class Rigidbody : public Component {
public:
    float mass = 1;
    float drag = 0;
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;
    RigidbodyInterpolation interpolation = RigidbodyInterpolation::None;
    bool freezeRotation = false;
    CollisionDetectionMode collisionDetectionMode = CollisionDetectionMode::Discrete;

    ~Rigidbody() override;

    vec3 velocity() const;
    void setVelocity(vec3 v);
    /// Radians per second.
    vec3 angularVelocity() const;
    void setAngularVelocity(vec3 w);
    void addForce(vec3 force, ForceMode mode = ForceMode::Force);
    void addForceAtPosition(vec3 force, vec3 worldPoint, ForceMode mode = ForceMode::Force);
    void addTorque(vec3 torque, ForceMode mode = ForceMode::Force);
    vec3 position() const;
    quat rotation() const;
    bool isSleeping() const;
    void wakeUp();

    void onEnable() override;
    void onDisable() override;

    GP_COMPONENT(Rigidbody, mass, drag, angularDrag, useGravity, isKinematic, interpolation,
                 freezeRotation, collisionDetectionMode)

private:
    friend class World3D;
    Uncopied<WorldLink3D> link_;
    // Kept while the body is not in a world, applied when it enters one.
    vec3 pendingVelocity_{0};
    vec3 pendingAngular_{0};
};

/// A spring between this object's body and the connected body (or a fixed point in the world when
/// there is none). It pulls the two anchors together with force `spring` × stretch, damped by
/// `damper`, whenever their distance lies outside [minDistance, maxDistance]; inside that range it
/// does nothing. The object needs a Rigidbody. Dragging a held (kinematic) body away from the other
/// stretches the spring; letting it go flings it back.
class SpringJoint : public Component {
public:
    Ref<Rigidbody> connectedBody;  // empty: the spring holds on to the world at connectedAnchor
    vec3 anchor{0};                // in this object's local space
    vec3 connectedAnchor{0};       // in the connected body's local space (world space without one)
    /// Sets connectedAnchor where the anchor is when the joint forms, so it starts at rest.
    bool autoConfigureConnectedAnchor = true;
    float spring = 10;
    float damper = 0.2f;
    float minDistance = 0;
    float maxDistance = 0;
    /// A pull above this force breaks the joint: the component is destroyed.
    float breakForce = std::numeric_limits<float>::infinity();
    /// Whether the two bodies still collide with each other.
    bool enableCollision = false;

    ~SpringJoint() override;

    /// The distance between the two anchors (0 while the joint is not formed).
    float currentDistance() const;

    void onEnable() override;
    void onDisable() override;

    GP_COMPONENT(SpringJoint, connectedBody, anchor, connectedAnchor, autoConfigureConnectedAnchor,
                 spring, damper, minDistance, maxDistance, breakForce, enableCollision)

private:
    friend class World3D;
    Uncopied<WorldLink3D> link_;
};

struct ContactPoint {
    vec3 point{0};
    vec3 normal{0};  // from the other collider towards this one's object
    float separation = 0;
};

/// A 3D collision as one object sees it: `collider` is the other object's collider.
struct Collision {
    Collider* collider = nullptr;      // the other collider
    Collider* thisCollider = nullptr;  // this object's collider
    Rigidbody* rigidbody = nullptr;    // the other body (nullptr when static)
    vec3 relativeVelocity{0};
    std::vector<ContactPoint> contacts;

    GameObject* gameObject() const { return collider ? collider->gameObject() : nullptr; }
    Transform* transform() const { return collider ? &collider->transform() : nullptr; }
    const std::string& tag() const;
    bool compareTag(const std::string& t) const { return tag() == t; }
};

struct RaycastHit {
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;
    vec3 point{0};
    vec3 normal{0};
    float distance = 0;

    explicit operator bool() const { return collider != nullptr; }
    GameObject* gameObject() const { return collider ? collider->gameObject() : nullptr; }
    Transform* transform() const { return collider ? &collider->transform() : nullptr; }
};

/// Queries and settings of the current engine's 3D world.
namespace Physics {
constexpr float infinity = std::numeric_limits<float>::infinity();
/// Nearest collider along the ray within maxDistance (triggers included unless hitTriggers is
/// false).
bool raycast(vec3 origin, vec3 direction, RaycastHit& hit, float maxDistance = infinity,
             bool hitTriggers = true);
bool raycast(vec3 origin, vec3 direction, float maxDistance = infinity, bool hitTriggers = true);
/// Every collider along the ray, nearest first.
std::vector<RaycastHit> raycastAll(vec3 origin, vec3 direction, float maxDistance = infinity,
                                   bool hitTriggers = true);
vec3 gravity();
void setGravity(vec3 g);
}  // namespace Physics

// Used by the physics service that drives both worlds (physics_system.cpp).
namespace physics_detail {
/// Makes the world and registers it as the engine's service.
std::shared_ptr<World3D> createWorld3D(Engine& engine);
/// Lets the engine make its world when a collider, body or joint first joins, or gravity is set:
/// Bullet's collision setup is a good part of a start, and most scenes have no 3D physics.
void allowWorld3D(Engine& engine);
/// The engine's world (nullptr before installPhysics, or before anything 3D joined).
World3D* world3D(Engine& engine);
void simulate(World3D& world, float dt);
void deliverContacts(World3D& world);
void objectGone(World3D& world, GameObject* object);
}  // namespace physics_detail

}  // namespace gp
