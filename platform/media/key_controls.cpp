// Keys and pads as the pointer a game reads: the board cursor, held halves, pulls and smashes.
#include "platform/media/key_controls.h"

#include <algorithm>
#include <cmath>

#include "platform/core/camera.h"
#include "platform/media/focus.h"
#include "platform/physics/physics2d.h"
#include "platform/physics/physics3d.h"

namespace gp {

namespace {

// Both tables share the bit order of ArrowRepeat::steps (left, right, up, down), so one index
// serves the step bit, the key and the direction. Up is positive y.
const vec2 kDirections[] = {{-1, 0}, {1, 0}, {0, 1}, {0, -1}};
const Key kArrowKeys[] = {Key::Left, Key::Right, Key::Up, Key::Down};

// Keys that AnyKey mode doesn't count as a press, so tabbing through the menu or holding Shift
// starts no touch.
bool isControlKey(Key k) {
    return k == Key::Escape || k == Key::Tab || k == Key::Shift || k == Key::F11;
}

// The direction the held arrows point to (zero when none or opposite ones are held).
vec2 heldDirection(const Input& in) {
    vec2 d{0};
    for (int i = 0; i < 4; ++i)
        if (in.key(kArrowKeys[i])) d += kDirections[i];
    float len = glm::length(d);
    // Scaled to length one so that a diagonal is no faster: right and up give (1, 1), returned as
    // about (0.71, 0.71). The zero check avoids a division by zero.
    return len > 0 ? d / len : d;
}

}  // namespace

// Points whose heights differ by at most rowGap are ordered by x, otherwise the higher one comes
// first. With a gap of 40, (100, 500) precedes (300, 520), although the latter is higher.
std::vector<vec2> inReadingOrder(std::vector<vec2> points, float rowGap) {
    std::stable_sort(points.begin(), points.end(), [rowGap](vec2 a, vec2 b) {
        if (std::fabs(a.y - b.y) > rowGap) return a.y > b.y;
        return a.x < b.x;
    });
    return points;
}

std::vector<vec2> KeyControls::currentTargets() const {
    // A game's own list replaces the search below and is only sorted: its points are not checked
    // against the screen or the interface.
    if (targets) return inReadingOrder(targets());
    Engine& e = engine();
    Camera* cam = Camera::main();
    if (!cam) return {};
    std::vector<std::pair<GameObject*, vec3>> candidates;
    for (auto* c : e.findObjectsOfType<Collider2D>())
        if (c->isActiveAndEnabled())
            candidates.push_back(
                {c->gameObject(), vec3(c->worldCenter(), c->transform().position().z)});
    for (auto* c : e.findObjectsOfType<Collider>())
        if (c->isActiveAndEnabled())
            candidates.push_back({c->gameObject(), c->transform().transformPoint(c->center)});
    for (auto* a : e.findObjectsOfType<PointerArea2D>())
        if (a->isActiveAndEnabled())
            candidates.push_back(
                {a->gameObject(), a->transform().transformPoint(vec3(a->offset, 0))});
    PointerHitTest* tester = e.pointerHitTest();
    SimpleHitTest fallback(e);
    // With no hit tester set on the engine, a local one answers for this call, so the reach check
    // below works either way.
    if (!tester) tester = &fallback;
    auto* ui = e.service<UiSystem>();
    vec2 screen = e.screenSize();
    std::vector<vec2> out;
    for (auto& [o, world] : candidates) {
        vec3 s3 = cam->worldToScreenPoint(world);
        vec2 s(s3.x, s3.y);
        if (s3.z < 0 || s.x < 0 || s.y < 0 || s.x > screen.x || s.y > screen.y) continue;
        // Only what a tap there reaches: not what a button covers, nor what lies behind.
        if (ui && ui->hit(s)) continue;
        if (tester->hitTest(s) != o) continue;
        // An object with several colliders or areas can pass more than once. Points closer than 8
        // pixels to an accepted one are dropped, so an arrow or digit doesn't land on the same
        // place twice.
        bool near =
            std::any_of(out.begin(), out.end(), [&](vec2 q) { return glm::length(q - s) < 8; });
        if (!near) out.push_back(s);
    }
    return inReadingOrder(out);
}

// Sizes the marker to 0.8 of the smallest spacing between targets, taking the larger of the x and
// y gaps for each pair. A spacing of 150 gives 120; 60 gives 48, raised to 80. With no pair more
// than 8 apart the size is 160.
void KeyControls::fitMarker(const std::vector<vec2>& ts) {
    float nearest = 0;
    for (size_t i = 0; i < ts.size(); ++i)
        for (size_t j = i + 1; j < ts.size(); ++j) {
            float d = std::max(std::fabs(ts[i].x - ts[j].x), std::fabs(ts[i].y - ts[j].y));
            if (d > 8 && (nearest == 0 || d < nearest)) nearest = d;
        }
    markerSize_ = nearest > 0 ? std::clamp(nearest * 0.8f, 80.f, 280.f) : 160.f;
}

vec2 KeyControls::anchorPoint() const {
    Camera* cam = Camera::main();
    if (GameObject* a = anchor.get(); a && cam) {
        vec3 s = cam->worldToScreenPoint(a->transform().position());
        return {s.x, s.y};
    }
    return engine().screenSize() * 0.5f;
}

// Starts a touch of finger 0. Callers set cursor_ to the same point first, because release() lifts
// the finger at cursor_.
void KeyControls::pressAt(vec2 p) {
    engine().input().push({InputEvent::Type::TouchBegin, 0, p, Key::None, true});
    down_ = true;
}

void KeyControls::moveTo(vec2 p) {
    if (down_) engine().input().push({InputEvent::Type::TouchMove, 0, p, Key::None, true});
}

// Does nothing when no touch is down, so callers needn't check. It also clears holdKey_, which is
// why callers set that after pressing.
void KeyControls::release() {
    if (!down_) return;
    engine().input().push({InputEvent::Type::TouchEnd, 0, cursor_, Key::None, true});
    down_ = false;
    holdKey_ = Key::None;
}

void KeyControls::start() {
    cursor_ = engine().screenSize() * 0.5f;
    // The game's own line: a shown text of that name (a dialog's hidden hint is not it).
    if (!hintName.empty())
        for (GameObject* o : engine().objects())
            if (o->name == hintName && o->activeInHierarchy())
                if (auto* t = o->getComponent<Text>()) {
                    hint_ = t;
                    break;
                }
}

void KeyControls::onDisable() {
    // A touch still down would otherwise never get its end event, since update() is what normally
    // lifts it.
    release();
}

void KeyControls::showKeysHint(bool on, bool pad) {
    const std::string& line = pad && !padHint.empty() ? padHint : keysHint;
    // Passes when the state changes or, while on, when the line does, as on a switch from keyboard
    // to pad.
    if (on == usingKeys_ && (!on || line == shownLine_)) return;
    const bool wasOn = usingKeys_;
    usingKeys_ = on;
    Text* t = hint_.get();
    if (!t || keysHint.empty()) return;
    // The game may have written a new line meanwhile: that one stays.
    const bool ours = wasOn && t->text == shownLine_;
    if (on) {
        // Saved only on the change from off to on; on a later switch of line the text already
        // holds a keys hint, not the game's own.
        if (!wasOn) ownHint_ = t->text;
        if (!wasOn || ours) t->text = line;
        shownLine_ = line;
    } else if (ours) {
        t->text = ownHint_;
    }
}

void KeyControls::update() {
    Input& in = engine().input();
    if (in.pointerMovedByHand()) {
        shown_ = false;
        showKeysHint(false, false);
    }
    if (std::any_of(in.keysHeld().begin(), in.keysHeld().end(),
                    [&](Key k) { return in.keyDown(k) && k != Key::F11; }))
        showKeysHint(true, in.lastKeyFromPad());
    auto* focus = engine().service<FocusSystem>();
    if (focus && focus->menuHasKeys()) {
        // The menu takes the keys: a touch in progress is lifted first, so a piece being dragged
        // isn't left held while the mode code is skipped.
        release();
        return;
    }
    vec2 screen = engine().screenSize();
    // Unscaled time keeps the cursor's pace independent of the game's time scale.
    float dt = engine().unscaledDeltaTime();
    auto clampToScreen = [&](vec2 p) { return glm::clamp(p, vec2(0), screen); };

    switch (mode) {
        case Mode::Keys:
            return;
        case Mode::Cursor: {
            // The cursor starts on the first target in reading order, looked for with the
            // first key (so a player of the mouse and touch pays nothing for it).
            if (!placed_ && !in.keysHeld().empty()) {
                // This runs before the arrows are read, so the first arrow shows the cursor on a
                // target. While none is found placed_ stays false and the search repeats on later
                // frames with a key held.
                auto ts = currentTargets();
                if (!ts.empty()) {
                    cursor_ = ts.front();
                    placed_ = true;
                    fitMarker(ts);
                }
            }
            const unsigned steps = arrows_.steps(in, dt);
            for (int d = 0; d < 4; ++d) {
                if (!(steps & (1u << d))) continue;
                if (!shown_) {
                    shown_ = true;  // the first key shows where the cursor is
                    continue;
                }
                // Looked up again for each step, as the board may have changed since the last one.
                auto ts = currentTargets();
                fitMarker(ts);
                // With targets but none ahead the cursor stays put; it moves freely by `step` only
                // when there are no targets at all.
                int i = nearestInDirection(cursor_, kDirections[d], ts);
                if (i >= 0)
                    cursor_ = ts[static_cast<size_t>(i)];
                else if (ts.empty())
                    cursor_ = clampToScreen(cursor_ + kDirections[d] * step);
                moveTo(cursor_);
            }
            for (int n = 1; n <= 9; ++n) {
                // Relies on the digit keys following Num0 in order: 3 taps the third target in
                // reading order, with press and release in the same frame. Digits are ignored
                // while a touch is down.
                Key k = static_cast<Key>(static_cast<int>(Key::Num0) + n);
                if (!in.keyDown(k) || down_) continue;
                auto ts = currentTargets();
                if (n > static_cast<int>(ts.size())) continue;
                cursor_ = ts[static_cast<size_t>(n - 1)];
                shown_ = true;
                pressAt(cursor_);
                release();
            }
            for (Key k : {Key::Return, Key::Space}) {
                if (!in.keyDown(k)) continue;
                shown_ = true;
                // With pickAndDrop the first press picks up and the next press of either key
                // drops; otherwise the touch lasts until the key that began it comes up.
                if (!down_) {
                    pressAt(cursor_);
                    holdKey_ = k;
                } else if (pickAndDrop) {
                    release();
                }
            }
            if (down_ && !pickAndDrop && in.keyUp(holdKey_)) release();
            return;
        }
        case Mode::Smash: {
            vec2 d = heldDirection(in);
            if (d != vec2(0)) {
                shown_ = true;
                // The cursor glides by speed times the frame's time, and drags the touch along if
                // one is down.
                cursor_ = clampToScreen(cursor_ + d * speed * dt);
                moveTo(cursor_);
            }
            for (Key k : {Key::Space, Key::Return})
                if (in.keyDown(k) && !down_) {
                    shown_ = true;
                    pressAt(cursor_);
                    holdKey_ = k;
                }
            if (down_ && in.keyUp(holdKey_)) release();
            return;
        }
        case Mode::Halves: {
            const Key sides[] = {Key::Left, Key::Right};
            const vec2 spots[] = {{screen.x * 0.25f, screen.y * 0.5f},
                                  {screen.x * 0.75f, screen.y * 0.5f}};
            for (int s = 0; s < 2; ++s)
                if (in.keyDown(sides[s])) {
                    // Ends the other side's touch at its old spot, before cursor_ moves. If both
                    // keys go down in one frame, the right side is left holding.
                    release();
                    cursor_ = spots[s];
                    pressAt(cursor_);
                    holdKey_ = sides[s];
                }
            if (down_ && in.keyUp(holdKey_)) {
                release();
                // The other side still held takes over, as a second finger would.
                for (int s = 0; s < 2; ++s)
                    if (in.key(sides[s])) {
                        cursor_ = spots[s];
                        pressAt(cursor_);
                        holdKey_ = sides[s];
                    }
            }
            return;
        }
        case Mode::AnyKey: {
            // The touch lasts while at least one counted key is held, so rolling from one key to
            // another doesn't lift it.
            bool held = std::any_of(in.keysHeld().begin(), in.keysHeld().end(),
                                    [](Key k) { return !isControlKey(k); });
            if (held && !down_) {
                cursor_ = screen * 0.5f;
                pressAt(cursor_);
            } else if (!held && down_) {
                release();
            }
            return;
        }
        case Mode::Pull: {
            vec2 d = heldDirection(in);
            if (d != vec2(0)) {
                shown_ = true;
                // The touch begins on the anchor and is dragged from there in the same frame.
                // Letting go of the arrows, or holding opposite ones that cancel out, releases the
                // pull.
                vec2 from = anchorPoint();
                if (!down_) {
                    cursor_ = from;
                    pressAt(cursor_);
                }
                vec2 pulled = cursor_ + d * speed * dt - from;
                float len = glm::length(pulled);
                // Shortens the pull but keeps its direction: with maxPull 200, (240, 320) has
                // length 400 and becomes (120, 160).
                if (len > maxPull) pulled *= maxPull / len;
                cursor_ = clampToScreen(from + pulled);
                moveTo(cursor_);
            } else if (down_) {
                release();
            }
            return;
        }
    }
}

}  // namespace gp
