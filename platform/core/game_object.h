// The game object: a name, a tag, an active flag, one transform and a list of components.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/inspect.h"
#include "platform/core/object_memory.h"
#include "platform/core/transform.h"

namespace gp {

class Engine;
class Component;

/// The component as a T (like dynamic_cast), or nullptr. Looking components up by type is
/// done all the time, so each T remembers, per component class, whether and where it is one.
template <class T>
T* componentCast(Component* c);

class GameObject final : public Object {
public:
    GP_POOLED_OPERATORS
    GameObject(Engine& engine, std::string name);
    ~GameObject() override;
    GameObject(const GameObject&) = delete;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Engine& engine() const { return *engine_; }

    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const {
        return activeSeen_ == hierarchyVersion_ ? activeCached_ : activeInHierarchyWalk();
    }
    /// Moves on whenever any object's active flag, parent or place among its siblings changes.
    static uint64_t hierarchyVersion() { return hierarchyVersion_; }
    void setActive(bool active);
    bool compareTag(const std::string& t) const { return tag == t; }
    bool persistent() const { return persistent_; }
    /// True once destroy has been requested (it takes effect at the end of the frame).
    bool destroying() const { return destroying_; }

    template <class T, class... Args>
    T* addComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        attach(std::move(c));
        return raw;
    }
    template <class T>
    T* getComponent() const {
        for (auto& c : components_)
            if (auto* t = componentCast<T>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = componentCast<T>(c.get())) out.push_back(t);
        return out;
    }
    /// First component of type T on this object or any descendant (depth first).
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (auto* t = getComponent<T>()) return t;
        for (auto* ch : transform_.children_)
            if (auto* t = ch->gameObject()->getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) {
        std::vector<T*> out;
        collectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* getComponentInParent() {
        for (Transform* t = &transform_; t; t = t->parent())
            if (auto* c = t->gameObject()->getComponent<T>()) return c;
        return nullptr;
    }
    using ComponentList =
        std::vector<std::unique_ptr<Component>, PooledAllocator<std::unique_ptr<Component>>>;
    const ComponentList& components() const { return components_; }
    /// Path from the root, names joined by "/" (a repeated sibling name gets "[k]").
    std::string path() const;

private:
    friend class Engine;
    friend class Transform;
    friend class Component;
    void attach(std::unique_ptr<Component> c);
    template <class T>
    void collectInChildren(std::vector<T*>& out, bool includeInactive) {
        if (!includeInactive && !activeInHierarchy()) return;
        for (auto& c : components_)
            if (auto* t = componentCast<T>(c.get())) out.push_back(t);
        for (auto* ch : transform_.children_)
            ch->gameObject()->collectInChildren<T>(out, includeInactive);
    }

    // The engine, the flags and the kept hierarchy answer are read on every component call;
    // they sit together so that takes one cache line.
    Engine* engine_;
    bool active_ = true;
    bool persistent_ = false;
    bool keepAcrossPacks_ = false;  // persistent through pack switches too
    bool destroying_ = false;
    bool awakened_ = false;  // "created" has run for this object
    bool dead_ = false;      // being freed (set only inside the engine's destroy pass)
    // activeInHierarchy() is asked for every component in every phase; the answer is kept
    // until any object's active flag or any parent changes (hierarchyChanged()).
    mutable bool activeCached_ = false;
    mutable uint64_t activeSeen_ = 0;
    Transform transform_;
    ComponentList components_;
    uint64_t serial_ = 0;  // creation order
    static void hierarchyChanged() { ++hierarchyVersion_; }
    static inline uint64_t hierarchyVersion_ = 1;
    bool activeInHierarchyWalk() const;
};

}  // namespace gp

// The component lookups above need the component class itself.
#include "platform/core/component.h"
