// Game objects: activation, the hierarchy answer kept between changes, and paths.
#include "platform/core/game_object.h"

#include <algorithm>

#include "platform/core/engine.h"

namespace gp {

// Decides whether an object is active through its whole chain of parents, and runs the operations
// that rest on that answer. Each object keeps its answer stamped with a shared version number, and
// the walk refills it when the stamp is old. setActive moves the version before the engine
// activates or deactivates the tree, so callbacks read fresh answers. A new component is
// registered first, then awakened and enabled if its object is active.
GameObject::GameObject(Engine& engine, std::string n) : name(std::move(n)), engine_(&engine) {
    transform_.owner_ = this;
}

GameObject::~GameObject() = default;

bool GameObject::activeInHierarchyWalk() const {
    const uint64_t now = hierarchyVersion_;
    // Walk up to the first object that decides the answer: an inactive one, one whose answer
    // is already known, or past the root. Every object on the way shares that answer.
    bool result = true;
    const GameObject* stop = nullptr;
    for (const Transform* t = &transform_; t; t = t->parent_) {
        const GameObject* o = t->owner_;
        if (!o->active_) {
            result = false;
            stop = o;
            break;
        }
        if (o->activeSeen_ == now) {
            result = o->activeCached_;
            stop = o;
            break;
        }
    }
    // Stamps the objects below stop, or the whole chain up to the root when stop is null.
    for (const Transform* t = &transform_; t && t->owner_ != stop; t = t->parent_) {
        t->owner_->activeSeen_ = now;
        t->owner_->activeCached_ = result;
    }
    return result;
}

void GameObject::setActive(bool a) {
    if (a == active_) return;
    // Asked before the version moves, so an answer the parent already holds can still be used.
    bool parentActive = !transform_.parent_ || transform_.parent_->owner_->activeInHierarchy();
    active_ = a;
    hierarchyChanged();
    if (engine_->building_ || destroying_ || !parentActive) return;
    if (a)
        engine_->activateTree(this);
    else
        engine_->deactivateTree(this);
}

void GameObject::attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->owner_ = this;
    components_.push_back(std::move(c));
    engine_->registerComponent(raw);
    if (!engine_->building_ && !destroying_ && activeInHierarchy()) {
        awakened_ = true;
        raw->awakened_ = true;
        raw->awake();
        // awake() may have disabled or destroyed the component or deactivated the object, so
        // everything is tested again.
        if (raw->enabled_ && !raw->destroyed_ && activeInHierarchy()) engine_->enableComponent(raw);
    }
}

std::string GameObject::path() const {
    std::string own = name;
    const std::vector<Transform*>* siblings = nullptr;
    std::vector<Transform*> rootList;
    if (transform_.parent_) {
        siblings = &transform_.parent_->children_;
    } else {
        for (auto* r : engine_->roots()) rootList.push_back(&r->transform());
        siblings = &rootList;
    }
    int same = 0, mine = 0;
    for (auto* s : *siblings) {
        if (s->owner_->name != name) continue;
        if (s == &transform_) mine = same;
        ++same;
    }
    // Siblings "A", "B", "A" give "A[0]", "B" and "A[1]"; a name used once stays bare.
    if (same > 1) own += "[" + std::to_string(mine) + "]";
    return transform_.parent_ ? transform_.parent_->owner_->path() + "/" + own : own;
}

}  // namespace gp
