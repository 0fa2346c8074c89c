// The frame loop, in the engine model's order, and the scene loads it carries out at the end of
// a frame. Every timing rule the game code relies on is kept here.
#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/core/routine.h"
#include "platform/core/store.h"
#include "platform/core/tween.h"

namespace gp {

namespace {
Engine* g_current = nullptr;
}  // namespace

// ---------------------------------------------------------------------------------------------
// Engine

Engine::Engine()
    : input_(std::make_unique<Input>()),
      routines_(std::make_unique<RoutineScheduler>(*this)),
      tweens_(std::make_unique<TweenManager>()),
      memoryStore_(makeMemoryStore()) {
    previous_ = g_current;
    g_current = this;
    defaultHitTest_ = std::make_unique<SimpleHitTest>(*this);
}

Engine::~Engine() {
    Engine* saved = g_current;
    g_current = this;
    routines_->stopAll();
    tweens_->killAll();
    // Tear down without callbacks into game code beyond "disabled" and "destroyed".
    destroyTrees(this->roots());
    objects_.clear();
    // Lookups from a service's destructor find nothing rather than a service already gone.
    serviceCache_.clear();
    services_.clear();
    g_current = saved == this ? previous_ : saved;
}

Engine& Engine::current() {
    return *g_current;
}
size_t Engine::nextServiceSlot() {
    static size_t next = 0;
    return next++;
}
bool Engine::hasCurrent() {
    return g_current != nullptr;
}

// ---------------------------------------------------------------------------------------------
// SceneList

SceneList& SceneList::add(std::string name, std::function<void()> build) {
    // A second scene of the same name could never be loaded by name: keep the first, say so.
    if (indexOf(name) >= 0) {
        Log::error("scene list: \"" + name + "\" is already scene " +
                   std::to_string(indexOf(name)) + "; the second one is not added");
        return *this;
    }
    entries_.push_back({std::move(name), std::move(build)});
    return *this;
}
int SceneList::indexOf(const std::string& name) const {
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].name == name) return static_cast<int>(i);
    return -1;
}
const SceneEntry* SceneList::at(int index) const {
    if (index < 0 || index >= size()) return nullptr;
    return &entries_[static_cast<size_t>(index)];
}

// ---------------------------------------------------------------------------------------------
// Scene loads

void Engine::setSceneList(SceneList list) {
    packs_[static_cast<size_t>(activePack_)].scenes = list;
    scenes_ = std::move(list);
}

void Engine::loadScene(const std::string& name) {
    int idx = scenes_.indexOf(name);
    if (idx < 0) {
        Log::error("Scene '" + name + "' couldn't be loaded because it is not in the scene list");
        return;
    }
    pendingLoad_ = idx;
    pendingPack_ = -1;
}

void Engine::loadScene(int index) {
    if (!scenes_.at(index)) {
        Log::error("Scene with build index " + std::to_string(index) +
                   " couldn't be loaded because it is not in the scene list");
        return;
    }
    pendingLoad_ = index;
    pendingPack_ = -1;
}

// ---------------------------------------------------------------------------------------------
// Packs

void Engine::setPacks(std::vector<ScenePack> packs) {
    if (packs.empty()) {
        Log::error("setPacks: no packs given; the packs stay as they are");
        return;
    }
    packs_ = std::move(packs);
    activePack_ = 0;
    pendingPack_ = -1;
    pendingLoad_ = -1;
    scenes_ = packs_.front().scenes;
}

void Engine::addPack(const std::string& name, SceneList list) {
    int p = packIndex(name);
    if (p < 0) {
        packs_.push_back({name, std::move(list)});
        return;
    }
    packs_[static_cast<size_t>(p)].scenes = list;
    if (p == activePack_) scenes_ = std::move(list);
}

int Engine::packIndex(const std::string& name) const {
    for (size_t i = 0; i < packs_.size(); ++i)
        if (packs_[i].name == name) return static_cast<int>(i);
    return -1;
}

const ScenePack* Engine::pack(const std::string& name) const {
    int p = packIndex(name);
    return p < 0 ? nullptr : &packs_[static_cast<size_t>(p)];
}

