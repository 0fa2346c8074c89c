// Scenes and objects: game objects, transforms, components, the scene list and the frame loop.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/inspect.h"
#include "platform/maths.h"
#include "platform/ref.h"

namespace gp {

class Engine;
class GameObject;
class Component;
class Routine;
class Store;
// Defined by the physics layer; the core only passes them to components.
class Collider2D;
struct Collision2D;
class Collider;
struct Collision;

enum class Space { Self, World };

/// Memory for engine objects that come and go in numbers (game objects, components, physics
/// records): freed blocks are kept per size and handed out again, so copying a template does
/// not go to the heap for every part. Blocks are never returned, so this is safe to use from
/// any thread (each thread keeps its own lists). Under the address sanitizer it is the heap.
namespace object_memory {
void* allocate(size_t bytes);
void release(void* p, size_t bytes) noexcept;
}  // namespace object_memory

/// A standard allocator over the object memory, for the small lists every object carries.
template <class T>
struct PooledAllocator {
    using value_type = T;
    PooledAllocator() = default;
    template <class U>
    PooledAllocator(const PooledAllocator<U>&) noexcept {}
    T* allocate(size_t n) { return static_cast<T*>(object_memory::allocate(n * sizeof(T))); }
    void deallocate(T* p, size_t n) noexcept { object_memory::release(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const PooledAllocator<U>&) const noexcept {
        return true;
    }
};

#define GP_POOLED_OPERATORS                                                       \
    static void* operator new(size_t n) {                                         \
        return ::gp::object_memory::allocate(n);                                  \
    }                                                                             \
    static void operator delete(void* p, size_t n) noexcept {                     \
        ::gp::object_memory::release(p, n);                                       \
    }                                                                             \
    static void* operator new(size_t n, std::align_val_t a) {                     \
        return ::operator new(n, a);                                              \
    }                                                                             \
    static void operator delete(void* p, size_t n, std::align_val_t a) noexcept { \
        ::operator delete(p, n, a);                                               \
    }                                                                             \
    static void* operator new(size_t, void* at) noexcept {                        \
        return at;                                                                \
    }                                                                             \
    static void operator delete(void*, void*) noexcept {}

/// The component as a T (like dynamic_cast), or nullptr. Looking components up by type is
/// done all the time, so each T remembers, per component class, whether and where it is one.
template <class T>
T* componentCast(Component* c);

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

/// A named scene builder: it creates the scene's objects and components.
struct SceneEntry {
    std::string name;
    std::function<void()> build;
};

/// The ordered scene list; a scene's build index is its position.
class SceneList {
public:
    /// Appends a scene; a name already in the list is refused with an error in the log.
    SceneList& add(std::string name, std::function<void()> build);
    int indexOf(const std::string& name) const;
    const SceneEntry* at(int index) const;
    int size() const { return static_cast<int>(entries_.size()); }
    const std::vector<SceneEntry>& entries() const { return entries_; }

private:
    std::vector<SceneEntry> entries_;
};

/// A named scene list. The engine holds several: each pack is like an app of its own, with its
/// own build index 0.
struct ScenePack {
    std::string name;
    SceneList scenes;
};

/// Fills in which object is under a screen point (physics colliders; a simple 2D test until then).
class PointerHitTest {
public:
    virtual ~PointerHitTest() = default;
    virtual GameObject* hitTest(vec2 screen) = 0;
};

/// Interface elements get the pointer before the world does (buttons over colliders).
class PointerLayer {
public:
    virtual ~PointerLayer() = default;
    /// Returns true when the press was taken (the world then does not see it).
    virtual bool pointerDown(vec2 screen) = 0;
    virtual void pointerMove(vec2 screen) = 0;
    virtual void pointerUp(vec2 screen) = 0;
};

/// Runs the fixed steps of the physics worlds; set by the physics layer.
class PhysicsStepper {
public:
    virtual ~PhysicsStepper() = default;
    /// Steps every world by dt and delivers the step's contacts.
    virtual void step(float dt) = 0;
};

/// Runs once per frame after late-frame calls, before the end of the frame (animators, UI layout).
class FrameService {
public:
    virtual ~FrameService() = default;
    virtual void frameUpdate(Engine& engine) {}
    /// Called just before a scene's objects are destroyed for a load.
    virtual void sceneUnloading(Engine& engine) {}
};

/// Draws a frame (windowed app, screenshots).
class FrameDrawer {
public:
    virtual ~FrameDrawer() = default;
    virtual void draw(Engine& engine) = 0;
};

class Input;
class RoutineScheduler;
class TweenManager;

/// The engine: owns the objects, the scene list and the frame loop. One is current at a time.
class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;

