// The interface focus: spatial moves, reading order, the start button and key presses.
#include "platform/media/focus.h"

#include <algorithm>
#include <cmath>

#include "platform/core/input.h"
#include "platform/media/key_controls.h"

namespace gp {

int nearestInDirection(vec2 from, vec2 dir, const std::vector<vec2>& points) {
    // Within a cone of about 63 degrees either side first; only when the cone is empty, anything
    // ahead (a Back button far off to the side of the grid is still reached).
    for (float cone : {2.f, 1e9f}) {
        int best = -1;
        float bestScore = 0;
        for (size_t i = 0; i < points.size(); ++i) {
            vec2 d = points[i] - from;
            float along = d.x * dir.x + d.y * dir.y;
            if (along < 1) continue;  // behind, beside or on the starting point
            float across = std::fabs(d.x * dir.y - d.y * dir.x);
            if (across > cone * along) continue;
            // Straight ahead wins over nearer ones far to the side, as the eye reads a grid.
            float score = along + 2.5f * across;
            if (best < 0 || score < bestScore) {
                best = static_cast<int>(i);
                bestScore = score;
            }
        }
        if (best >= 0) return best;
    }
    return -1;
}

unsigned ArrowRepeat::steps(const Input& in, float realStep) {
    static const Key arrows[] = {Key::Left, Key::Right, Key::Up, Key::Down};
    unsigned out = 0;
    for (int i = 0; i < 4; ++i) {
        if (!in.key(arrows[i])) {
            held_[i] = 0;
            continue;
        }
        if (in.keyDown(arrows[i])) {
            held_[i] = 0;
            out |= 1u << i;
            continue;
        }
        float before = held_[i];
        held_[i] += realStep;
        if (held_[i] < delay || interval <= 0) continue;
        // One step when the delay runs out, then one each time another interval is over.
        auto beat = [&](float t) {
            return t < delay ? -1 : static_cast<int>(std::floor((t - delay) / interval));
        };
        if (beat(held_[i]) != beat(before)) out |= 1u << i;
    }
    return out;
}

void sortReadingOrder(std::vector<std::pair<GameObject*, Rect>>& items) {
    std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) {
        float ay = a.second.center().y, by = b.second.center().y;
        float rowGap = 0.5f * std::min(a.second.size.y, b.second.size.y);
        if (std::fabs(ay - by) > rowGap) return ay > by;  // y grows upwards: higher comes first
        return a.second.center().x < b.second.center().x;
    });
}

namespace {

bool live(GameObject* o) {
    if (!o || !o->activeInHierarchy()) return false;
    if (auto* b = o->getComponent<Button>())
        return b->isActiveAndEnabled() && b->interactable &&
               (b->onClick.listenerCount() > 0 || b->feedback);
    auto* t = o->getComponent<Toggle>();
    return t && t->isActiveAndEnabled() && t->interactable;
}

bool gameTakesKeys(Engine& e) {
    for (auto* k : e.findObjectsOfType<KeyControls>())
        if (k->isActiveAndEnabled()) return true;
    return false;
}

const vec2 kDirections[] = {{-1, 0}, {1, 0}, {0, 1}, {0, -1}};

}  // namespace

std::vector<GameObject*> FocusSystem::focusable() const {
    auto* ui = engine_.service<UiSystem>();
    if (!ui) return {};
    vec2 screen = engine_.screenSize();
    std::vector<std::pair<GameObject*, Rect>> items;
    for (Canvas* c : ui->canvases()) {
        std::vector<GameObject*> stack{c->gameObject()};
        while (!stack.empty()) {
            GameObject* o = stack.back();
            stack.pop_back();
            if (!o->activeInHierarchy()) continue;
            if (o != c->gameObject() && o->getComponent<Canvas>()) continue;  // its own canvas
            for (int i = o->transform().childCount() - 1; i >= 0; --i)
                stack.push_back(o->transform().child(i)->gameObject());
            if (!live(o)) continue;
            Rect r = screenRect(o);
            vec2 at = r.center();
            if (at.x < 0 || at.y < 0 || at.x > screen.x || at.y > screen.y) continue;
            // Only what a tap at its centre would reach: not a button under a dialog's cover,
            // nor one that fills the whole screen (a tap-anywhere cover of its own).
            if (r.size.x < 1 || r.size.y < 1 || ui->hit(at) != o) continue;
            if (r.size.x >= screen.x * 0.98f && r.size.y >= screen.y * 0.9f) continue;
            items.push_back({o, r});
        }
    }
    sortReadingOrder(items);
    std::vector<GameObject*> out;
    for (auto& [o, r] : items)
        if (std::find(out.begin(), out.end(), o) == out.end()) out.push_back(o);
    return out;
}

void FocusSystem::focus(GameObject* o) {
    auto items = focusable();
    if (std::find(items.begin(), items.end(), o) == items.end()) return;
    focused_ = o;
    ringVisible_ = true;
    parked_ = false;
}

bool FocusSystem::menuHasKeys() const {
    // Before the focus has looked at this scene, a scene with game controls gives them the keys.
    if (!seen_) return !gameTakesKeys(engine_);
    return !parked_ || ringVisible();
}