bool Engine::switchPack(const std::string& name, const std::string& scene) {
    int p = packIndex(name);
    if (p < 0) {
        Log::error("Pack '" + name + "' couldn't be opened because there is no such pack");
        return false;
    }
    const SceneList& list = packs_[static_cast<size_t>(p)].scenes;
    int idx = scene.empty() ? 0 : list.indexOf(scene);
    if (!list.at(idx)) {
        Log::error("Pack '" + name + "' couldn't be opened because it has no scene " +
                   (scene.empty() ? std::string("at build index 0") : "'" + scene + "'"));
        return false;
    }
    pendingPack_ = p;
    pendingLoad_ = idx;
    return true;
}

bool Engine::switchPackNow(const std::string& name, int index) {
    int p = packIndex(name);
    if (p < 0 || !packs_[static_cast<size_t>(p)].scenes.at(index)) {
        Log::error("Pack '" + name + "' couldn't be opened at build index " +
                   std::to_string(index));
        return false;
    }
    activePack_ = p;
    scenes_ = packs_[static_cast<size_t>(p)].scenes;
    pendingPack_ = -1;
    pendingLoad_ = -1;
    doLoad(index, true);
    return true;
}

bool Engine::loadSceneNow(int index) {
    if (!scenes_.at(index)) {
        Log::error("Scene with build index " + std::to_string(index) +
                   " couldn't be loaded because it is not in the scene list");
        return false;
    }
    doLoad(index);
    return true;
}

void Engine::doLoad(int index, bool packSwitch) {
    const SceneEntry* entry = scenes_.at(index);
    if (!entry) return;
    loadedThisFrame_ = true;
    for (auto* s : frameServices_) s->sceneUnloading(*this);
    {
        // A pack switch is a fresh app: only what is kept across packs survives it.
        std::vector<GameObject*> gone;
        for (auto* r : roots())
            if (!r->persistent_ || (packSwitch && !r->keepAcrossPacks_)) gone.push_back(r);
        destroyTrees(gone);
    }
    // A pack switch is like leaving an app: what its objects saved on the way out is committed.
    if (packSwitch) store().flush();
    pendingDestroy_.erase(std::remove_if(pendingDestroy_.begin(), pendingDestroy_.end(),
                                         [](const PendingDestroy& p) { return !p.target; }),
                          pendingDestroy_.end());
    pointerTarget_.reset();
    pointerLayerOwner_ = nullptr;
    compact();
    sceneName_ = entry->name;
    sceneIndex_ = index;
    size_t firstNew = objects_.size();
    building_ = true;
    auto build = entry->build;  // the builder may replace the scene list
    if (build) build();
    building_ = false;
    std::vector<GameObject*> newRoots;
    for (size_t i = firstNew; i < objects_.size(); ++i)
        if (objects_[i] && !objects_[i]->transform_.parent_) newRoots.push_back(objects_[i].get());
    for (auto* r : newRoots)
        if (!r->destroying_) activateTree(r);
}

// ---------------------------------------------------------------------------------------------
// The frame

void Engine::forEachLive(void (Component::*fn)(), uint8_t call) {
    ++walking_;
    size_t n = components_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = components_[i];
        if (!c || !(c->calls_ & call) || c->destroyed_ || !c->started_ || !c->enabled_) continue;
        if (!c->owner_->activeInHierarchy()) continue;
        (c->*fn)();
    }
    --walking_;
}

void Engine::runStarts() {
    ++walking_;
    // The two lists trade places each round, so neither gives up its memory.
    std::vector<Ref<Component>> batch;
    batch.swap(startBatch_);
    while (!pendingStart_.empty()) {
        batch.clear();
        batch.swap(pendingStart_);
        // Creation order, so a scene's components start in the order they were made. They are
        // usually queued in that order already.
        auto byCreation = [](const Ref<Component>& a, const Ref<Component>& b) {
            auto* x = a.get();
            auto* y = b.get();
            if (!x || !y) return x != nullptr && y == nullptr;
            return x->serial_ < y->serial_;
        };
        if (!std::is_sorted(batch.begin(), batch.end(), byCreation))
            std::sort(batch.begin(), batch.end(), byCreation);
        for (auto& r : batch) {
            Component* c = r.get();
            if (!c) continue;
            c->pendingStart_ = false;
            if (c->started_ || c->destroyed_ || !c->isActiveAndEnabled()) continue;
            c->started_ = true;
            c->start();
        }
    }
    batch.clear();
    startBatch_.swap(batch);
    --walking_;
}