    static Engine& current();
    static bool hasCurrent();

    // Time.
    float deltaTime() const { return deltaTime_; }
    float unscaledDeltaTime() const { return realStep_; }
    double time() const { return time_; }
    double realtime() const { return realtime_; }
    float timeScale() const { return timeScale_; }
    void setTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
    float fixedDeltaTime() const { return fixedDeltaTime_; }
    void setFixedDeltaTime(float dt) { fixedDeltaTime_ = dt; }
    uint64_t frameCount() const { return frameCount_; }
    /// True while the fixed steps of this frame run.
    bool inFixedStep() const { return inFixedStep_; }

    // Screen (logical pixels, origin bottom left).
    vec2 screenSize() const { return screen_; }
    void setScreenSize(vec2 s) { screen_ = s; }

    // Objects.
    GameObject* createObject(const std::string& name, Transform* parent = nullptr);
    /// Copies a template's whole tree; handles inside the tree point at the copies.
    GameObject* instantiate(GameObject* original, vec3 position, quat rotation,
                            Transform* parent = nullptr);
    GameObject* instantiate(GameObject* original, Transform* parent = nullptr);
    /// Deferred to the end of the frame (or delay scaled seconds later).
    void destroy(GameObject* object, float delay = 0);
    void destroy(Component* component, float delay = 0);
    void dontDestroyOnLoad(GameObject* object);

