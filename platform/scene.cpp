// Game objects, transforms, components and the frame loop, in the engine model's order.
#include "platform/scene.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/input.h"
#include "platform/log.h"
#include "platform/routine.h"
#include "platform/store.h"
#include "platform/tween.h"

namespace gp {

namespace {
// Runs the object model: an engine owns the game objects, they own their components, and
// transforms link them into trees. Changes of activity or parent go through activateTree and
// deactivateTree, which make the awake, enable and disable calls; enabling also queues a
// component's start for runStarts. frame() drives starts, fixed steps, pointer input, updates,
// routines, tweens and services in a fixed order, then endOfFrame carries out queued destroys and
// scene loads. Lists being walked are not shortened: dead slots turn null and compact() removes
// them later. While building_ is set, lifecycle calls are held back.
Engine* g_current = nullptr;
// Shared by all transforms, so a single comparison with latestVersion() tells whether any of them
// was touched since.
uint64_t g_transformVersion = 1;
// Cached activeInHierarchy() answers hold only for the version they were stamped with. Code that
// changes parent_ or active_ directly must bump this, or objects go on reporting their old state.
uint64_t g_hierarchyVersion = 1;  // bumped by GameObject::hierarchyChanged()
}  // namespace

// ---------------------------------------------------------------------------------------------
// Object memory

namespace object_memory {
#ifdef GP_REF_PLAIN_ALLOC
void* allocate(size_t bytes) {
    return ::operator new(bytes);
}
void release(void* p, size_t bytes) noexcept {
    ::operator delete(p, bytes);
}
#else
namespace {
constexpr size_t kGrain = 16;  // the heap's own alignment, which these objects need at most
constexpr size_t kLargest = 1024;
constexpr size_t kClasses = kLargest / kGrain;
constexpr size_t kBlockBytes = 16 * 1024;
// Lies inside the free memory itself: the first bytes of an unused cell hold the link to the next
// one, so the lists need no storage of their own.
struct FreeNode {
    FreeNode* next;
};
// Trivial thread-locals: no guard, nothing run at thread exit (the blocks stay for reuse).
thread_local FreeNode* t_free[kClasses];

// Cuts one block into equal cells and chains them in address order. Class 0 has 16-byte cells and
// gets 1024 of them; class 63 has 1024-byte cells and gets 16. The block is not handed back to the
// heap, since its cells are released one by one.
FreeNode* refill(size_t cls) {
    const size_t size = (cls + 1) * kGrain;
    const size_t count = std::max<size_t>(8, kBlockBytes / size);
    auto* block = static_cast<char*>(::operator new(size* count));
    for (size_t i = 0; i + 1 < count; ++i)
        reinterpret_cast<FreeNode*>(block + i * size)->next =
            reinterpret_cast<FreeNode*>(block + (i + 1) * size);
    reinterpret_cast<FreeNode*>(block + (count - 1) * size)->next = nullptr;
    return reinterpret_cast<FreeNode*>(block);
}
}  // namespace

void* allocate(size_t bytes) {
    if (bytes == 0) bytes = 1;
    if (bytes > kLargest) return ::operator new(bytes);
    // Rounds up to a multiple of 16: 1 to 16 bytes give class 0, 17 bytes give class 1 and 1024
    // bytes give class 63.
    const size_t cls = (bytes - 1) / kGrain;
    FreeNode* node = t_free[cls];
    if (!node) node = refill(cls);
    t_free[cls] = node->next;
    return node;
}

// bytes must be the size given to allocate(), because it alone decides between heap and list, and
// which list. A cell released on another thread joins that thread's list.
void release(void* p, size_t bytes) noexcept {
    if (!p) return;
    if (bytes == 0) bytes = 1;
    if (bytes > kLargest) {
        ::operator delete(p);
        return;
    }
    const size_t cls = (bytes - 1) / kGrain;
    auto* node = static_cast<FreeNode*>(p);
    node->next = t_free[cls];
    t_free[cls] = node;
}
#endif
}  // namespace object_memory

// ---------------------------------------------------------------------------------------------
// Transform

void Transform::touch() {
    // Each stamp is larger than all earlier ones, which lets version() compare stamps of different
    // transforms.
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

// The newest stamp on the path to the root. Moving a parent therefore changes the version of its
// descendants without visiting them.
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

// Applies scale first, then rotation, then translation, then the parent's matrix. Nothing is
// cached, so the cost grows with the depth of the tree.
mat4 Transform::localToWorldMatrix() const {
    mat4 local = glm::translate(mat4(1), localPosition_) * glm::mat4_cast(localRotation_) *
                 glm::scale(mat4(1), localScale_);
    return parent_ ? parent_->localToWorldMatrix() * local : local;
}
mat4 Transform::worldToLocalMatrix() const {
    return glm::inverse(localToWorldMatrix());
}

// The object's own rotation and scale do not move its origin, so the parent's matrix is enough.
vec3 Transform::position() const {
    return parent_ ? vec3(parent_->localToWorldMatrix() * vec4(localPosition_, 1)) : localPosition_;
}
void Transform::setPosition(vec3 p) {
    localPosition_ = parent_ ? vec3(parent_->worldToLocalMatrix() * vec4(p, 1)) : p;
    touch();
}
quat Transform::rotation() const {
    return parent_ ? glm::normalize(parent_->rotation() * localRotation_) : localRotation_;
}
// Solves parent rotation * local = q for the local part; normalizing keeps rounding errors from
// building up over repeated calls.
void Transform::setRotation(quat q) {
    localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * q) : unitQuat(q);
    touch();
}
vec3 Transform::eulerAngles() const {
    return maths::toEuler(rotation());
}
void Transform::setEulerAngles(vec3 d) {
    setRotation(maths::euler(d));
}
// Multiplies scales axis by axis up the tree and ignores rotations between the levels, so under a
// rotated, unevenly scaled parent it is only an approximation of the real extent.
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

// A Self offset is turned by the world rotation but not scaled: moving 1 along the object's own
// axis covers one world unit even under a scaled parent.
void Transform::translate(vec3 d, Space space) {
    if (space == Space::Self) d = rotation() * d;
    setPosition(position() + d);
}
// The side of the multiplication picks the axes: q on the right turns about the object's own axes,
// q on the left about the world's.
void Transform::rotate(vec3 e, Space space) {
    quat q = maths::euler(e);
    if (space == Space::Self)
        setLocalRotation(localRotation_ * q);
    else
        setRotation(q * rotation());
}
void Transform::rotateAround(vec3 point, vec3 axis, float degrees) {
    quat q = maths::angleAxis(degrees, axis);
    // The offset from the point is turned, then the object itself by the same q, so it keeps the
    // same side towards the point. With the point at x = 1, the object at x = 3 and 180 degrees
    // about y, the offset 2 becomes -2 and the object lands at x = -1.
    setPosition(point + q * (position() - point));
    setRotation(q * rotation());
}
void Transform::lookAt(vec3 p, vec3 up) {
    setRotation(maths::lookRotation(p - position(), up));
}

vec3 Transform::transformPoint(vec3 l) const {
    return vec3(localToWorldMatrix() * vec4(l, 1));
}
vec3 Transform::inverseTransformPoint(vec3 w) const {
    return vec3(worldToLocalMatrix() * vec4(w, 1));
}
vec3 Transform::transformDirection(vec3 l) const {
    return rotation() * l;
}

Transform* Transform::parent() const {
    return parent_;
}

// With stays, the world pose is kept and the local values are recomputed; without it, the local
// values are kept and the object moves with its new parent. A null p makes it a root.
void Transform::setParent(Transform* p, bool stays) {
    if (p == parent_) return;
    // Walks up from the new parent. Meeting this on the way would close a loop, and the walks to
    // the root would then not end.
    for (Transform* a = p; a; a = a->parent_)
        if (a == this) {
            Log::error("a transform cannot become a child of its own descendant");
            return;
        }
    // Activity and world pose depend on the old parent, so they must be read before parent_
    // changes.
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
        // World scale 4 under a parent of scale 2 gives local scale 2. An axis where the parent's
        // scale is 0 cannot be divided and takes the world value as it is.
        localScale_ = vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                           ps.z != 0 ? ws.z / ps.z : ws.z);
    }
    touch();
    Engine& e = owner_->engine();
    bool isActive = owner_->activeInHierarchy();
    // Handlers run last, when links and pose are complete, and only if the move changed whether
    // the object is active. During a build or a copy the later activateTree makes these calls.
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