void Engine::addPointerLayer(PointerLayer* l) {
    pointerLayers_.push_back(l);
}
void Engine::removePointerLayer(PointerLayer* l) {
    pointerLayers_.erase(std::remove(pointerLayers_.begin(), pointerLayers_.end(), l),
                         pointerLayers_.end());
    if (pointerLayerOwner_ == l) pointerLayerOwner_ = nullptr;
}
void Engine::addFrameService(FrameService* s) {
    frameServices_.push_back(s);
}
void Engine::removeFrameService(FrameService* s) {
    frameServices_.erase(std::remove(frameServices_.begin(), frameServices_.end(), s),
                         frameServices_.end());
}

void Engine::deliverPointer() {
    auto call = [](GameObject* o, void (Component::*fn)()) {
        if (!o) return;
        Ref<GameObject> keep = o;
        auto comps = o->getComponents<Component>();
        std::vector<Ref<Component>> refs(comps.begin(), comps.end());
        for (auto& r : refs)
            if (r && keep && r->isActiveAndEnabled()) (r.get()->*fn)();
    };
    Input& in = *input_;
    vec2 p = in.pointerPosition();
    PointerHitTest* tester = hitTest_ ? hitTest_ : defaultHitTest_.get();
    if (in.pointerDown()) {
        pointerTarget_.reset();
        pointerLayerOwner_ = nullptr;
        for (auto* layer : pointerLayers_)
            if (layer->pointerDown(p)) {
                pointerLayerOwner_ = layer;
                break;
            }
        if (!pointerLayerOwner_) {
            pointerTarget_ = tester->hitTest(p);
            call(pointerTarget_.get(), &Component::onPointerDown);
        }
    } else if (in.pointerHeld()) {
        if (pointerLayerOwner_)
            pointerLayerOwner_->pointerMove(p);
        else if (pointerTarget_)
            call(pointerTarget_.get(), &Component::onPointerDrag);
    }
    if (in.pointerUp()) {
        if (pointerLayerOwner_) {
            pointerLayerOwner_->pointerUp(p);
            pointerLayerOwner_ = nullptr;
        } else if (GameObject* t = pointerTarget_.get()) {
            Ref<GameObject> keep = t;
            call(t, &Component::onPointerUp);
            if (keep && tester->hitTest(p) == keep.get())
                call(keep.get(), &Component::onPointerUpAsButton);
        }
        pointerTarget_.reset();
    }
    // Other fingers press and release the collider under them as well (a second finger on a
    // power-up while the first drags). Only the press and the release: drags and buttons stay
    // with the pointer. While a finger's handler runs, the pointer reads that finger's place.
    // (Handlers only queue input, so the frame's touches stay as they are during the calls.)
    for (size_t i = 0; i < in.touches().size(); ++i) {
        const Touch t = in.touches()[i];
        if (t.fingerId == 0 || t.phase == TouchPhase::Moved || t.phase == TouchPhase::Stationary)
            continue;
        const vec2 pointer = in.pointer_;
        in.pointer_ = t.position;
        auto held = std::find_if(fingerTargets_.begin(), fingerTargets_.end(),
                                 [&](const auto& f) { return f.first == t.fingerId; });
        if (t.phase == TouchPhase::Began) {
            Ref<GameObject> target = tester->hitTest(t.position);
            if (held != fingerTargets_.end())
                held->second = target;
            else
                fingerTargets_.emplace_back(t.fingerId, target);
            call(target.get(), &Component::onPointerDown);
        } else if (held != fingerTargets_.end()) {
            Ref<GameObject> target = held->second;
            fingerTargets_.erase(held);
            call(target.get(), &Component::onPointerUp);
        }
        in.pointer_ = pointer;
    }
}

