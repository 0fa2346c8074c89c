// The transform: position, rotation and scale relative to the parent, and the sibling order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/maths.h"

namespace gp {

class GameObject;

enum class Space { Self, World };

/// Position, rotation and scale relative to the parent, and the place among the siblings.
class Transform {
public:
    GameObject* gameObject() const { return owner_; }

    vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(vec3 p);
    quat localRotation() const { return localRotation_; }
    void setLocalRotation(quat q);
    vec3 localScale() const { return localScale_; }
    void setLocalScale(vec3 s);
    vec3 localEulerAngles() const;
    void setLocalEulerAngles(vec3 degrees);

    vec3 position() const;
    void setPosition(vec3 p);
    quat rotation() const;
    void setRotation(quat q);
    vec3 eulerAngles() const;
    void setEulerAngles(vec3 degrees);
    /// World scale, ignoring any shear from rotated parents.
    vec3 lossyScale() const;

    vec3 right() const;
    vec3 up() const;
    /// +z of the object in world space.
    vec3 forward() const;

    void translate(vec3 delta, Space space = Space::Self);
    void rotate(vec3 eulerDegrees, Space space = Space::Self);
    void rotateAround(vec3 point, vec3 axis, float degrees);
    void lookAt(vec3 worldPoint, vec3 up = {0, 1, 0});

    mat4 localToWorldMatrix() const;
    mat4 worldToLocalMatrix() const;
    vec3 transformPoint(vec3 local) const;
    vec3 inverseTransformPoint(vec3 world) const;
    vec3 transformDirection(vec3 local) const;

    Transform* parent() const;
    /// Reparents; with worldPositionStays the world pose is kept, else the local values are.
    void setParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    /// Child by sibling index, or nullptr when out of range.
    Transform* child(int index) const;
    Transform* find(const std::string& childName) const;
    int siblingIndex() const;
    void setSiblingIndex(int index);
    void setAsFirstSibling() { setSiblingIndex(0); }
    void setAsLastSibling();
    void detachChildren();
    Transform* root() const;
    bool isChildOf(const Transform* other) const;

    /// Bumped on every change of this transform or an ancestor's (for caches such as physics).
    uint64_t version() const;
    /// The newest version of any transform: unchanged means no transform changed anywhere.
    static uint64_t latestVersion();

private:
    friend class GameObject;
    friend class Engine;
    GameObject* owner_ = nullptr;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    vec3 localPosition_{0};
    quat localRotation_{1, 0, 0, 0};
    vec3 localScale_{1};
    uint64_t version_ = 0;
    void touch();
};

}  // namespace gp