// Looks at direct children only at each level, active or not. The first child with the matching
// name decides: if two are called "Panel", "Panel/Title" is searched under the first alone.
Transform* Transform::find(const std::string& n) const {
    // "a/b" walks down by names.
    auto slash = n.find('/');
    std::string head = n.substr(0, slash);
    for (auto* c : children_)
        if (c->owner_->name == head)
            return slash == std::string::npos ? c : c->find(n.substr(slash + 1));
    return nullptr;
}

// Roots have no shared child list, so their place is counted in a freshly built list of roots.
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
    // Taken out first, so the index counts places among the others. In [A, B, C], moving A to 2
    // gives [B, C, A]; larger values are clamped to that same place.
    sib.erase(std::find(sib.begin(), sib.end(), this));
    index = std::clamp(index, 0, static_cast<int>(sib.size()));
    sib.insert(sib.begin() + index, this);
    touch();
}

void Transform::setAsLastSibling() {
    if (parent_) setSiblingIndex(static_cast<int>(parent_->children_.size()));
}

void Transform::detachChildren() {
    // setParent erases each child from children_, so the loop needs its own copy.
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

// ---------------------------------------------------------------------------------------------
// GameObject

GameObject::GameObject(Engine& engine, std::string n) : name(std::move(n)), engine_(&engine) {
    transform_.owner_ = this;
}

GameObject::~GameObject() = default;

void GameObject::hierarchyChanged() {
    ++g_hierarchyVersion;
}

// Whether this object and all its ancestors are switched on. The answer is remembered per
// hierarchy version, so repeated questions cost one comparison until something in any tree
// changes.
bool GameObject::activeInHierarchy() const {
    const uint64_t now = g_hierarchyVersion;
    if (activeSeen_ == now) return activeCached_;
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
    // Stamps the objects below the one that decided. If C is under B and B under an inactive A,
    // asking C stamps C and B as inactive; A is left out, as its own flag answers at once.
    for (const Transform* t = &transform_; t && t->owner_ != stop; t = t->parent_) {
        t->owner_->activeSeen_ = now;
        t->owner_->activeCached_ = result;
    }
    return result;
}

void GameObject::setActive(bool a) {
    if (a == active_) return;
    // Under an inactive parent the flag still changes, but the effective state does not, so no
    // handler runs. The switch takes effect when the parent becomes active.
    bool parentActive = !transform_.parent_ || transform_.parent_->owner_->activeInHierarchy();
    active_ = a;
    hierarchyChanged();
    if (engine_->building_ || destroying_ || !parentActive) return;
    if (a)
        engine_->activateTree(this);
    else
        engine_->deactivateTree(this);
}

// Takes ownership and registers the component before any handler runs, so awake() can already
// reach its object and engine. On an inactive object awake() waits for activateObject().
void GameObject::attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->owner_ = this;
    components_.push_back(std::move(c));
    engine_->registerComponent(raw);
    if (!engine_->building_ && !destroying_ && activeInHierarchy()) {
        awakened_ = true;
        raw->awakened_ = true;
        raw->awake();
        // awake() may have disabled or destroyed the component or switched off its object, so all
        // three are checked again.
        if (raw->enabled_ && !raw->destroyed_ && activeInHierarchy()) engine_->enableComponent(raw);
    }
}

