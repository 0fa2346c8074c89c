// Interface layout maths, buttons, checkboxes, the grid layout pass and pointer delivery.
#include "platform/media/ui.h"

#include <algorithm>
#include <cmath>

#include "platform/core/camera.h"
#include "platform/core/log.h"

namespace gp {

// Turns anchors, pivots and scales into rectangles, and uses those rectangles to place grid
// children and to route pointer presses to buttons and toggles. Nothing is cached: layoutOf climbs
// from an element to its canvas on each query, so a moved parent shows up in the next one. A press
// is remembered in pressed_ on pointer down, tracked by moves, and becomes a click or a toggle
// only if the release lands on the same object. Grids register while enabled and are laid out in
// frameUpdate, which writes the anchors, sizes and positions that later rectangle queries read.
vec2 UiRect::anchoredPosition() const {
    return vec2(transform().localPosition());
}
void UiRect::setAnchoredPosition(vec2 p) {
    transform().setLocalPosition(vec3(p, transform().localPosition().z));
}
// With the anchors on the parent's corners and no extra size, the rectangle equals the parent's
// whatever the pivot is, because the pivot's share is added and subtracted again in layoutOf.
void UiRect::stretch() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    sizeDelta = {0, 0};
    setAnchoredPosition({0, 0});
}

// The search starts at the object itself, so a canvas object yields its own canvas and a nested
// canvas wins over the outer one.
Canvas* canvasOf(const GameObject* o) {
    for (const Transform* t = o ? &o->transform() : nullptr; t; t = t->parent())
        if (auto* c = t->gameObject()->getComponent<Canvas>()) return c;
    return nullptr;
}

namespace {
// Unscaled rectangle of o in canvas pixels, and the scale its ancestors (within the canvas) give.
// An element's rectangle in the layout space its children anchor to (before its own scale),
// and the map from that space to canvas space (p -> origin + p * scale): every ancestor's scale
// reaches the whole subtree, fixed-size children included.
struct Layout {
    Rect rect;
    vec2 origin{0, 0};
    vec2 scale{1, 1};
    Rect onCanvas() const { return {origin + rect.min * scale, rect.size * scale}; }
};

// Recurses up to the canvas, or to the root when there is none, where the screen size serves as
// the parent rectangle. In an 800x600 parent at the origin, anchors and pivot of 0.5, sizeDelta
// 100x40 and position (10, 0) put the pivot at (410, 300) and the rectangle's corner at (360,
// 280).
Layout layoutOf(const GameObject* o, const Canvas* canvas) {
    if (!o) return {};
    if (canvas && canvas->gameObject() == o) {
        auto* r = o->getComponent<UiRect>();
        if (canvas->worldSpace) {
            vec2 s = r ? r->sizeDelta : vec2(1000, 1000);
            // A world-space canvas has its origin at its centre, while a screen canvas starts at
            // (0, 0).
            return {{-s * 0.5f, s}};
        }
        return {{{0, 0}, o->engine().screenSize()}};
    }
    const Transform* pt = o->transform().parent();
    Layout parent =
        pt ? layoutOf(pt->gameObject(), canvas) : Layout{{{0, 0}, o->engine().screenSize()}};
    auto* r = o->getComponent<UiRect>();
    // The parent's layout is passed on unchanged, so this object's own position and scale have no
    // effect on the result.
    if (!r) return parent;  // an element without its own rectangle fills its parent
    const Rect& pr = parent.rect;
    vec2 aMin = pr.min + pr.size * r->anchorMin;
    vec2 aMax = pr.min + pr.size * r->anchorMax;
    vec2 size = (aMax - aMin) + r->sizeDelta;
    vec2 ref = aMin + (aMax - aMin) * r->pivot;
    vec2 pivotPoint = ref + r->anchoredPosition();
    // This object's scale applies about its pivot, to it and everything below it.
    vec2 own = vec2(o->transform().localScale());
    Layout out;
    out.rect = {pivotPoint - size * r->pivot, size};
    // Chosen so that the pivot stays put under the scale: with a pivot at 410, an own scale of 2
    // and an unscaled parent, the origin is -410, and -410 + 410 * 2 is 410 again.
    out.origin = parent.origin + pivotPoint * parent.scale * (vec2(1) - own);
    out.scale = parent.scale * own;
    return out;
}

Rect rawRect(const GameObject* o, const Canvas* canvas) {
    return layoutOf(o, canvas).onCanvas();
}
}  // namespace

vec2 UiRect::size() const {
    // The laid-out size, before this object's or any ancestor's scale.
    return layoutOf(gameObject(), canvasOf(gameObject())).rect.size;
}

Rect canvasRect(const GameObject* o) {
    return rawRect(o, canvasOf(o));
}

