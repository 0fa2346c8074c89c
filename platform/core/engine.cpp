// The engine's object bookkeeping: creation, activation, template copies, destroys and lookups.
// The frame loop and scene loads live in frame_loop.cpp.
#include "platform/core/engine.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/core/routine.h"
#include "platform/core/store.h"
#include "platform/core/tween.h"

namespace gp {

// A store given to setStore wins; otherwise the memory store made in the constructor answers, so
// callers get a store even when none was set.
Store& Engine::store() {
    return store_ ? *store_ : *memoryStore_;
}
void Engine::setStore(Store* s) {
    store_ = s;
}

// The serial comes from the same counter as the objects' and is what runStarts sorts by. calls_
// caches which handlers the component has, so the frame loop can skip it without a virtual call.
void Engine::registerComponent(Component* c) {
    c->serial_ = nextSerial_++;
    c->calls_ = c->ownCalls();
    ++structureVersion_;
    components_.push_back(c);
}

// New objects go to the end of objects_, which keeps it in creation order. doLoad depends on that:
// it treats everything past the old size as the new scene's.
GameObject* Engine::createObject(const std::string& name, Transform* parent) {
    auto o = std::make_unique<GameObject>(*this, name);
    GameObject* raw = o.get();
    raw->serial_ = nextSerial_++;
    objects_.push_back(std::move(o));
    if (parent) {
        raw->transform_.parent_ = parent;
        parent->children_.push_back(&raw->transform_);
    }
    GameObject::hierarchyChanged();
    return raw;
}

// enabledCalled_ pairs each onEnable with one onDisable. It is set before the handler runs, so a
// nested call returns at once.
void Engine::enableComponent(Component* c) {
    if (c->enabledCalled_ || c->destroyed_) return;
    c->enabledCalled_ = true;
    if (c->calls_ & Component::kEnableCall) c->onEnable();
    // Tested after onEnable because the handler may have destroyed the component. pendingStart_
    // keeps a component that is switched off and on again before its start from being queued
    // twice.
    if (!c->started_ && !c->pendingStart_ && !c->destroyed_) {
        if (!(c->calls_ & Component::kFrameCalls)) {
            // Nothing to start and nothing to do each frame: started as it comes.
            c->started_ = true;
        } else {
            c->pendingStart_ = true;
            pendingStart_.push_back(c);
        }
    }
}

// A queued start is left in the list. runStarts passes over a component that is inactive by then
// and clears pendingStart_, so the next enable queues it again.
void Engine::disableComponent(Component* c) {
    if (!c->enabledCalled_) return;
    c->enabledCalled_ = false;
    if (c->calls_ & Component::kDisableCall) c->onDisable();
}

void Engine::activateObject(GameObject* o) {
    o->awakened_ = true;
    // Per component: created, then enabled.
    for (size_t i = 0; i < o->components_.size(); ++i) {
        // Checked again for each component, since the previous one's handler may have switched off
        // or destroyed the object. The loop goes by index because handlers may also add
        // components, which are then reached too.
        if (!o->activeInHierarchy() || o->destroying_) return;
        Component* c = o->components_[i].get();
        if (c->destroyed_) continue;
        if (!c->awakened_) {
            c->awakened_ = true;
            c->awake();
        }
        // awake() runs once in a component's life and may itself disable or destroy it, so the
        // state is read afresh here.
        if (c->enabled_ && o->activeInHierarchy() && !c->destroyed_) enableComponent(c);
    }
}

void Engine::activateTree(GameObject* root) {
    if (!root->activeInHierarchy() || root->destroying_) return;
    activateObject(root);
    // Children may be added or moved by the handlers; walk a copy.
    auto kids = root->transform_.children_;
    for (auto* k : kids) {
        // A handler moved this child elsewhere during the walk, so it no longer belongs to this
        // activation.
        if (k->parent_ != &root->transform_) continue;
        activateTree(k->owner_);
    }
}

void Engine::deactivateTree(GameObject* o) {
    for (auto& c : o->components_)
        if (!c->destroyed_) disableComponent(c.get());
    routines_->stopOwnedBy(o);
    if (pointerTarget_.get() == o) pointerTarget_.reset();
    if (onObjectGone) onObjectGone(o);
    // Children whose own active_ is off were already inactive under this parent and are passed
    // over. The copy guards against handlers that change the child list.
    auto kids = o->transform_.children_;
    for (auto* k : kids)
        if (k->owner_->active_) deactivateTree(k->owner_);
}

namespace {
// Template trees are small: a flat list of (original, copy) beats a hash map here.
using CopyMap = std::vector<std::pair<const Object*, Object*>>;
// Turns handles into the template towards the copy. If a component refers to a child B, its copy
// refers to B's copy; a handle to something outside the tree has no entry in the map and stays as
// it is.
struct RemapVisitor : FieldVisitor {
    const CopyMap& map;
    explicit RemapVisitor(const CopyMap& m) : map(m) {}
    void reference(const char*, RefBase& ref) override {
        Object* o = ref.object();
        if (!o) return;
        for (auto& [from, to] : map)
            if (from == o) {
                ref.rebind(to);
                return;
            }
    }
    bool wantsValues() const override { return false; }
};
}  // namespace

GameObject* Engine::instantiate(GameObject* original, Transform* parent) {
    if (!original) {
        Log::error("instantiate: the template is empty");
        return nullptr;
    }
    return instantiate(original, original->transform().position(), original->transform().rotation(),
                       parent);
}

GameObject* Engine::instantiate(GameObject* original, vec3 position, quat rotation,
                                Transform* parent) {
    if (!original) {
        Log::error("instantiate: the template is empty");
        return nullptr;
    }
    // Borrow the kept lists (a copy made from a handler below gets fresh ones).
    CopyMap map;
    std::vector<Component*> copies;
    map.swap(copyMapScratch_);
    copies.swap(copiesScratch_);
    map.clear();
    copies.clear();
    // Saved rather than assumed false: inside a scene build the outer hold must outlast this call,
    // and doLoad then activates the new roots itself.
    bool wasBuilding = building_;
    building_ = true;  // hold "created" until the whole tree is copied and remapped
    // The lambda takes itself as an argument because it cannot recurse by name. Children keep
    // their names; only the root gets "(Clone)".
    auto copyTree = [&](auto& self, GameObject* src, Transform* par,
                        const std::string& name) -> GameObject* {
        GameObject* dst = createObject(name, par);
        dst->tag = src->tag;
        dst->layer = src->layer;
        // active_ is written directly, so no handlers run; the hierarchy change therefore has to
        // be announced by hand.
        if (dst->active_ != src->active_) {
            dst->active_ = src->active_;
            GameObject::hierarchyChanged();
        }
        dst->transform_.localPosition_ = src->transform_.localPosition_;
        dst->transform_.localRotation_ = src->transform_.localRotation_;
        dst->transform_.localScale_ = src->transform_.localScale_;
        map.emplace_back(src, dst);
        dst->components_.reserve(src->components_.size());
        for (auto& c : src->components_) {
            if (c->destroyed_) continue;
            auto copy = c->clone();
            Component* raw = copy.get();
            dst->attach(std::move(copy));
            map.emplace_back(c.get(), raw);
            copies.push_back(raw);
        }
        for (auto* k : src->transform_.children_)
            self(self, k->owner_, &dst->transform_, k->owner_->name);
        return dst;
    };
    GameObject* root = copyTree(copyTree, original, nullptr, original->name + "(Clone)");
    // Remapping waits for the full map, since a component copied early may refer to an object or
    // component copied later.
    RemapVisitor remap(map);
    for (auto* c : copies)
        if (c->holdsHandles()) c->visitFields(remap);
    // Parent first, then position and rotation, so the requested place is applied under the new
    // parent. The scale stays the template's local one.
    if (parent) root->transform_.setParent(parent, false);
    root->transform_.setPosition(position);
    root->transform_.setRotation(rotation);
    // By now handles and placement are final, but the activation below has not yet run awake() on
    // the copies.
    for (auto* c : copies) c->onCopied();
    map.clear();
    copies.clear();
    copyMapScratch_.swap(map);
    copiesScratch_.swap(copies);
    building_ = wasBuilding;
    if (!building_) activateTree(root);
    return root;
}

// Without a delay the object is marked at once, so the find calls stop returning it although it
// lives until the end of the frame. Delays count in scaled time: 2 seconds at time scale 0.5 take
// 4 real ones, and a negative delay counts as 0.
void Engine::destroy(GameObject* o, float delay) {
    if (!o) return;
    if (delay <= 0) o->destroying_ = true;
    pendingDestroy_.push_back({Ref<Object>(o), time_ + std::max(0.f, delay)});
}

void Engine::destroy(Component* c, float delay) {
    if (!c) return;
    pendingDestroy_.push_back({Ref<Object>(c), time_ + std::max(0.f, delay)});
}

// The mark goes on the root because doLoad looks only at roots when it decides what survives.
void Engine::dontDestroyOnLoad(GameObject* o) {
    if (!o) return;
    o->transform_.root()->owner_->persistent_ = true;
}

// Both marks are needed: on a pack switch doLoad drops a root that lacks either one.
void Engine::keepAcrossPacks(GameObject* o) {
    if (!o) return;
    GameObject* root = o->transform_.root()->owner_;
    root->persistent_ = true;
    root->keepAcrossPacks_ = true;
}

void Engine::destroyComponentNow(Component* c) {
    if (c->destroyed_) return;
    disableComponent(c);
    if (c->awakened_) c->onDestroy();
    c->destroyed_ = true;
    routines_->stopOwnedBy(c);
    tweens_->killTarget(c, false);
    auto& list = c->owner_->components_;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == c; });
    if (it != list.end()) {
        // The slot is emptied, not erased, because a loop may be walking components_ by index;
        // compact() closes the gap later.
        for (auto& slot : components_)
            if (slot == c) slot = nullptr;
        dirty_ = true;
        ++structureVersion_;
        list.erase(it);  // frees it: handles to it read empty from here on
    }
}