// Names joined by "/", with a zero-based index added only where siblings share a name: two "Enemy"
// children of "Level" give "Level/Enemy[0]" and "Level/Enemy[1]". Adding or removing such a
// sibling can therefore change the path of the others.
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
    if (same > 1) own += "[" + std::to_string(mine) + "]";
    return transform_.parent_ ? transform_.parent_->owner_->path() + "/" + own : own;
}

// ---------------------------------------------------------------------------------------------
// Component

Component::Component(const Component& o) : Object(o), enabled_(o.enabled_) {}

Component::~Component() = default;

Transform& Component::transform() const {
    return owner_->transform();
}
Engine& Component::engine() const {
    return owner_->engine();
}
const std::string& Component::name() const {
    return owner_->name;
}
const std::string& Component::tag() const {
    return owner_->tag;
}
bool Component::compareTag(const std::string& t) const {
    return owner_->tag == t;
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroyed_ && owner_ && owner_->activeInHierarchy();
}

void Component::setEnabled(bool e) {
    if (e == enabled_) return;
    // Stored before the early returns, since activateObject() reads it later for a component that
    // could not be enabled or disabled yet.
    enabled_ = e;
    if (!owner_ || destroyed_ || owner_->engine_->building_) return;
    if (!awakened_) return;  // its object has not been active yet
    if (!owner_->activeInHierarchy()) return;
    if (e)
        owner_->engine_->enableComponent(this);
    else
        owner_->engine_->disableComponent(this);
}

