// The component: a behaviour attached to a game object, with its optional entry points, and the
// fast lookup of components by type.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "platform/core/game_object.h"
#include "platform/core/inspect.h"
#include "platform/core/object_memory.h"

namespace gp {

class Engine;
class Routine;
// Defined by the physics layer; the core only passes them to components.
class Collider2D;
struct Collision2D;
class Collider;
struct Collision;

/// A behaviour attached to a game object. Every entry point is optional.
class Component : public Object {
public:
    GP_POOLED_OPERATORS
    Component() = default;
    Component(const Component& other);
    Component& operator=(const Component&) = delete;
    ~Component() override;

    GameObject* gameObject() const { return owner_; }
    Transform& transform() const;
    Engine& engine() const;
    const std::string& name() const;
    const std::string& tag() const;
    bool compareTag(const std::string& t) const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool e);
    bool isActiveAndEnabled() const;

    template <class T>
    T* getComponent() const {
        return owner_->getComponent<T>();
    }

    // Timed routines owned by this component (they end with its object).
    uint64_t startRoutine(Routine routine);
    void stopRoutine(uint64_t id);
    void stopAllRoutines();

    // Entry points.
    virtual void awake() {}  // created
    virtual void onEnable() {}
    virtual void start() {}
    virtual void update() {}
    virtual void fixedUpdate() {}
    virtual void lateUpdate() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onApplicationPause(bool paused) {}
    virtual void onApplicationQuit() {}
    virtual void onPointerDown() {}
    virtual void onPointerDrag() {}
    virtual void onPointerUp() {}
    /// Pointer released over the same collider it was pressed on.
    virtual void onPointerUpAsButton() {}
    virtual void onTriggerEnter2D(Collider2D& other) {}
    virtual void onTriggerStay2D(Collider2D& other) {}
    virtual void onTriggerExit2D(Collider2D& other) {}
    virtual void onCollisionEnter2D(Collision2D& collision) {}
    virtual void onCollisionStay2D(Collision2D& collision) {}
    virtual void onCollisionExit2D(Collision2D& collision) {}
    virtual void onTriggerEnter(Collider& other) {}
    virtual void onTriggerStay(Collider& other) {}
    virtual void onTriggerExit(Collider& other) {}
    virtual void onCollisionEnter(Collision& collision) {}
    virtual void onCollisionStay(Collision& collision) {}
    virtual void onCollisionExit(Collision& collision) {}

    // Inspector and templates (GP_COMPONENT writes these).
    virtual const char* typeName() const = 0;
    virtual std::unique_ptr<Component> clone() const = 0;
    virtual void visitFields(FieldVisitor& visitor) {}
    /// False when no field visitFields reaches can hold a handle (GP_COMPONENT works this out
    /// from the field types), so a template copy need not look for handles to remap.
    virtual bool holdsHandles() const { return true; }
    /// Called on a template copy after its handles were remapped, before "created".
    virtual void onCopied() {}

    /// Which of start, the per-frame calls and the enable and disable calls the class has of
    /// its own, so the engine passes over the components that would do nothing in them
    /// (GP_COMPONENT works this out; a class without it is taken to have them all).
    static constexpr uint8_t kStartCall = 1, kFixedUpdateCall = 2, kUpdateCall = 4,
                             kLateUpdateCall = 8, kEnableCall = 16, kDisableCall = 32;
    /// Start and the per-frame calls: a component with none of them needs no start.
    static constexpr uint8_t kFrameCalls =
        kStartCall | kFixedUpdateCall | kUpdateCall | kLateUpdateCall;
    static constexpr uint8_t kAllCalls = kFrameCalls | kEnableCall | kDisableCall;
    virtual uint8_t ownCalls() const { return kAllCalls; }

