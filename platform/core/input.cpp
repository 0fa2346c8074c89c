// Input state per frame, key names, and the simple 2D pointer areas.
#include "platform/core/input.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "platform/core/camera.h"

namespace gp {
namespace {
// Turns queued raw events into one steady input state per frame, translates keys to and from
// names, and finds the object under the pointer. beginFrame ages last frame's touches, clears the
// one-frame key and pointer flags, applies queued events in order, and finally derives the pointer
// from finger 0. The key queries then just search the lists it filled. The hit test is separate:
// it casts a camera ray onto each enabled area's plane and lets the area judge the point.
const std::vector<std::pair<Key, const char*>>& keyNames() {
    static const std::vector<std::pair<Key, const char*>> names = [] {
        std::vector<std::pair<Key, const char*>> n = {
            {Key::Left, "left"},     {Key::Right, "right"},         {Key::Up, "up"},
            {Key::Down, "down"},     {Key::Escape, "escape"},       {Key::Space, "space"},
            {Key::Return, "return"}, {Key::Backspace, "backspace"}, {Key::Tab, "tab"},
            {Key::F11, "f11"},       {Key::Shift, "shift"}};
        static const char* letters[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i",
                                        "j", "k", "l", "m", "n", "o", "p", "q", "r",
                                        "s", "t", "u", "v", "w", "x", "y", "z"};
        // Relies on A to Z being consecutive in Key: A + 2 must be C to pair with "c". A key
        // inserted between them would shift the names after it.
        for (int i = 0; i < 26; ++i)
            n.push_back({static_cast<Key>(static_cast<int>(Key::A) + i), letters[i]});
        static const char* digits[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
        // Num0 to Num9 must stay consecutive and ascending for the same reason.
        for (int i = 0; i < 10; ++i)
            n.push_back({static_cast<Key>(static_cast<int>(Key::Num0) + i), digits[i]});
        return n;
    }();
    return names;
}
bool has(const std::vector<Key>& v, Key k) {
    return std::find(v.begin(), v.end(), k) != v.end();
}
}  // namespace

Key keyFromName(const std::string& name) {
    std::string lower;
    for (char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Aliases work in this direction only: "back" gives Escape, but keyName(Escape) gives
    // "escape".
    if (lower == "back") return Key::Escape;
    if (lower == "enter") return Key::Return;
    for (auto& [k, n] : keyNames())
        if (lower == n) return k;
    return Key::None;
}

std::string keyName(Key key) {
    for (auto& [k, n] : keyNames())
        if (k == key) return n;
    return "none";
}

void Input::push(const InputEvent& e) {
    queue_.push_back(e);
}

void Input::beginFrame() {
    // Last frame's ended touches leave; the others become stationary until they move.
    touches_.erase(std::remove_if(touches_.begin(), touches_.end(),
                                  [](const Touch& t) {
                                      return t.phase == TouchPhase::Ended ||
                                             t.phase == TouchPhase::Cancelled;
                                  }),
                   touches_.end());
    // Clearing the delta here lets the moves below add up to this frame's movement alone.
    for (auto& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = vec2(0);
    }
    // Only the press and release lists are cleared; keysHeld_ carries over until a KeyUp is
    // applied.
    keysDown_.clear();
    keysUp_.clear();
    pointerDown_ = pointerUp_ = false;
    pointerByHand_ = false;

    std::vector<int> changedFingers;
    std::vector<Key> changedKeys;
    while (!queue_.empty()) {
        const InputEvent e = queue_.front();
        bool isKey = e.type == InputEvent::Type::KeyDown || e.type == InputEvent::Type::KeyUp;
        bool isMove = e.type == InputEvent::Type::TouchMove;
        // A second phase change of the same finger or key waits for the next frame, and so
        // does everything queued after it, to keep the order.
        if (isKey ? has(changedKeys, e.key)
                  : (!isMove && std::find(changedFingers.begin(), changedFingers.end(), e.finger) !=
                                    changedFingers.end()))
            break;
        // Removed only once it is sure to be handled this frame. With a TouchBegin and TouchEnd of
        // one finger queued together, the first frame shows Began and the next shows Ended, so a
        // quick tap is seen as both.
        queue_.pop_front();
        if (isKey) {
            // Recorded even if the event turns out to change nothing, so a repeated KeyDown of a
            // held key still uses up that key's turn for the frame.
            changedKeys.push_back(e.key);
            if (e.type == InputEvent::Type::KeyDown) {
                // A KeyDown for a key already held is no new press, so keyDown() does not report
                // it again.
                if (!has(keysHeld_, e.key)) {
                    lastKeyFromPad_ = e.fromPad;
                    keysHeld_.push_back(e.key);
                    keysDown_.push_back(e.key);
                }
            } else if (has(keysHeld_, e.key)) {
                keysHeld_.erase(std::find(keysHeld_.begin(), keysHeld_.end(), e.key));
                keysUp_.push_back(e.key);
            }
            continue;
        }
        if (!e.fromKeys) pointerByHand_ = true;
        auto it = std::find_if(touches_.begin(), touches_.end(),
                               [&](const Touch& t) { return t.fingerId == e.finger; });
        switch (e.type) {
            case InputEvent::Type::TouchBegin:
                if (it != touches_.end()) break;  // already down
                // Reached only when the touch is really added; an ignored begin does not hold back
                // the finger's later events.
                changedFingers.push_back(e.finger);
                touches_.push_back({e.finger, e.position, vec2(0), TouchPhase::Began});
                break;
            case InputEvent::Type::TouchMove:
                if (it == touches_.end()) {
                    if (e.finger == 0) pointer_ = e.position;  // hover
                    break;
                }
                // Several moves in a frame are summed: from x 10 to 13 and then 18 gives 3 + 5 =
                // 8.
                it->deltaPosition += e.position - it->position;
                it->position = e.position;
                // A touch that began this frame stays Began even if it also moves, otherwise the
                // press would be missed.
                if (it->phase == TouchPhase::Stationary) it->phase = TouchPhase::Moved;
                break;
            case InputEvent::Type::TouchEnd:
            case InputEvent::Type::TouchCancel:
                // An end for a finger that is not down is dropped and leaves its turn unused.
                if (it == touches_.end()) break;
                changedFingers.push_back(e.finger);
                it->deltaPosition += e.position - it->position;
                it->position = e.position;
                // The ended touch stays in the list for the rest of this frame, and the next
                // beginFrame removes it.
                it->phase = e.type == InputEvent::Type::TouchEnd ? TouchPhase::Ended
                                                                 : TouchPhase::Cancelled;
                break;
            default:
                break;
        }
    }
    // Indexes into touches() therefore follow finger ids, not the order in which fingers went
    // down.
    std::sort(touches_.begin(), touches_.end(),
              [](const Touch& a, const Touch& b) { return a.fingerId < b.fingerId; });

    // The pointer follows finger 0.
    auto it = std::find_if(touches_.begin(), touches_.end(),
                           [](const Touch& t) { return t.fingerId == 0; });
    if (it != touches_.end()) {
        pointer_ = it->position;
        pointerDown_ = it->phase == TouchPhase::Began;
        pointerUp_ = it->phase == TouchPhase::Ended || it->phase == TouchPhase::Cancelled;
        // Held is already true on the frame of the press and already false on the frame of the
        // release.
        pointerHeld_ = !pointerUp_;
    } else {
        // Without finger 0, pointer_ keeps its last position or the hover position set above; the
        // down and up flags were cleared at the start.
        pointerHeld_ = false;
    }
}

bool Input::keyDown(Key k) const {
    return has(keysDown_, k);
}
bool Input::key(Key k) const {
    return has(keysHeld_, k);
}
bool Input::keyUp(Key k) const {
    return has(keysUp_, k);
}

bool PointerArea2D::containsWorld(vec2 p) const {
    vec3 s = transform().lossyScale();
    vec3 c3 = transform().transformPoint(vec3(offset, 0));
    vec2 c(c3.x, c3.y);
    if (radius > 0) {
        // The larger axis scale is used, so the circle stays round: radius 0.5 under scale (2, -3)
        // gives 1.5. The absolute values keep mirrored objects working.
        float r = radius * std::max(std::fabs(s.x), std::fabs(s.y));
        return glm::length(p - c) <= r;
    }
    // Test in the object's own frame so rotated boxes work.
    vec3 local = transform().inverseTransformPoint(vec3(p, transform().position().z));
    vec2 l = vec2(local) - offset;
    // size is the full extent, hence the halves, and the edges count as inside. With size.x 4 and
    // offset.x 1, local x from -1 to 3 hits.
    return std::fabs(l.x) <= size.x * 0.5f && std::fabs(l.y) <= size.y * 0.5f;
}

GameObject* SimpleHitTest::hitTest(vec2 screen) {
    Camera* cam = Camera::main();
    // Without a main camera there is no ray to cast, so nothing is hit.
    if (!cam) return nullptr;
    Ray ray = cam->screenPointToRay(screen);
    GameObject* best = nullptr;
    float bestDepth = 0;
    for (auto* area : engine_.findObjectsOfType<PointerArea2D>()) {
        if (!area->enabled()) continue;
        // Where the pointer's ray crosses the area's own z plane (any camera projection).
        float z = area->transform().position().z;
        // A ray almost parallel to the plane has no usable crossing, and the division below would
        // blow up.
        if (std::fabs(ray.direction.z) < 1e-6f) continue;
        // From origin z 10 with direction z -1, a plane at z 0 gives t = 10. A negative t means
        // the plane lies behind the ray's start.
        float t = (z - ray.origin.z) / ray.direction.z;
        if (t < 0) continue;
        vec3 w = ray.at(t);
        if (!area->containsWorld(vec2(w))) continue;
        // Depth is measured along the camera's forward direction, not as straight distance, so an
        // area off to the side is not ranked farther for that alone.
        float depth = glm::dot(area->transform().position() - cam->transform().position(),
                               cam->transform().forward());
        // Nearest to the camera wins; on a tie, the one made later (drawn on top).
        if (!best || depth <= bestDepth) {
            best = area->gameObject();
            bestDepth = depth;
        }
    }
    return best;
}

}  // namespace gp