// Needs an active object but does not ask whether the component is enabled. Returns 0 when nothing
// was started.
uint64_t Component::startRoutine(Routine routine) {
    if (!owner_ || !owner_->activeInHierarchy() || destroyed_) {
        Log::error("a routine could not be started because the object '" +
                   (owner_ ? owner_->name : std::string("?")) + "' is inactive");
        return 0;
    }
    return engine().routines().start(this, std::move(routine));
}
void Component::stopRoutine(uint64_t id) {
    engine().routines().stop(id);
}
void Component::stopAllRoutines() {
    engine().routines().stopOwnedBy(this);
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
// The position in the list is the build index, so the order of the add() calls decides the
// numbers. Returns -1 for an unknown name.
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
// Engine

Engine::Engine()
    : input_(std::make_unique<Input>()),
      routines_(std::make_unique<RoutineScheduler>(*this)),
      tweens_(std::make_unique<TweenManager>()),
      memoryStore_(makeMemoryStore()) {
    // Engines can nest: the one that was current is remembered and comes back when this one is
    // destroyed.
    previous_ = g_current;
    g_current = this;
    defaultHitTest_ = std::make_unique<SimpleHitTest>(*this);
}

Engine::~Engine() {
    Engine* saved = g_current;
    // Handlers run during teardown may ask for Engine::current(), so it must be this engine even
    // if another one was current.
    g_current = this;
    routines_->stopAll();
    tweens_->killAll();
    // Tear down without callbacks into game code beyond "disabled" and "destroyed".
    destroyTrees(this->roots());
    objects_.clear();
    // Lookups from a service's destructor find nothing rather than a service already gone.
    serviceCache_.clear();
    services_.clear();
    // If another engine was current on entry it stays so; otherwise the one from before this
    // engine's construction returns.
    g_current = saved == this ? previous_ : saved;
}

Engine& Engine::current() {
    return *g_current;
}
// Hands out 0, 1, 2 and so on from one counter shared by all engines.
size_t Engine::nextServiceSlot() {
    static size_t next = 0;
    return next++;
}
bool Engine::hasCurrent() {
    return g_current != nullptr;
}

Store& Engine::store() {
    return store_ ? *store_ : *memoryStore_;
}
// A null s brings the in-memory store back into use.
void Engine::setStore(Store* s) {
    store_ = s;
}

void Engine::registerComponent(Component* c) {
    // Serials rise in creation order, and runStarts() sorts by them.
    c->serial_ = nextSerial_++;
    ++structureVersion_;
    components_.push_back(c);
}

// Links the parent directly instead of calling setParent: a new object has no components yet, so
// there is nothing to activate. attach() later wakes what is added to it.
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

void Engine::enableComponent(Component* c) {
    if (c->enabledCalled_ || c->destroyed_) return;
    // Set before the handler, so a nested enable returns at once. The flag also pairs the calls:
    // onDisable() runs only after an onEnable().
    c->enabledCalled_ = true;
    c->onEnable();
    // A component starts once in its life. If onEnable() switches it off again it stays queued,
    // runStarts() passes over it, and the next enable queues it anew.
    if (!c->started_ && !c->pendingStart_ && !c->destroyed_) {
        c->pendingStart_ = true;
        pendingStart_.push_back(c);
    }
}

void Engine::disableComponent(Component* c) {
    if (!c->enabledCalled_) return;
    c->enabledCalled_ = false;
    c->onDisable();
}

void Engine::activateObject(GameObject* o) {
    o->awakened_ = true;
    // Per component: created, then enabled.
    for (size_t i = 0; i < o->components_.size(); ++i) {
        // An earlier component's handler may have switched off or destroyed the object, which ends
        // the pass. The rest are woken the next time it becomes active.
        if (!o->activeInHierarchy() || o->destroying_) return;
        Component* c = o->components_[i].get();
        if (c->destroyed_) continue;
        if (!c->awakened_) {
            c->awakened_ = true;
            c->awake();
        }
        if (c->enabled_ && o->activeInHierarchy() && !c->destroyed_) enableComponent(c);
    }
}

// Parents are handled before children. An object that is switched off ends its branch here, so its
// descendants stay asleep until it is switched on.
void Engine::activateTree(GameObject* root) {
    if (!root->activeInHierarchy() || root->destroying_) return;
    activateObject(root);
    // Children may be added or moved by the handlers; walk a copy.
    auto kids = root->transform_.children_;
    for (auto* k : kids) {
        // A child that a handler moved elsewhere was already dealt with by setParent.
        if (k->parent_ != &root->transform_) continue;
        activateTree(k->owner_);
    }
}

// Called once the object already counts as inactive. Its routines are stopped rather than paused,
// so switching it on again does not resume them.
void Engine::deactivateTree(GameObject* o) {
    for (auto& c : o->components_)
        if (!c->destroyed_) disableComponent(c.get());
    routines_->stopOwnedBy(o);
    if (pointerTarget_.get() == o) pointerTarget_.reset();
    if (onObjectGone) onObjectGone(o);
    auto kids = o->transform_.children_;
    // A child with its own flag off was inactive before, so its components were already disabled.
    for (auto* k : kids)
        if (k->owner_->active_) deactivateTree(k->owner_);
}

namespace {
// Template trees are small: a flat list of (original, copy) beats a hash map here.
using CopyMap = std::vector<std::pair<const Object*, Object*>>;
// Redirects handles inside a copied tree. A handle to the template's own child becomes one to the
// copied child, while a handle to something outside the template is not in the map and keeps its
// target.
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

// Copies in stages: build the whole tree, redirect handles, place the root, tell the copies, then
// wake them. The position and rotation are in world space, also when a parent is given; the scale
// stays the template's local one.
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
    bool wasBuilding = building_;
    building_ = true;  // hold "created" until the whole tree is copied and remapped
    auto copyTree = [&](auto& self, GameObject* src, Transform* par) -> GameObject* {
        GameObject* dst = createObject(src->name, par);
        dst->tag = src->tag;
        dst->layer = src->layer;
        // Set directly, because setActive() is for live objects; the version bump has to be done
        // by hand.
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
            // Destroyed components stay in the list until they are freed, and must not come back
            // to life in the copy.
            if (c->destroyed_) continue;
            auto copy = c->clone();
            Component* raw = copy.get();
            dst->attach(std::move(copy));
            map.emplace_back(c.get(), raw);
            copies.push_back(raw);
        }
        for (auto* k : src->transform_.children_) self(self, k->owner_, &dst->transform_);
        return dst;
    };
    // Built as a root and attached to the parent afterwards. If the parent lies inside the
    // template, attaching first would lengthen a child list that copyTree still has to walk.
    GameObject* root = copyTree(copyTree, original, nullptr);
    root->name = original->name + "(Clone)";
    RemapVisitor remap(map);
    // Runs after all copies exist, since a handle may point to an object copied later than its
    // holder.
    for (auto* c : copies) c->visitFields(remap);
    if (parent) root->transform_.setParent(parent, false);
    root->transform_.setPosition(position);
    root->transform_.setRotation(rotation);
    for (auto* c : copies) c->onCopied();
    // The lists go back before activateTree(), so an awake() that instantiates something can
    // borrow them again.
    map.clear();
    copies.clear();
    copyMapScratch_.swap(map);
    copiesScratch_.swap(copies);
    building_ = wasBuilding;
    // Inside a scene build the activation is left to doLoad(), which wakes the finished scene.
    if (!building_) activateTree(root);
    return root;
}

