// Transform: local pose, the parent and sibling order, and the world pose derived from them.
#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace gp {

namespace {
uint64_t g_transformVersion = 1;
}  // namespace

void Transform::touch() {
    version_ = ++g_transformVersion;
}

namespace {
// glm::normalize, skipping the square root and division when they would change nothing: for a
// squared length of exactly 1 it returns q itself, bit for bit.
quat unitQuat(quat q) {
    return glm::dot(q, q) == 1.f ? q : glm::normalize(q);
}
}  // namespace

uint64_t Transform::latestVersion() {
    return g_transformVersion;
}

uint64_t Transform::version() const {
    uint64_t v = version_;
    for (Transform* p = parent_; p; p = p->parent_) v = std::max(v, p->version_);
    return v;
}

void Transform::setLocalPosition(vec3 p) {
    localPosition_ = p;
    touch();
}
void Transform::setLocalRotation(quat q) {
    localRotation_ = unitQuat(q);
    touch();
}
void Transform::setLocalScale(vec3 s) {
    localScale_ = s;
    touch();
}
vec3 Transform::localEulerAngles() const {
    return maths::toEuler(localRotation_);
}
void Transform::setLocalEulerAngles(vec3 d) {
    setLocalRotation(maths::euler(d));
}

mat4 Transform::localToWorldMatrix() const {
    mat4 local = glm::translate(mat4(1), localPosition_) * glm::mat4_cast(localRotation_) *
                 glm::scale(mat4(1), localScale_);
    return parent_ ? parent_->localToWorldMatrix() * local : local;
}
mat4 Transform::worldToLocalMatrix() const {
    return glm::inverse(localToWorldMatrix());
}

namespace {
// World points go through each ancestor's pose in turn (scale, rotation, position), which is the
// product of their matrices without building or inverting any: positions are read and written
// all the time, by every follower and every body.
vec3 toParentSpace(const Transform& t, vec3 p) {
    return t.localPosition() + t.localRotation() * (t.localScale() * p);
}
vec3 toWorld(const Transform* t, vec3 p) {
    for (; t; t = t->parent()) p = toParentSpace(*t, p);
    return p;
}
/// A world point in t's own space. A zero scale has no inverse; that axis reads 0.
vec3 toLocal(const Transform* t, vec3 w) {
    if (Transform* p = t->parent()) w = toLocal(p, w);
    vec3 d = glm::conjugate(t->localRotation()) * (w - t->localPosition());
    vec3 s = t->localScale();
    return {s.x != 0 ? d.x / s.x : 0, s.y != 0 ? d.y / s.y : 0, s.z != 0 ? d.z / s.z : 0};
}
}  // namespace

vec3 Transform::position() const {
    return toWorld(parent_, localPosition_);
}
void Transform::setPosition(vec3 p) {
    localPosition_ = parent_ ? toLocal(parent_, p) : p;
    touch();
}
quat Transform::rotation() const {
    // Every local rotation is kept unit length, so their product is too (to rounding).
    quat q = localRotation_;
    for (const Transform* t = parent_; t; t = t->parent_) q = t->localRotation_ * q;
    return q;
}
void Transform::setRotation(quat q) {
    // Local rotations are kept unit length, so the parent's inverse is its conjugate.
    localRotation_ = parent_ ? unitQuat(glm::conjugate(parent_->rotation()) * q) : unitQuat(q);
    touch();
}
vec3 Transform::eulerAngles() const {
    return maths::toEuler(rotation());
}
void Transform::setEulerAngles(vec3 d) {
    setRotation(maths::euler(d));
}
vec3 Transform::lossyScale() const {
    return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}
vec3 Transform::right() const {
    return rotation() * vec3(1, 0, 0);
}
vec3 Transform::up() const {
    return rotation() * vec3(0, 1, 0);
}
vec3 Transform::forward() const {
    return rotation() * vec3(0, 0, 1);
}

void Transform::translate(vec3 d, Space space) {
    if (space == Space::Self) d = rotation() * d;
    setPosition(position() + d);
}
void Transform::rotate(vec3 e, Space space) {
    quat q = maths::euler(e);
    if (space == Space::Self)
        setLocalRotation(localRotation_ * q);
    else
        setRotation(q * rotation());
}
void Transform::rotateAround(vec3 point, vec3 axis, float degrees) {
    quat q = maths::angleAxis(degrees, axis);
    setPosition(point + q * (position() - point));
    setRotation(q * rotation());
}
void Transform::lookAt(vec3 p, vec3 up) {
    setRotation(maths::lookRotation(p - position(), up));
}

vec3 Transform::transformPoint(vec3 l) const {
    return toWorld(this, l);
}
vec3 Transform::inverseTransformPoint(vec3 w) const {
    return toLocal(this, w);
}
vec3 Transform::transformDirection(vec3 l) const {
    return rotation() * l;
}

Transform* Transform::parent() const {
    return parent_;
}

void Transform::setParent(Transform* p, bool stays) {
    if (p == parent_) return;
    for (Transform* a = p; a; a = a->parent_)
        if (a == this) {
            Log::error("a transform cannot become a child of its own descendant");
            return;
        }
    bool wasActive = owner_->activeInHierarchy();
    vec3 wp = position();
    quat wr = rotation();
    vec3 ws = lossyScale();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::find(sib.begin(), sib.end(), this));
    }
    parent_ = p;
    GameObject::hierarchyChanged();
    if (p) p->children_.push_back(this);
    if (stays) {
        setPosition(wp);
        setRotation(wr);
        vec3 ps = p ? p->lossyScale() : vec3(1);
        localScale_ = vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                           ps.z != 0 ? ws.z / ps.z : ws.z);
    }
    touch();
    Engine& e = owner_->engine();
    bool isActive = owner_->activeInHierarchy();
    if (!e.building_) {
        if (wasActive && !isActive)
            e.deactivateTree(owner_);
        else if (!wasActive && isActive)
            e.activateTree(owner_);
    }
}

Transform* Transform::child(int i) const {
    if (i < 0 || i >= childCount()) return nullptr;
    return children_[static_cast<size_t>(i)];
}

Transform* Transform::find(const std::string& n) const {
    // "a/b" walks down by names.
    auto slash = n.find('/');
    std::string head = n.substr(0, slash);
    for (auto* c : children_)
        if (c->owner_->name == head)
            return slash == std::string::npos ? c : c->find(n.substr(slash + 1));
    return nullptr;
}

int Transform::siblingIndex() const {
    if (!parent_) {
        auto roots = owner_->engine().roots();
        auto it = std::find(roots.begin(), roots.end(), owner_);
        return it == roots.end() ? 0 : static_cast<int>(it - roots.begin());
    }
    auto& sib = parent_->children_;
    return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::setSiblingIndex(int index) {
    if (!parent_) return;  // root order is creation order
    auto& sib = parent_->children_;
    sib.erase(std::find(sib.begin(), sib.end(), this));
    index = std::clamp(index, 0, static_cast<int>(sib.size()));
    sib.insert(sib.begin() + index, this);
    GameObject::hierarchyChanged();  // sibling order is part of an object's path
    touch();
}

void Transform::setAsLastSibling() {
    if (parent_) setSiblingIndex(static_cast<int>(parent_->children_.size()));
}

void Transform::detachChildren() {
    auto copy = children_;
    for (auto* c : copy) c->setParent(nullptr, true);
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parent_) t = t->parent_;
    return const_cast<Transform*>(t);
}

bool Transform::isChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other) return true;
    return false;
}

}  // namespace gp