    /// Active objects only, like a player would see them.
    GameObject* find(const std::string& name) const;
    GameObject* findWithTag(const std::string& tag) const;
    std::vector<GameObject*> findObjectsWithTag(const std::string& tag) const;
    template <class T>
    T* findObjectOfType() const {
        for (auto* c : components_)
            if (c && c->owner_->activeInHierarchy() && c->enabled_)
                if (auto* t = componentCast<T>(c)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> findObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (auto* c : components_)
            if (c && !c->destroyed_ && (includeInactive || c->owner_->activeInHierarchy()))
                if (auto* t = componentCast<T>(c)) out.push_back(t);
        return out;
    }
    /// Root objects in creation order.
    std::vector<GameObject*> roots() const;
    /// Every live object in creation order.
    std::vector<GameObject*> objects() const;
    /// Every live component in creation order (inactive ones too).
    const std::vector<Component*>& components() const { return components_; }
    /// Bumped whenever a component is added or removed (for caches of components by type).
    uint64_t structureVersion() const { return structureVersion_; }
    /// The creation number the next object or component gets: everything made before now has a
    /// smaller one.
    uint64_t nextSerial() const { return nextSerial_; }
    /// Object by path as GameObject::path() writes it.
    GameObject* findByPath(const std::string& path) const;

    // Scenes.
    /// Replaces the active pack's scene list.
    void setSceneList(SceneList list);
    /// The active pack's scene list.
    const SceneList& sceneList() const { return scenes_; }

    // Packs. The engine starts with one pack, "default"; the first pack is the default pack.
    /// Replaces every pack; the first becomes the default and the active pack (nothing loads).
    void setPacks(std::vector<ScenePack> packs);
    /// Adds a pack, or replaces the scene list of the pack of that name.
    void addPack(const std::string& name, SceneList list);
    const std::vector<ScenePack>& packs() const { return packs_; }
    const ScenePack* pack(const std::string& name) const;
    const std::string& packName() const { return packs_[static_cast<size_t>(activePack_)].name; }
    const std::string& defaultPackName() const { return packs_.front().name; }
    /// Switches pack at the end of the frame, like launching another app: the scene is
    /// unloaded, persistent objects are dropped except those kept across packs, and the pack's
    /// scene `scene` loads (empty: its build index 0). A scene load requested later in the same
    /// frame wins over it, and it over an earlier one. False (and a log line) for an unknown
    /// pack or scene.
    bool switchPack(const std::string& name, const std::string& scene = "");
    /// Carries out a pack switch at once (hosts use it to start in a pack).
    bool switchPackNow(const std::string& name, int buildIndex = 0);
    /// Marks an object persistent through scene loads and pack switches (the ad manager).
    void keepAcrossPacks(GameObject* object);
    /// Requested now, carried out at the end of the frame; of two requests the last wins.
    void loadScene(const std::string& name);
    void loadScene(int buildIndex);
    /// Carries out a load at once (hosts use it for the first scene).
    bool loadSceneNow(int buildIndex);
    const std::string& activeSceneName() const { return sceneName_; }
    int activeSceneIndex() const { return sceneIndex_; }
    /// True when the last frame carried out a scene load.
    bool loadedThisFrame() const { return loadedThisFrame_; }

    // The frame loop.
    /// Runs one frame with the given real step, in the engine model's order.
    void frame(float realStep);
    void requestQuit();
    bool quitRequested() const { return quitRequested_; }
    /// Runs every component's app-quit entry point (once).
    void runQuit();
    /// The app went to the background (true) or came back (false): game time stops while
    /// paused, sound pauses, and every component hears onApplicationPause. Repeats are ignored.
    void setPaused(bool paused);
    bool paused() const { return paused_; }

    // Subsystems.
    Input& input() { return *input_; }
    RoutineScheduler& routines() { return *routines_; }
    TweenManager& tweens() { return *tweens_; }
    Store& store();
    void setStore(Store* store);  // not owned; nullptr restores the memory store

    void setPointerHitTest(PointerHitTest* h) { hitTest_ = h; }
    PointerHitTest* pointerHitTest() const { return hitTest_; }
    void addPointerLayer(PointerLayer* layer);
    void removePointerLayer(PointerLayer* layer);
    void setPhysics(PhysicsStepper* p) { physics_ = p; }
    void addFrameService(FrameService* s);
    void removeFrameService(FrameService* s);
    void setDrawer(FrameDrawer* d) { drawer_ = d; }
    FrameDrawer* drawer() const { return drawer_; }

    /// Services by type, owned by the engine (app services, ad SDK, web view, ...).
    template <class T>
    T* service() const {
        size_t slot = serviceSlot<std::remove_cv_t<T>>();
        return slot < serviceCache_.size() ? static_cast<T*>(serviceCache_[slot]) : nullptr;
    }
    template <class T>
    T* setService(std::shared_ptr<T> s) {
        T* raw = s.get();
        services_[std::type_index(typeid(T))] = std::move(s);
        size_t slot = serviceSlot<std::remove_cv_t<T>>();
        if (slot >= serviceCache_.size()) serviceCache_.resize(slot + 1, nullptr);
        serviceCache_[slot] = raw;
        return raw;
    }

    /// Called when an object or component leaves the scene (destroyed or deactivated).
    std::function<void(GameObject*)> onObjectGone;

private:
    friend class GameObject;
    friend class Component;
    friend class Transform;

    void registerComponent(Component* c);
    void activateTree(GameObject* root);
    void activateObject(GameObject* o);
    void deactivateTree(GameObject* o);
    void enableComponent(Component* c);
    void disableComponent(Component* c);
    void destroyTrees(const std::vector<GameObject*>& roots);
    void destroyComponentNow(Component* c);
    void runStarts();
    void deliverPointer();
    void endOfFrame();
    void doLoad(int index, bool packSwitch = false);
    int packIndex(const std::string& name) const;
    void compact();
    void forEachLive(void (Component::*fn)(), uint8_t call);

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> components_;
    std::vector<Ref<Component>> pendingStart_;
    struct PendingDestroy {
        Ref<Object> target;
        double at;
    };
    std::vector<PendingDestroy> pendingDestroy_;
    uint64_t nextSerial_ = 1;
    uint64_t structureVersion_ = 1;
    bool building_ = false;
    int walking_ = 0;
    bool dirty_ = false;

    SceneList scenes_;  // a copy of the active pack's list
    std::vector<ScenePack> packs_{ScenePack{"default", {}}};
    int activePack_ = 0;
    int pendingPack_ = -1;  // the pack the pending load switches to, or -1
    std::string sceneName_;
    int sceneIndex_ = -1;
    int pendingLoad_ = -1;
    bool loadedThisFrame_ = false;

    float deltaTime_ = 0, realStep_ = 0, timeScale_ = 1, fixedDeltaTime_ = 0.02f;
    double time_ = 0, realtime_ = 0, fixedAccumulator_ = 0;
    uint64_t frameCount_ = 0;
    bool inFixedStep_ = false;
    vec2 screen_{1080, 1920};
    bool quitRequested_ = false, quitRan_ = false;
    bool paused_ = false;

    std::unique_ptr<Input> input_;
    std::unique_ptr<RoutineScheduler> routines_;
    std::unique_ptr<TweenManager> tweens_;
    std::unique_ptr<Store> memoryStore_;
    Store* store_ = nullptr;
    PointerHitTest* hitTest_ = nullptr;
    std::unique_ptr<PointerHitTest> defaultHitTest_;
    std::vector<PointerLayer*> pointerLayers_;
    PointerLayer* pointerLayerOwner_ = nullptr;
    Ref<GameObject> pointerTarget_;
    std::vector<std::pair<int, Ref<GameObject>>> fingerTargets_;  // other fingers' presses
    PhysicsStepper* physics_ = nullptr;
    std::vector<FrameService*> frameServices_;
    FrameDrawer* drawer_ = nullptr;
    std::unordered_map<std::type_index, std::shared_ptr<void>> services_;
    // Services are looked up on hot paths (every collider enable, every animator trigger):
    // each service type gets a small index, and this mirrors services_ by index.
    std::vector<void*> serviceCache_;
    static size_t nextServiceSlot();
    template <class T>
    static size_t serviceSlot() {
        static const size_t slot = nextServiceSlot();
        return slot;
    }
    std::vector<Ref<Component>> startBatch_;  // runStarts' working list, kept for its memory
    // instantiate's working lists (original -> copy, the copied components), kept likewise.
    std::vector<std::pair<const Object*, Object*>> copyMapScratch_;
    std::vector<Component*> copiesScratch_;
    Engine* previous_ = nullptr;
};

// Short static facades over the current engine, for game code.
namespace Time {
inline float deltaTime() {
    return Engine::current().deltaTime();
}
inline float unscaledDeltaTime() {
    return Engine::current().unscaledDeltaTime();
}
inline float time() {
    return static_cast<float>(Engine::current().time());
}
inline float realtime() {
    return static_cast<float>(Engine::current().realtime());
}
inline float timeScale() {
    return Engine::current().timeScale();
}
inline void setTimeScale(float s) {
    Engine::current().setTimeScale(s);
}
inline float fixedDeltaTime() {
    return Engine::current().fixedDeltaTime();
}
inline uint64_t frameCount() {
    return Engine::current().frameCount();
}
}  // namespace Time

// Cells and panels switch their parts on and off all the time: these are inline.
inline Engine& Component::engine() const {
    return owner_->engine();
}
inline void Component::setEnabled(bool e) {
    if (e == enabled_) return;
    enabled_ = e;
    if (!owner_ || destroyed_ || owner_->engine_->building_) return;
    if (!awakened_) return;  // its object has not been active yet
    if (!owner_->activeInHierarchy()) return;
    if (e)
        owner_->engine_->enableComponent(this);
    else
        owner_->engine_->disableComponent(this);
}

namespace SceneManager {
inline void loadScene(const std::string& name) {
    Engine::current().loadScene(name);
}
inline void loadScene(int index) {
    Engine::current().loadScene(index);
}
inline const std::string& activeSceneName() {
    return Engine::current().activeSceneName();
}
inline int activeSceneIndex() {
    return Engine::current().activeSceneIndex();
}
}  // namespace SceneManager

inline GameObject* createObject(const std::string& name, Transform* parent = nullptr) {
    return Engine::current().createObject(name, parent);
}
inline void destroy(GameObject* o, float delay = 0) {
    Engine::current().destroy(o, delay);
}
inline void destroy(Component* c, float delay = 0) {
    Engine::current().destroy(c, delay);
}
inline GameObject* instantiate(GameObject* o, vec3 pos, quat rot, Transform* parent = nullptr) {
    return Engine::current().instantiate(o, pos, rot, parent);
}

}  // namespace gp