// Only queues the request; the object lives until endOfFrame(). Without a delay it is marked at
// once, which hides it from the name and tag searches. The delay runs in scaled time, so it stands
// still at time scale 0, and a negative one counts as 0.
void Engine::destroy(GameObject* o, float delay) {
    if (!o) return;
    if (delay <= 0) o->destroying_ = true;
    pendingDestroy_.push_back({Ref<Object>(o), time_ + std::max(0.f, delay)});
}

void Engine::destroy(Component* c, float delay) {
    if (!c) return;
    pendingDestroy_.push_back({Ref<Object>(c), time_ + std::max(0.f, delay)});
}

void Engine::dontDestroyOnLoad(GameObject* o) {
    if (!o) return;
    // Marks the root because doLoad() checks the flag on roots only; the whole tree is kept.
    o->transform_.root()->owner_->persistent_ = true;
}

// Disables first, then calls onDestroy() if awake() ever ran, then cuts routines and tweens, and
// frees the component last. The pointer is dangling when this returns.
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
        for (auto& slot : components_)
            if (slot == c) slot = nullptr;
        dirty_ = true;
        ++structureVersion_;
        list.erase(it);  // frees it: handles to it read empty from here on
    }
}

void Engine::destroyNow(GameObject* o) {
    destroyTrees({o});
}