void Engine::destroyTrees(const std::vector<GameObject*>& roots) {
    // Collect every subtree, parents first.
    std::vector<GameObject*> tree;
    std::vector<GameObject*> stack;
    for (auto* r : roots) {
        if (!r || r->dead_) continue;
        stack.push_back(r);
        while (!stack.empty()) {
            GameObject* g = stack.back();
            stack.pop_back();
            // Already collected, for instance when both an object and its descendant are among the
            // roots.
            if (g->dead_) continue;
            g->dead_ = true;
            tree.push_back(g);
            // Pushed in reverse so they pop in child order: for children A and B, A's whole
            // subtree is collected before B.
            for (auto it = g->transform_.children_.rbegin(); it != g->transform_.children_.rend();
                 ++it)
                stack.push_back((*it)->owner_);
        }
    }
    if (tree.empty()) return;
    for (auto* g : tree) g->destroying_ = true;
    // The whole batch hears onDisable before the first onDestroy, and nothing is freed until the
    // handlers are done, so they can still reach each other.
    for (auto* g : tree)
        for (auto& c : g->components_) disableComponent(c.get());
    for (auto* g : tree)
        for (auto& c : g->components_) {
            bool call = c->awakened_ && !c->destroyed_;
            c->destroyed_ = true;
            if (call) c->onDestroy();
        }
    // One pass over the routines and tweens for the whole batch.
    routines_->stopIf(
        [](const RoutineScheduler::Entry& e) { return e.ownerObject && e.ownerObject->dead_; });
    // Must come before the objects are freed, as the casts and dead_ read the targets themselves.
    tweens_->killIf([](const Object* target) {
        if (auto* g = dynamic_cast<const GameObject*>(target)) return g->dead_;
        if (auto* c = dynamic_cast<const Component*>(target)) return c->gameObject()->dead_;
        return false;
    });
    for (auto* g : tree) {
        if (pointerTarget_.get() == g) pointerTarget_.reset();
        if (onObjectGone) onObjectGone(g);
    }
    // The handlers above may have reparented things; detach each root from what it is under.
    for (auto* r : roots) {
        if (!r || !r->transform_.parent_ || r->transform_.parent_->owner_->dead_) continue;
        auto& sib = r->transform_.parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), &r->transform_), sib.end());
        r->transform_.parent_ = nullptr;
        GameObject::hierarchyChanged();
    }
    for (auto& slot : components_)
        if (slot && slot->owner_->dead_) slot = nullptr;
    // Links between dead and living objects are cut in a pass of their own, because it reads dead_
    // on parents and children that the next loop frees.
    for (auto& slot : objects_)
        if (slot && slot->dead_) {
            // Children that a handler moved out of the tree stay alive as roots.
            for (auto* k : slot->transform_.children_)
                if (!k->owner_->dead_) {
                    k->parent_ = nullptr;
                    GameObject::hierarchyChanged();
                }
            if (Transform* p = slot->transform_.parent_; p && !p->owner_->dead_) {
                auto& sib = p->children_;
                sib.erase(std::remove(sib.begin(), sib.end(), &slot->transform_), sib.end());
            }
        }
    for (auto& slot : objects_)
        if (slot && slot->dead_) slot.reset();
    dirty_ = true;
    ++structureVersion_;
}

