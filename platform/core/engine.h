// The engine: owns the objects, the scene lists and the frame loop (frame_loop.cpp), and the
// short facades over the current engine for game code.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/engine_seams.h"
#include "platform/core/game_object.h"
#include "platform/core/maths.h"
#include "platform/core/ref.h"
#include "platform/core/scene_list.h"
#include "platform/core/transform.h"

namespace gp {

class Store;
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
    /// Lockstep: the frame services settle before every frame, and results of work begun in a
    /// frame arrive no earlier than the next one (headless runs; never a window's, which would
    /// stall on a slow download).
    void setLockstep(bool on) { lockstep_ = on; }
    bool lockstep() const { return lockstep_; }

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
    bool lockstep_ = false;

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

// Cells and panels switch their parts on and off all the time: this is inline.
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