// Destroys all given trees as one batch. Nothing in the batch is freed until its handlers have run
// and the links are cut, so handlers can still read other objects of the batch. Null roots are
// skipped.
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
            // Skips what was collected already, as when an object is passed twice or lies under
            // another root in the list.
            if (g->dead_) continue;
            g->dead_ = true;
            tree.push_back(g);
            // Pushed in reverse so the first child is popped first. For A with children B and C
            // the order is A, B, all below B, then C.
            for (auto it = g->transform_.children_.rbegin(); it != g->transform_.children_.rend();
                 ++it)
                stack.push_back((*it)->owner_);
        }
    }
    if (tree.empty()) return;
    // Marked before any handler runs, so setActive() or attach() on these objects makes no new
    // enable calls.
    for (auto* g : tree) g->destroying_ = true;
    // The entire batch is disabled before the first onDestroy(), so no component is told of its
    // destruction while another is still enabled.
    for (auto* g : tree)
        for (auto& c : g->components_) disableComponent(c.get());
    for (auto* g : tree)
        for (auto& c : g->components_) {
            bool call = c->awakened_ && !c->destroyed_;
            // Set before the handler, which therefore sees its component as no longer active.
            // Components that never woke get no call.
            c->destroyed_ = true;
            if (call) c->onDestroy();
        }
    // One pass over the routines and tweens for the whole batch.
    routines_->stopIf(
        [](const RoutineScheduler::Entry& e) { return e.ownerObject && e.ownerObject->dead_; });
    // Looks into the target objects, so it must run before they are freed.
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
        // A root under a dead parent needs no detaching, because that parent goes too.
        if (!r || !r->transform_.parent_ || r->transform_.parent_->owner_->dead_) continue;
        auto& sib = r->transform_.parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), &r->transform_), sib.end());
        r->transform_.parent_ = nullptr;
        GameObject::hierarchyChanged();
    }
    // Reads owner_, so it has to come before the objects are freed.
    for (auto& slot : components_)
        if (slot && slot->owner_->dead_) slot = nullptr;
    for (auto& slot : objects_)
        if (slot && slot->dead_) {
            // Children that a handler moved out of the tree stay alive as roots.
            for (auto* k : slot->transform_.children_)
                if (!k->owner_->dead_) {
                    k->parent_ = nullptr;
                    GameObject::hierarchyChanged();
                }
            // Covers objects that a handler moved under a living parent, which would otherwise
            // keep a dangling child.
            if (Transform* p = slot->transform_.parent_; p && !p->owner_->dead_) {
                auto& sib = p->children_;
                sib.erase(std::remove(sib.begin(), sib.end(), &slot->transform_), sib.end());
            }
        }
    // A separate pass, because the one above reads the dead_ flag of neighbouring objects that may
    // also be dying.
    for (auto& slot : objects_)
        if (slot && slot->dead_) slot.reset();
    dirty_ = true;
    ++structureVersion_;
}

// Removes the null slots and keeps the order. During a walk it does nothing and leaves dirty_ set,
// so a later call catches up.
void Engine::compact() {
    if (!dirty_ || walking_) return;
    components_.erase(std::remove(components_.begin(), components_.end(), nullptr),
                      components_.end());
    objects_.erase(std::remove(objects_.begin(), objects_.end(), nullptr), objects_.end());
    dirty_ = false;
}

// In creation order, since objects_ is only appended to and compact() keeps the order.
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