// For a screen canvas, pixels pass through as they are. Otherwise they are first turned into the
// canvas's local units and then carried by its transform.
vec3 canvasToWorld(const Canvas& canvas, vec2 p) {
    if (!canvas.worldSpace) return vec3(p, 0);
    return canvas.transform().transformPoint(vec3(p * canvas.worldPerPixel, 0));
}

Rect screenRect(const GameObject* o) {
    Canvas* c = canvasOf(o);
    Rect r = rawRect(o, c);
    if (!c || !c->worldSpace) return r;
    Camera* cam = Camera::main();
    if (!cam) return r;
    vec2 lo(1e30f), hi(-1e30f);
    // A canvas turned away from the camera projects to a skewed shape, so all four corners are
    // needed to find the upright box around it.
    for (vec2 corner : {r.min, vec2(r.max().x, r.min.y), r.max(), vec2(r.min.x, r.max().y)}) {
        vec3 s = cam->worldToScreenPoint(canvasToWorld(*c, corner));
        lo = glm::min(lo, vec2(s));
        hi = glm::max(hi, vec2(s));
    }
    return {lo, hi - lo};
}

void Image::setFillAmount(float f) {
    // std::clamp would let NaN through, since comparisons with it are false.
    if (std::isnan(f)) f = 0;
    fillAmount_ = std::clamp(f, 0.f, 1.f);
}

bool listenToOwnButton(Component* self, std::function<void()> fn, const std::string& label) {
    auto* button = self->getComponent<Button>();
    if (!button) {
        Log::info(std::string(self->typeName()) + ": no button on " + self->gameObject()->name);
        return false;
    }
    button->onClick.addListener(std::move(fn), label);
    return true;
}

uint64_t ClickEvent::addListener(std::function<void()> fn, std::string label) {
    // Ids count upwards, so the id of a removed listener is not given to a later one.
    uint64_t id = nextId_++;
    listeners_.push_back({id, std::move(fn), std::move(label)});
    return id;
}
bool ClickEvent::removeListener(uint64_t id) {
    auto it = std::find_if(listeners_.begin(), listeners_.end(),
                           [&](const Listener& l) { return l.id == id; });
    if (it == listeners_.end()) return false;
    listeners_.erase(it);
    return true;
}
void ClickEvent::removeAllListeners() {
    listeners_.clear();
}
// A listener removed during the click still runs this time, and one added waits for the next
// click.
void ClickEvent::invoke() {
    // A listener may add or remove listeners; run the ones present at the click.
    auto copy = listeners_;
    for (auto& l : copy)
        if (l.fn) l.fn();
}
std::vector<std::string> ClickEvent::labels() const {
    std::vector<std::string> out;
    for (auto& l : listeners_) out.push_back(l.label);
    return out;
}
std::string toJson(const ClickEvent& e) {
    return fields::toJson(e.labels());
}
std::string toJson(const Padding& p) {
    return "[" + std::to_string(p.left) + ", " + std::to_string(p.right) + ", " +
           std::to_string(p.top) + ", " + std::to_string(p.bottom) + "]";
}

void Button::click() {
    if (!interactable || !isActiveAndEnabled()) return;
    if (feedback) feedback();
    onClick.invoke();
}

// The state and the graphic are updated before the listeners run, so a callback sees the new
// value. Setting the same value again refreshes the graphic but notifies nobody.
void Toggle::setIsOn(bool on) {
    bool changed = on != isOn_;
    isOn_ = on;
    if (auto* g = graphic.get()) g->setActive(on);
    if (changed) {
        auto copy = onValueChanged;
        for (auto& fn : copy)
            if (fn) fn(on);
    }
}
void Toggle::onEnable() {
    if (auto* g = graphic.get()) g->setActive(isOn_);
}

void GridLayoutGroup::onEnable() {
    if (auto* ui = engine().service<UiSystem>()) ui->grids_.add(this);
}

void GridLayoutGroup::onDisable() {
    if (auto* ui = engine().service<UiSystem>()) ui->grids_.remove(this);
}