    bool started() const { return started_; }
    /// Creation order: a component made later has a larger number.
    uint64_t serial() const { return serial_; }

private:
    friend class Engine;
    friend class GameObject;
    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awakened_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // onEnable ran without a matching onDisable
    bool destroyed_ = false;
    bool pendingStart_ = false;
    uint8_t calls_ = kAllCalls;  // ownCalls(), read when the component is registered
    uint64_t serial_ = 0;
};

/// ownCalls() of a class, from the types of &Class::start and the rest: a pointer to a member
/// of Component itself means the class has none of its own.
template <class Start, class Fixed, class Update, class Late, class Enable, class Disable>
constexpr uint8_t ownCallsOf() {
    using None = void (Component::*)();
    return static_cast<uint8_t>((std::is_same_v<Start, None> ? 0 : Component::kStartCall) |
                                (std::is_same_v<Fixed, None> ? 0 : Component::kFixedUpdateCall) |
                                (std::is_same_v<Update, None> ? 0 : Component::kUpdateCall) |
                                (std::is_same_v<Late, None> ? 0 : Component::kLateUpdateCall) |
                                (std::is_same_v<Enable, None> ? 0 : Component::kEnableCall) |
                                (std::is_same_v<Disable, None> ? 0 : Component::kDisableCall));
}

namespace cast_detail {
struct Entry {
    const std::type_info* type;  // a component class
    std::ptrdiff_t offset;       // from its Component part to its T part, or kNone
};
constexpr std::ptrdiff_t kNone = PTRDIFF_MIN;
// Each T keeps a small open-addressed table of the component classes it has been asked about.
// Entries are only ever added (a program has a fixed set of classes); once the table is full,
// further classes are answered by dynamic_cast each time.
constexpr size_t kSlots = 32;
inline size_t slotOf(const std::type_info& type) {
    return static_cast<size_t>((reinterpret_cast<uintptr_t>(&type) * 0x9E3779B97F4A7C15ull) >> 59);
}
inline void* apply(Component* c, std::ptrdiff_t offset) {
    return offset == kNone ? nullptr : reinterpret_cast<char*>(c) + offset;
}
/// The probing and filling part of componentCast, out of line so the common hit stays short.
template <class T>
[[gnu::noinline]] T* castSlow(Component* c, const std::type_info& type, Entry* table, size_t slot) {
    for (size_t probe = 1; probe < kSlots; ++probe) {
        Entry& e = table[(slot + probe) & (kSlots - 1)];
        if (e.type == &type) return static_cast<T*>(apply(c, e.offset));
        if (!e.type) break;
    }
    T* t = dynamic_cast<T*>(c);
    for (size_t probe = 0; probe < kSlots; ++probe) {
        Entry& e = table[(slot + probe) & (kSlots - 1)];
        if (e.type) continue;
        e.offset = t ? reinterpret_cast<char*>(t) - reinterpret_cast<char*>(c) : kNone;
        e.type = &type;
        break;
    }
    return t;
}
template <class T>
struct CastTable {
    static thread_local Entry table[kSlots];
};
template <class T>
thread_local Entry CastTable<T>::table[kSlots] = {};
}  // namespace cast_detail

template <class T>
T* componentCast(Component* c) {
    if constexpr (std::is_same_v<std::remove_cv_t<T>, Component>) {
        return c;
    } else {
        if (!c) return nullptr;
        // The answer depends only on the component's class (a class's bases sit at fixed places),
        // so it is kept per class.
        const std::type_info& type = typeid(*c);
        cast_detail::Entry* table = cast_detail::CastTable<T>::table;
        const size_t slot = cast_detail::slotOf(type);
        const cast_detail::Entry& e = table[slot];
        if (e.type == &type) [[likely]]
            return static_cast<T*>(cast_detail::apply(c, e.offset));
        return cast_detail::castSlow<T>(c, type, table, slot);
    }
}

// Asked on every component call; inline.
inline Engine& Component::engine() const {
    return owner_->engine();
}

}  // namespace gp

// setEnabled, inline for speed, calls into the engine.
#include "platform/core/engine.h"