GameObject* Engine::find(const std::string& name) const {
    if (name.find('/') != std::string::npos) {
        auto slash = name.find('/');
        // The first part may match any active object, not just a root. Transform::find ignores
        // activity along the way, but the check on the result also covers its ancestors.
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

// Finds inactive objects too. It builds a path for each object until one matches, so it is costly
// in large scenes.
GameObject* Engine::findByPath(const std::string& path) const {
    for (auto& o : objects_)
        if (o && o->path() == path) return o.get();
    return nullptr;
}

void Engine::setSceneList(SceneList list) {
    scenes_ = std::move(list);
}

void Engine::loadScene(const std::string& name) {
    int idx = scenes_.indexOf(name);
    if (idx < 0) {
        Log::error("Scene '" + name + "' couldn't be loaded because it is not in the scene list");
        return;
    }
    // Only noted here; endOfFrame() does the loading, so the rest of the frame still runs in the
    // old scene. A later request in the same frame replaces this one.
    pendingLoad_ = idx;
}

void Engine::loadScene(int index) {
    if (!scenes_.at(index)) {
        Log::error("Scene with build index " + std::to_string(index) +
                   " couldn't be loaded because it is not in the scene list");
        return;
    }
    pendingLoad_ = index;
}

// Destroys the old scene and builds the new one before returning, instead of waiting for the end
// of the frame.
bool Engine::loadSceneNow(int index) {
    if (!scenes_.at(index)) {
        Log::error("Scene with build index " + std::to_string(index) +
                   " couldn't be loaded because it is not in the scene list");
        return false;
    }
    doLoad(index);
    return true;
}

void Engine::doLoad(int index) {
    const SceneEntry* entry = scenes_.at(index);
    if (!entry) return;
    // frame() skips drawing after a load, because the new components have not had their start()
    // yet.
    loadedThisFrame_ = true;
    // Services hear of the change while the old objects still exist.
    for (auto* s : frameServices_) s->sceneUnloading(*this);
    {
        std::vector<GameObject*> gone;
        for (auto* r : roots())
            if (!r->persistent_) gone.push_back(r);
        destroyTrees(gone);
    }
    // Drops requests whose target just went; delayed destroys of persistent objects stay queued.
    pendingDestroy_.erase(std::remove_if(pendingDestroy_.begin(), pendingDestroy_.end(),
                                         [](const PendingDestroy& p) { return !p.target; }),
                          pendingDestroy_.end());
    pointerTarget_.reset();
    pointerLayerOwner_ = nullptr;
    compact();
    sceneName_ = entry->name;
    sceneIndex_ = index;
    // Builders append to objects_, so the slots from here on belong to the new scene.
    size_t firstNew = objects_.size();
    // Keeps awake() from running until the scene is complete, so a handler can find objects built
    // after its own.
    building_ = true;
    auto build = entry->build;  // the builder may replace the scene list
    if (build) build();
    building_ = false;
    // Gathered before anything wakes, since handlers may create further objects. Those wake on
    // their own now that building_ is off.
    std::vector<GameObject*> newRoots;
    for (size_t i = firstNew; i < objects_.size(); ++i)
        if (objects_[i] && !objects_[i]->transform_.parent_) newRoots.push_back(objects_[i].get());
    for (auto* r : newRoots)
        if (!r->destroying_) activateTree(r);
}

void Engine::forEachLive(void (Component::*fn)()) {
    ++walking_;
    // The count is fixed up front: a component added during the walk waits for the next one. Slots
    // are read by index because adding may move the list in memory.
    size_t n = components_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = components_[i];
        // Requiring started_ ensures that no update comes before start().
        if (!c || c->destroyed_ || !c->started_ || !c->enabled_) continue;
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
    // start() may create more components, so rounds go on until the queue is empty and those start
    // in the same call.
    while (!pendingStart_.empty()) {
        batch.clear();
        batch.swap(pendingStart_);
        // Creation order, so a scene's components start in the order they were made. They are
        // usually queued in that order already.
        auto byCreation = [](const Ref<Component>& a, const Ref<Component>& b) {
            auto* x = a.get();
            auto* y = b.get();
            // Emptied handles sort last, which keeps the ordering consistent for std::sort.
            if (!x || !y) return x != nullptr && y == nullptr;
            return x->serial_ < y->serial_;
        };
        if (!std::is_sorted(batch.begin(), batch.end(), byCreation))
            std::sort(batch.begin(), batch.end(), byCreation);
        for (auto& r : batch) {
            Component* c = r.get();
            if (!c) continue;
            // Cleared even if the component cannot start now, or a later enable would not queue it
            // again.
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
    // A removed layer must not receive the rest of a press it had claimed.
    if (pointerLayerOwner_ == l) pointerLayerOwner_ = nullptr;
}
void Engine::addFrameService(FrameService* s) {
    frameServices_.push_back(s);
}
void Engine::removeFrameService(FrameService* s) {
    frameServices_.erase(std::remove(frameServices_.begin(), frameServices_.end(), s),
                         frameServices_.end());
}

// A press belongs to one receiver until release: the first layer that claims it, in the order they
// were added, or else the object that was hit. Moves and the release go there even when the
// pointer has left it.
void Engine::deliverPointer() {
    auto call = [](GameObject* o, void (Component::*fn)()) {
        if (!o) return;
        Ref<GameObject> keep = o;
        auto comps = o->getComponents<Component>();
        // Weak handles, because one handler may destroy the object or the components still waiting
        // for their call.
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
    // Separate from the branches above, so a press and release within one frame deliver both
    // events.
    if (in.pointerUp()) {
        if (pointerLayerOwner_) {
            pointerLayerOwner_->pointerUp(p);
            pointerLayerOwner_ = nullptr;
        } else if (GameObject* t = pointerTarget_.get()) {
            Ref<GameObject> keep = t;
            call(t, &Component::onPointerUp);
            // Counts as a click only if the object survived onPointerUp() and the pointer is still
            // over it.
            if (keep && tester->hitTest(p) == keep.get())
                call(keep.get(), &Component::onPointerUpAsButton);
        }
        pointerTarget_.reset();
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
        // Stored before any handler runs, so destroys requested by handlers join this list and are
        // seen in the next round. After 16 rounds the rest waits for the next frame.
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
        // Cleared first, so a load requested while the new scene is built or woken is kept for the
        // next frame.
        pendingLoad_ = -1;
        doLoad(idx);
    }
}

void Engine::frame(float realStep) {
    Engine* saved = g_current;
    g_current = this;
    loadedThisFrame_ = false;
    ++frameCount_;
    // 1. Time.
    realStep_ = realStep;
    // At time scale 0 the scaled clock, and with it the fixed steps, stand still, while realtime_
    // and the update calls go on.
    deltaTime_ = realStep * timeScale_;
    time_ += deltaTime_;
    realtime_ += realStep;
    // 2. Starts.
    runStarts();
    // 3. Fixed steps (capped so a long stall does not spiral).
    fixedAccumulator_ += deltaTime_;
    int steps = 0;
    // With a fixed step of 0.02, a frame of 0.05 runs two steps and carries 0.01 over. The margin
    // keeps rounding from delaying a step that is due.
    while (fixedDeltaTime_ > 0 && fixedAccumulator_ + 1e-9 >= fixedDeltaTime_ && steps < 10) {
        fixedAccumulator_ -= fixedDeltaTime_;
        ++steps;
        inFixedStep_ = true;
        forEachLive(&Component::fixedUpdate);
        if (physics_) physics_->step(fixedDeltaTime_);
        inFixedStep_ = false;
    }
    // Drops the backlog at the cap: a stall of 1 second at 0.02 runs ten steps, or 0.2 seconds,
    // and the other 0.8 is discarded.
    if (steps == 10) fixedAccumulator_ = 0;
    // 4. Input.
    input_->beginFrame();
    deliverPointer();
    // 5. Every-frame calls (objects made since step 2 start first).
    runStarts();
    forEachLive(&Component::update);
    // 6. Routines.
    routines_->resumeReady();
    // 7. Tweens.
    tweens_->advance(deltaTime_, realStep_);
    // 8. Late-frame calls, then per-frame services (animation, layout).
    forEachLive(&Component::lateUpdate);
    // Walks a copy, since a service may add or remove services during its call.
    for (auto* s : std::vector<FrameService*>(frameServices_)) s->frameUpdate(*this);
    // 9. End of frame.
    endOfFrame();
    // 10. Drawing.
    if (drawer_ && !loadedThisFrame_) drawer_->draw(*this);
    // The engine that was current returns; if there was none, this one stays current.
    g_current = saved ? saved : this;
}

void Engine::requestQuit() {
    quitRequested_ = true;
}

// Runs at most once. Disabled and inactive components are told too, as long as awake() has run.
void Engine::runQuit() {
    if (quitRan_) return;
    quitRan_ = true;
    ++walking_;
    size_t n = components_.size();
    for (size_t i = 0; i < n; ++i)
        if (Component* c = components_[i]; c && !c->destroyed_ && c->awakened_)
            c->onApplicationQuit();
    --walking_;
}

// Unlike runQuit(), this reaches only components that are active and enabled at that moment.
void Engine::setPaused(bool paused) {
    ++walking_;
    size_t n = components_.size();
    for (size_t i = 0; i < n; ++i)
        if (Component* c = components_[i]; c && !c->destroyed_ && c->isActiveAndEnabled())
            c->onApplicationPause(paused);
    --walking_;
}

}  // namespace gp