void Engine::endOfFrame() {
    // Deferred destroys whose time has come; handlers may queue more.
    for (int round = 0; round < 16 && !pendingDestroy_.empty(); ++round) {
        std::vector<PendingDestroy> due, later;
        for (auto& p : pendingDestroy_) {
            if (!p.target) continue;
            (p.at <= time_ + 1e-9 ? due : later).push_back(p);
        }
        pendingDestroy_ = std::move(later);
        if (due.empty()) break;
        std::vector<GameObject*> trees;
        for (auto& p : due) {
            Object* o = p.target.get();
            if (!o) continue;
            if (auto* g = dynamic_cast<GameObject*>(o))
                trees.push_back(g);
            else if (auto* c = dynamic_cast<Component*>(o))
                destroyComponentNow(c);
        }
        destroyTrees(trees);
    }
    compact();
    if (pendingLoad_ >= 0) {
        int idx = pendingLoad_;
        int pack = pendingPack_;
        pendingLoad_ = -1;
        pendingPack_ = -1;
        if (pack >= 0) {
            activePack_ = pack;
            scenes_ = packs_[static_cast<size_t>(pack)].scenes;
        }
        doLoad(idx, pack >= 0);
    }
}

void Engine::frame(float realStep) {
    Engine* saved = g_current;
    g_current = this;
    if (lockstep_)
        for (auto* s : std::vector<FrameService*>(frameServices_)) s->settle(*this);
    loadedThisFrame_ = false;
    ++frameCount_;
    // 1. Time.
    // While the app is paused the frame still runs (drawing, input), but game time stands.
    realStep_ = paused_ ? 0 : realStep;
    deltaTime_ = realStep_ * timeScale_;
    time_ += deltaTime_;
    realtime_ += realStep;
    // 2. Starts.
    runStarts();
    // 3. Fixed steps (capped so a long stall does not spiral).
    fixedAccumulator_ += deltaTime_;
    int steps = 0;
    while (fixedDeltaTime_ > 0 && fixedAccumulator_ + 1e-9 >= fixedDeltaTime_ && steps < 10) {
        fixedAccumulator_ -= fixedDeltaTime_;
        ++steps;
        inFixedStep_ = true;
        forEachLive(&Component::fixedUpdate, Component::kFixedUpdateCall);
        if (physics_) physics_->step(fixedDeltaTime_);
        inFixedStep_ = false;
    }
    if (steps == 10) fixedAccumulator_ = 0;
    // 4. Input.
    input_->beginFrame();
    deliverPointer();
    // 5. Every-frame calls (objects made since step 2 start first).
    runStarts();
    forEachLive(&Component::update, Component::kUpdateCall);
    // 6. Routines.
    routines_->resumeReady();
    // 7. Tweens.
    tweens_->advance(deltaTime_, realStep_);
    // 8. Late-frame calls, then per-frame services (animation, layout).
    forEachLive(&Component::lateUpdate, Component::kLateUpdateCall);
    for (auto* s : std::vector<FrameService*>(frameServices_)) s->frameUpdate(*this);
    // 9. End of frame.
    endOfFrame();
    // 10. Drawing.
    if (drawer_ && !loadedThisFrame_) drawer_->draw(*this);
    g_current = saved ? saved : this;
}

void Engine::requestQuit() {
    quitRequested_ = true;
}

void Engine::runQuit() {
    if (quitRan_) return;
    quitRan_ = true;
    ++walking_;
    size_t n = components_.size();
    for (size_t i = 0; i < n; ++i)
        if (Component* c = components_[i]; c && !c->destroyed_ && c->awakened_)
            c->onApplicationQuit();
    --walking_;
    store().flush();
}

void Engine::setPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    for (auto* s : std::vector<FrameService*>(frameServices_)) s->appPaused(*this, paused);
    ++walking_;
    size_t n = components_.size();
    for (size_t i = 0; i < n; ++i)
        if (Component* c = components_[i]; c && !c->destroyed_ && c->isActiveAndEnabled())
            c->onApplicationPause(paused);
    --walking_;
    // The app may be killed in the background (focus loss counts as a pause): what is written
    // so far, and what the components saved on hearing of it, is committed before going on.
    if (paused) store().flush();
}

}  // namespace gp