// Erasing during a walk would shift later components and make the loop skip some. dirty_ then
// stays set, so a later call does the work.
void Engine::compact() {
    if (!dirty_ || walking_) return;
    components_.erase(std::remove(components_.begin(), components_.end(), nullptr),
                      components_.end());
    objects_.erase(std::remove(objects_.begin(), objects_.end(), nullptr), objects_.end());
    dirty_ = false;
}

std::vector<GameObject*> Engine::roots() const {
    std::vector<GameObject*> out;
    for (auto& o : objects_)
        if (o && !o->transform_.parent_) out.push_back(o.get());
    return out;
}

std::vector<GameObject*> Engine::objects() const {
    std::vector<GameObject*> out;
    for (auto& o : objects_)
        if (o) out.push_back(o.get());
    return out;
}

// A path is split at its first slash: for "Panel/Row/Icon" an active object "Panel" is found
// first, then "Row/Icon" is looked up below it. That first object need not be a root.
GameObject* Engine::find(const std::string& name) const {
    if (name.find('/') != std::string::npos) {
        auto slash = name.find('/');
        GameObject* root = find(name.substr(0, slash));
        if (!root) return nullptr;
        Transform* t = root->transform().find(name.substr(slash + 1));
        return t && t->gameObject()->activeInHierarchy() ? t->gameObject() : nullptr;
    }
    for (auto& o : objects_)
        if (o && !o->destroying_ && o->name == name && o->activeInHierarchy()) return o.get();
    return nullptr;
}

GameObject* Engine::findWithTag(const std::string& tag) const {
    for (auto& o : objects_)
        if (o && !o->destroying_ && o->tag == tag && o->activeInHierarchy()) return o.get();
    return nullptr;
}

std::vector<GameObject*> Engine::findObjectsWithTag(const std::string& tag) const {
    std::vector<GameObject*> out;
    for (auto& o : objects_)
        if (o && !o->destroying_ && o->tag == tag && o->activeInHierarchy()) out.push_back(o.get());
    return out;
}

// Unlike the finds above, this also returns inactive objects and those marked for destruction.
GameObject* Engine::findByPath(const std::string& path) const {
    for (auto& o : objects_)
        if (o && o->path() == path) return o.get();
    return nullptr;
}

}  // namespace gp