void GridLayoutGroup::layout() {
    calculateLayoutInputHorizontal();
    Rect area = canvasRect(gameObject());
    vec3 sc = transform().localScale();
    vec2 areaSize = {sc.x != 0 ? area.size.x / sc.x : 0, sc.y != 0 ? area.size.y / sc.y : 0};
    std::vector<GameObject*> kids;
    for (int i = 0; i < transform().childCount(); ++i) {
        GameObject* k = transform().child(i)->gameObject();
        // Inactive children take no cell, so the ones after them close the gap.
        if (k->activeSelf()) kids.push_back(k);
    }
    int n = static_cast<int>(kids.size());
    if (n == 0) return;
    int cols;
    if (constraint == Constraint::FixedColumnCount)
        cols = std::max(1, constraintCount);
    else if (constraint == Constraint::FixedRowCount)
        cols = std::max(
            1, static_cast<int>(std::ceil(n / static_cast<float>(std::max(1, constraintCount)))));
    else {
        // One spacing is added because n cells have only n - 1 gaps: 320 wide with cells of 100
        // and spacing 10 gives 330 / 110, three columns.
        float avail = areaSize.x - padding.left - padding.right + spacing.x;
        cols = std::max(
            1, static_cast<int>(std::floor(avail / std::max(1.f, cellSize.x + spacing.x))));
    }
    for (int i = 0; i < n; ++i) {
        int c = i % cols, r = i / cols;
        auto* rect = kids[i]->getComponent<UiRect>();
        if (!rect) rect = kids[i]->addComponent<UiRect>();
        // Anchored to the parent's top left corner with y pointing up, so rows go down through
        // negative y. In three columns of 100x50 cells with spacing 10 and no padding, index 4 is
        // column 1, row 1, at (160, -85).
        rect->anchorMin = rect->anchorMax = {0, 1};
        rect->pivot = {0.5f, 0.5f};
        rect->sizeDelta = cellSize;
        float x = padding.left + c * (cellSize.x + spacing.x) + cellSize.x / 2;
        float y = -(padding.top + r * (cellSize.y + spacing.y) + cellSize.y / 2);
        rect->setAnchoredPosition({x, y});
    }
}

std::vector<Canvas*> UiSystem::canvases() const {
    auto all = engine_.findObjectsOfType<Canvas>();
    std::vector<Canvas*> out;
    for (auto* c : all)
        if (c->isActiveAndEnabled()) out.push_back(c);
    // Nested canvases draw with their own order; ties keep creation order.
    std::stable_sort(out.begin(), out.end(),
                     [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return out;
}

// Only live buttons and toggles count, so a disabled one or a plain image on top does not block
// what lies beneath it.
GameObject* UiSystem::hit(vec2 p) const {
    GameObject* best = nullptr;
    // Later canvases and later elements in hierarchy order draw on top; the last match wins.
    for (Canvas* c : canvases()) {
        std::function<void(GameObject*)> walk = [&](GameObject* o) {
            if (!o->activeInHierarchy()) return;
            if (o != c->gameObject() && o->getComponent<Canvas>()) return;  // its own canvas
            auto* b = o->getComponent<Button>();
            auto* t = o->getComponent<Toggle>();
            bool live = (b && b->isActiveAndEnabled() && b->interactable) ||
                        (t && t->isActiveAndEnabled() && t->interactable);
            if (live && screenRect(o).contains(p)) best = o;
            for (int i = 0; i < o->transform().childCount(); ++i)
                walk(o->transform().child(i)->gameObject());
        };
        walk(c->gameObject());
    }
    return best;
}

bool UiSystem::pointerDown(vec2 p) {
    GameObject* o = hit(p);
    pressed_ = o;
    if (!o) return false;
    if (auto* b = o->getComponent<Button>()) b->pressed_ = true;
    return true;
}

// The pressed look follows the pointer off the button and back on, while the press itself stays
// with the same object until release.
void UiSystem::pointerMove(vec2 p) {
    GameObject* o = pressed_.get();
    if (!o) return;
    if (auto* b = o->getComponent<Button>()) b->pressed_ = screenRect(o).contains(p);
}

void UiSystem::pointerUp(vec2 p) {
    GameObject* o = pressed_.get();
    pressed_.reset();
    if (!o) return;
    // A click listener may destroy the object, so this reference is checked again before the
    // toggle is looked up.
    Ref<GameObject> keep = o;
    // Measured before the click, since a listener may move or hide things.
    bool over = screenRect(o).contains(p);
    if (auto* b = o->getComponent<Button>()) {
        b->pressed_ = false;
        if (over) b->click();
    }
    if (!keep) return;
    if (auto* t = o->getComponent<Toggle>())
        if (over && t->interactable && t->isActiveAndEnabled()) t->toggle();
}

void UiSystem::frameUpdate(Engine& e) {
    // The first frame picks up grids already enabled, including those whose onEnable found no
    // interface service. After that, onEnable and onDisable keep the set current.
    if (!seeded_) {
        seeded_ = true;
        for (GridLayoutGroup* g : e.findObjectsOfType<GridLayoutGroup>())
            if (g->isActiveAndEnabled()) grids_.add(g);
    }
    grids_.forEach(e.nextSerial(), [](GridLayoutGroup* g) {
        if (g->isActiveAndEnabled()) g->layout();
    });
}

void UiSystem::sceneUnloading(Engine&) {
    // Forgets the press, so a release after the unload clicks nothing.
    pressed_.reset();
}

}  // namespace gp