Rect FocusSystem::ringRect() const {
    GameObject* o = focused_.get();
    if (!o) return {};
    Rect r = screenRect(o);
    return {r.min - vec2(kRingMargin), r.size + vec2(2 * kRingMargin)};
}

void FocusSystem::pickStart(const std::vector<GameObject*>& items) {
    focused_.reset();
    for (GameObject* o : items)
        if (o->getComponent<FocusStart>()) {
            focused_ = o;
            return;
        }
    // A screen's grid (levels, games) holds what the screen is for: its first cell.
    for (GameObject* o : items)
        for (Transform* t = o->transform().parent(); t; t = t->parent())
            if (auto* g = t->gameObject()->getComponent<GridLayoutGroup>();
                g && g->isActiveAndEnabled()) {
                focused_ = o;
                return;
            }
    if (!items.empty()) focused_ = items.front();
}

void FocusSystem::press(GameObject* o) {
    // A tap at the button's centre: the pointer layer decides what it reaches, as for a finger.
    vec2 at = screenRect(o).center();
    Input& in = engine_.input();
    in.push({InputEvent::Type::TouchBegin, 0, at, Key::None, true});
    in.push({InputEvent::Type::TouchEnd, 0, at, Key::None, true});
}

void FocusSystem::move(const std::vector<GameObject*>& items, vec2 dir) {
    GameObject* from = focused_.get();
    if (!from) return;
    std::vector<vec2> centres;
    centres.reserve(items.size());
    for (GameObject* o : items) centres.push_back(screenRect(o).center());
    int i = nearestInDirection(screenRect(from).center(), dir, centres);
    if (i >= 0) {
        focused_ = items[static_cast<size_t>(i)];
        return;
    }
    for (Transform* t = &from->transform(); t; t = t->parent())
        for (Component* c : t->gameObject()->getComponents<Component>())
            if (auto* s = dynamic_cast<FocusScroller*>(c); s && c->isActiveAndEnabled())
                if (s->focusScroll(dir)) {
                    scrolled_ = dir;
                    return;
                }
}

void FocusSystem::frameUpdate(Engine& e) {
    Input& in = e.input();
    // Until the first key, a player of the mouse and touch pays nothing for the focus.
    if (!keysSeen_) {
        if (!in.anyKeyDown()) return;
        keysSeen_ = true;
    }
    bool gameKeys = gameTakesKeys(e);
    auto items = focusable();

    // New buttons (a panel, a dialog) take the focus, and over a game the keys with it.
    std::vector<GameObject*> fresh;
    for (GameObject* o : items)
        if (std::none_of(known_.begin(), known_.end(),
                         [&](const Ref<GameObject>& k) { return k.get() == o; }))
            fresh.push_back(o);
    bool grew = !fresh.empty();
    known_.assign(items.begin(), items.end());
    bool stillThere = std::find(items.begin(), items.end(), focused_.get()) != items.end();
    if (!seen_) {
        seen_ = true;
        pickStart(items);
        parked_ = gameKeys;
    } else if (grew && scrolled_ != vec2(0) && stillThere) {
        move(items, scrolled_);
    } else if (grew) {
        pickStart(fresh);
        // Over a game, only a panel or dialog that covers the play takes the keys from it; a
        // button that merely shows up beside the board (Back, once a picture is in) does not.
        auto* ui = e.service<UiSystem>();
        bool covered = ui && ui->hit(e.screenSize() * 0.5f) != nullptr;
        if (!gameKeys || covered) parked_ = false;
    } else if (!stillThere) {
        pickStart(items);
        parked_ = gameKeys;
    }
    if (!gameKeys) parked_ = false;
    if (parked_) ringVisible_ = false;  // the game's cursor shows instead
    if (grew || !stillThere) scrolled_ = vec2(0);

    if (in.pointerMovedByHand()) ringVisible_ = false;
    if (items.empty()) return;

    bool tab = in.keyDown(Key::Tab);
    if (parked_ && !tab) return;
    if (tab) {
        parked_ = false;
        if (!ringVisible_) {
            ringVisible_ = true;
            return;
        }
        auto it = std::find(items.begin(), items.end(), focused_.get());
        long n = static_cast<long>(items.size());
        long at = it == items.end() ? 0 : it - items.begin();
        bool back = in.key(Key::Shift);
        // Past the last button, a game's scene gives the keys back to the game.
        if (gameKeys && ((!back && at == n - 1) || (back && at == 0))) {
            ringVisible_ = false;
            parked_ = true;
            return;
        }
        focused_ = items[static_cast<size_t>((at + (back ? n - 1 : 1)) % n)];
        return;
    }
    const unsigned steps = arrows_.steps(in, e.unscaledDeltaTime());
    for (int d = 0; d < 4; ++d)
        if (steps & (1u << d)) {
            // The first key only shows where the focus is.
            if (ringVisible_) move(items, kDirections[d]);
            ringVisible_ = true;
            return;
        }
    if (in.keyDown(Key::Return) || in.keyDown(Key::Space)) {
        GameObject* o = focused_.get();
        if (!o) return;
        ringVisible_ = true;
        press(o);
        if (gameKeys) parked_ = true;
    }
}

void FocusSystem::sceneUnloading(Engine&) {
    focused_.reset();
    known_.clear();
    parked_ = false;
    seen_ = false;
}

}  // namespace gp
