// 2D physics: bodies, box and circle colliders, contacts and queries (Box2D stays behind this
// header).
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

class World2D;  // the engine's 2D world (a service), private to the physics layer
class Rigidbody2D;

/// A component's place in the world (the world's record of it); a template copy starts without.
struct WorldLink2D {
    std::weak_ptr<World2D> world;
    void* record = nullptr;
};

enum class RigidbodyType2D { Dynamic, Kinematic, Static };
/// Force: applied over the step (scaled by the step time). Impulse: an instant change of momentum.
enum class ForceMode2D { Force, Impulse };

/// Base of the 2D colliders. A collider without a Rigidbody2D on its object is static.
/// A disabled collider (or one on an inactive object) takes part in nothing: contacts, queries,
/// pointer.
class Collider2D : public Component {
public:
    bool isTrigger = false;
    vec2 offset{0, 0};  // in the object's local units (scaled with it)

    ~Collider2D() override;

    /// The body this collider moves with (nullptr for a static collider).
    Rigidbody2D* attachedRigidbody() const;
    /// Whether the world point lies inside (false while disabled or not in a world).
    bool overlapPoint(vec2 worldPoint) const;
    /// The collider's centre in world space.
    vec2 worldCenter() const;

    void onEnable() override;
    void onDisable() override;

protected:
    friend class World2D;
    // Fields that shape the fixture; the world rebuilds the fixture when any of them changes.
    virtual bool isCircle() const = 0;
    virtual vec2 boxSize() const { return {0, 0}; }
    virtual float circleRadius() const { return 0; }

private:
    Uncopied<WorldLink2D> link_;
};

class BoxCollider2D : public Collider2D {
public:
    vec2 size{1, 1};
    GP_COMPONENT(BoxCollider2D, isTrigger, offset, size)

protected:
    bool isCircle() const override { return false; }
    vec2 boxSize() const override { return size; }
};

class CircleCollider2D : public Collider2D {
public:
    float radius = 0.5f;
    GP_COMPONENT(CircleCollider2D, isTrigger, offset, radius)

protected:
    bool isCircle() const override { return true; }
    float circleRadius() const override { return radius; }
};

/// A 2D body. The object's colliders move with it; the simulation writes its pose back to the
/// transform, and code that moves the transform between steps moves (teleports) the body.
class Rigidbody2D : public Component {
public:
    RigidbodyType2D bodyType = RigidbodyType2D::Dynamic;
    float mass = 1;
    float gravityScale = 1;
    float linearDrag = 0;
    float angularDrag = 0.05f;
    bool freezeRotation = false;
    /// A body that is not simulated takes part in nothing (like a disabled collider).
    bool simulated = true;

    ~Rigidbody2D() override;

    vec2 velocity() const;
    void setVelocity(vec2 v);
    /// Degrees per second, counter-clockwise.
    float angularVelocity() const;
    void setAngularVelocity(float degreesPerSecond);
    void addForce(vec2 force, ForceMode2D mode = ForceMode2D::Force);
    void addForceAtPosition(vec2 force, vec2 worldPoint, ForceMode2D mode = ForceMode2D::Force);
    void addTorque(float torque, ForceMode2D mode = ForceMode2D::Force);
    vec2 position() const;
    /// Rotation about z in degrees.
    float rotation() const;
    bool isKinematic() const { return bodyType == RigidbodyType2D::Kinematic; }
    bool isAwake() const;

    void onEnable() override;
    void onDisable() override;

    GP_COMPONENT(Rigidbody2D, bodyType, mass, gravityScale, linearDrag, angularDrag, freezeRotation,
                 simulated)

private:
    friend class World2D;
    Uncopied<WorldLink2D> link_;
    // Kept while the body is not in a world, applied when it enters one.
    vec2 pendingVelocity_{0};
    float pendingAngular_ = 0;
};

struct ContactPoint2D {
    vec2 point{0};
    vec2 normal{0};  // from the other collider towards this one's object
    float separation = 0;
};

/// A 2D collision as one object sees it: `collider` is the other object's collider.
struct Collision2D {
    Collider2D* collider = nullptr;       // the other collider
    Collider2D* otherCollider = nullptr;  // this object's collider
    Rigidbody2D* rigidbody = nullptr;     // the other collider's body (nullptr when static)
    vec2 relativeVelocity{0};
    std::vector<ContactPoint2D> contacts;

    GameObject* gameObject() const { return collider ? collider->gameObject() : nullptr; }
    Transform* transform() const { return collider ? &collider->transform() : nullptr; }
    const std::string& tag() const;
    bool compareTag(const std::string& t) const { return tag() == t; }
};

struct RaycastHit2D {
    Collider2D* collider = nullptr;
    Rigidbody2D* rigidbody = nullptr;
    vec2 point{0};
    vec2 normal{0};
    float distance = 0;
    /// Part of the ray's length at the hit (0 for a ray that starts inside the collider).
    float fraction = 0;

    explicit operator bool() const { return collider != nullptr; }
    GameObject* gameObject() const { return collider ? collider->gameObject() : nullptr; }
    Transform* transform() const { return collider ? &collider->transform() : nullptr; }
};

/// Queries and settings of the current engine's 2D world.
namespace Physics2D {
constexpr float infinity = std::numeric_limits<float>::infinity();
/// First collider along the ray. A ray that starts inside a collider hits it at distance 0;
/// a zero direction (or length 0) makes it a point query. Where several tie, the lowest z wins.
RaycastHit2D raycast(vec2 origin, vec2 direction, float distance = infinity);
/// Every collider along the ray, nearest first.
std::vector<RaycastHit2D> raycastAll(vec2 origin, vec2 direction, float distance = infinity);
/// A collider that contains the point (the lowest z when several do), else nullptr.
Collider2D* overlapPoint(vec2 point);
std::vector<Collider2D*> overlapPointAll(vec2 point);
Collider2D* overlapCircle(vec2 centre, float radius);
vec2 gravity();
void setGravity(vec2 g);
}  // namespace Physics2D

// Used by the physics service that drives both worlds (physics_system.cpp).
namespace physics_detail {
/// Makes the world and registers it as the engine's service.
std::shared_ptr<World2D> createWorld2D(Engine& engine);
/// The engine's world (nullptr before installPhysics).
World2D* world2D(Engine& engine);
void simulate(World2D& world, float dt);
void deliverContacts(World2D& world);
/// Nearest enabled collider met by the ray where it crosses each collider's z plane.
Collider2D* pointerHit(World2D& world, vec3 origin, vec3 direction);
void objectGone(World2D& world, GameObject* object);
}  // namespace physics_detail

/// Installs the 2D and 3D worlds and the pointer hit test on an engine (installServices calls it).
void installPhysics(Engine& engine);

}  // namespace gp
