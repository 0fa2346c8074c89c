// Interface elements: canvases, rectangles, text, images with fill, buttons, checkboxes, grid
// layout.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/scene_registry.h"
#include "platform/media/render_data.h"
#include "platform/scene.h"

namespace gp {

/// Axis-aligned rectangle; `min` is the bottom-left corner.
struct Rect {
    vec2 min{0};
    vec2 size{0};
    vec2 max() const { return min + size; }
    vec2 center() const { return min + size * 0.5f; }
    bool contains(vec2 p) const {
        return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y;
    }
};

/// The root of an interface tree. A screen canvas covers the logical screen in pixels; a world
/// canvas lays its elements out in its object's plane, `worldPerPixel` world units a pixel.
class Canvas : public Component {
public:
    int sortingOrder = 0;
    bool worldSpace = false;
    float worldPerPixel = 0.01f;
    GP_COMPONENT(Canvas, sortingOrder, worldSpace, worldPerPixel)
};

/// Where an element sits in its parent's rectangle. Its anchored position is the object's local
/// position (x, y, in pixels), so tweens on the transform move interface elements too.
class UiRect : public Component {
public:
    vec2 anchorMin{0.5f, 0.5f};
    vec2 anchorMax{0.5f, 0.5f};
    vec2 pivot{0.5f, 0.5f};
    vec2 sizeDelta{100, 100};

    vec2 anchoredPosition() const;
    void setAnchoredPosition(vec2 p);
    /// Fills the parent (anchors 0..1, no size delta, no offset).
    void stretch();
    /// Size in canvas pixels (before scale).
    vec2 size() const;
    GP_COMPONENT(UiRect, anchorMin, anchorMax, pivot, sizeDelta)
};

/// The canvas that an element belongs to (nearest ancestor with a Canvas), or nullptr.
Canvas* canvasOf(const GameObject* o);
/// The element's rectangle in its canvas's pixels, scale included.
Rect canvasRect(const GameObject* o);
/// The element's rectangle in logical screen pixels (world canvases go through the main camera).
Rect screenRect(const GameObject* o);
/// Canvas pixels to world space for a world canvas (identity mapping for screen canvases).
vec3 canvasToWorld(const Canvas& canvas, vec2 canvasPoint);

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

class Text : public Component {
public:
    std::string text;
    int fontSize = 48;
    Color color{0.12f, 0.12f, 0.14f, 1};
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool bold = false;
    bool wrap = true;
    GP_COMPONENT(Text, text, fontSize, color, alignment, bold, wrap)
};

enum class FillMethod { None, Horizontal, Vertical, Radial360 };

class Image : public Component {
public:
    std::shared_ptr<Sprite> sprite;  // none draws a flat rectangle of `color`
    Color color = Color::white();
    FillMethod fillMethod = FillMethod::None;
    int fillOrigin = 0;  // horizontal: 0 left, 1 right; vertical: 0 bottom, 1 top; radial: 0 top
    bool preserveAspect = false;

    float fillAmount() const { return fillAmount_; }
    /// Held to 0..1.
    void setFillAmount(float f);
    GP_COMPONENT(Image, sprite, color, fillMethod, fillOrigin, fillAmount_, preserveAspect)
private:
    float fillAmount_ = 1;
};

/// Click listeners; the same function added twice runs twice. Ids remove them.
class ClickEvent {
public:
    uint64_t addListener(std::function<void()> fn, std::string label = "");
    bool removeListener(uint64_t id);
    void removeAllListeners();
    void invoke();
    size_t listenerCount() const { return listeners_.size(); }
    /// Labels of the bound operations (for the inspector).
    std::vector<std::string> labels() const;

private:
    struct Listener {
        uint64_t id;
        std::function<void()> fn;
        std::string label;
    };
    std::vector<Listener> listeners_;
    uint64_t nextId_ = 1;
};
std::string toJson(const ClickEvent& e);

class Button : public Component {
public:
    bool interactable = true;
    ClickEvent onClick;
    Color normalColor = Color::white();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    /// True while the pointer that pressed it is held over it.
    bool pressed() const { return pressed_; }
    /// Runs before the listeners on every click (the interface kit's click sound); it is not a
    /// listener, so it neither shows in the inspector nor counts among the bindings.
    std::function<void()> feedback{};
    /// Runs the listeners as a release over the button would.
    void click();
    GP_COMPONENT(Button, interactable, onClick, normalColor, pressedColor)
private:
    friend class UiSystem;
    bool pressed_ = false;
};

/// Adds a listener to the Button on self's own object that calls `method` while self exists.
/// An object without a button logs one line ("TYPE: no button on NAME") and gets nothing.
bool listenToOwnButton(Component* self, std::function<void()> fn, const std::string& label);
template <class T>
bool listenToOwnButton(T* self, void (T::*method)(), const std::string& label) {
    Ref<T> me = self;
    return listenToOwnButton(
        self,
        [me, method] {
            if (T* t = me.get()) (t->*method)();
        },
        label);
}

class Toggle : public Component {
public:
    bool interactable = true;
    /// Shown while on (a check mark).
    Ref<GameObject> graphic;
    std::vector<std::function<void(bool)>> onValueChanged;
    bool isOn() const { return isOn_; }
    void setIsOn(bool on);
    void toggle() { setIsOn(!isOn_); }
    void onEnable() override;
    GP_COMPONENT(Toggle, interactable, isOn_, graphic)
private:
    bool isOn_ = false;
};

struct Padding {
    int left = 0, right = 0, top = 0, bottom = 0;
};
std::string toJson(const Padding& p);

/// Places its children in equal cells, row by row from the top left.
class GridLayoutGroup : public Component {
public:
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };
    vec2 cellSize{100, 100};
    vec2 spacing{0, 0};
    Padding padding;
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;

    /// The layout pass's first step; subclasses that size their cells hook in here.
    virtual void calculateLayoutInputHorizontal() {}
    /// Runs the whole pass: the hook, then the children's places.
    void layout();
    /// Subclasses that override these call them: they enter and leave the layout pass's list.
    void onEnable() override;
    void onDisable() override;
    GP_COMPONENT(GridLayoutGroup, cellSize, spacing, padding, constraint, constraintCount)
};

/// Delivers the pointer to buttons and checkboxes, and runs the layout pass every frame.
class UiSystem : public PointerLayer, public FrameService {
public:
    explicit UiSystem(Engine& e) : engine_(e) {}
    bool pointerDown(vec2 screen) override;
    void pointerMove(vec2 screen) override;
    void pointerUp(vec2 screen) override;
    void frameUpdate(Engine& e) override;
    void sceneUnloading(Engine& e) override;
    /// The topmost interactable button or checkbox object under the point, or nullptr.
    GameObject* hit(vec2 screen) const;
    /// Every active canvas, in drawing order (sorting order, then creation order).
    std::vector<Canvas*> canvases() const;

private:
    Engine& engine_;
    Ref<GameObject> pressed_;
    friend class GridLayoutGroup;
    EnabledRegistry<GridLayoutGroup> grids_;
    bool seeded_ = false;  // grids enabled before the system came were looked for
};

}  // namespace gp
