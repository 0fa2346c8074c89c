// The interface kit every scene is built from: screen setup, panels, labels, buttons, grids,
// cards, the loading panels, the confirm dialog and the win panel.
//
// Usage. Each builder takes a small definition struct whose fields all have defaults, so a call
// names only what differs (like a physics body definition):
//
//     using namespace content::kit;
//     gp::Transform* canvas = screen({.background = gp::Color::hex(0x16202b)});
//     label(canvas, {.place = top({1000, 120}, kBannerStrip + 60), .text = "Sliding puzzle",
//                    .fontSize = 96, .color = kWhite, .bold = true});
//     button(canvas, {.place = at({0, -300}, {600, 150}), .caption = "Play", .color = kGreen,
//                     .onClick = [] { gp::SceneManager::loadScene("slide1"); },
//                     .binding = "loadScene(slide1)"});
//     Card win = card(canvas, {.name = "winPanl"});        // hidden, dimmed, a white card
//     label(win.card, {.place = top({820, 150}, 40), .text = "Well done!", .color = kGreen});
//
// Positions are canvas pixels of the 1080 x 1920 logical screen, y up. `Place` says where an
// element sits in its parent: anchor, pivot, size and anchored position (`at`, `top`, `bottom`,
// `fill` make the common ones). Keep the play area and every control below the top
// `kBannerStrip` pixels: the ad banner lies across them.
//
// Rounded panels come from one sprite cache (`roundedSprite`): each size is drawn once per run.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/maths.h"
#include "platform/media/render_data.h"
#include "platform/media/ui.h"
#include "platform/scene.h"

namespace content::kit {

/// The logical screen every canvas lays out in.
inline constexpr float kScreenWidth = 1080;
inline constexpr float kScreenHeight = 1920;
/// Height of the ad banner strip across the top of the screen.
inline constexpr float kBannerStrip = 150;

// The shell's palette; games bring their own colours where they have a look of their own.
inline const gp::Color kBackground = gp::Color::hex(0xF4EFE6);
inline const gp::Color kInk = gp::Color::hex(0x23303F);
inline const gp::Color kAccent = gp::Color::hex(0x2F7DD1);
inline const gp::Color kGreen = gp::Color::hex(0x3BA55C);
inline const gp::Color kOrange = gp::Color::hex(0xE8833A);
inline const gp::Color kRed = gp::Color::hex(0xD64545);
inline const gp::Color kGrey = gp::Color::hex(0x7D8794);
inline const gp::Color kWhite = gp::Color::white();
/// The dimmed backdrop behind dialogs and end panels.
inline const gp::Color kDim = gp::Color{0, 0, 0, 0.55f};

/// Where an element sits in its parent's rectangle.
struct Place {
    gp::vec2 anchor{0.5f, 0.5f};
    gp::vec2 pivot{0.5f, 0.5f};
    gp::vec2 size{100, 100};
    gp::vec2 pos{0, 0};
    bool stretch = false;  // fill the parent instead (anchor, pivot, size and pos unused)
};
/// Centred on the anchor point (the parent's centre by default), moved by pos.
Place at(gp::vec2 pos, gp::vec2 size, gp::vec2 anchor = {0.5f, 0.5f});
/// Hanging from the parent's top edge, its top `fromTop` pixels below it.
Place top(gp::vec2 size, float fromTop, float x = 0);
/// Standing on the parent's bottom edge, its bottom `fromBottom` pixels above it.
Place bottom(gp::vec2 size, float fromBottom, float x = 0);
/// Filling the parent.
Place fill();

/// One white rounded rectangle per size, shared by every scene of the run; large ones are drawn
/// at half resolution (the image stretches them). Tint it with the image's colour.
std::shared_ptr<gp::Sprite> roundedSprite(int w, int h, float radius);

/// "3 levels done": `n` and the word for one or for many after it; empty when `n` is 0 or less
/// (a main menu tile shows no progress line before the first one).
std::string countText(int n, const std::string& one, const std::string& many);

// ---- elements ----------------------------------------------------------------------------

/// An object with a UiRect placed by `place`.
gp::GameObject* element(const std::string& name, gp::Transform* parent, const Place& place);

struct LabelDef {
    std::string name = "Label";
    Place place{.stretch = true};
    std::string text{};
    int fontSize = 48;
    gp::Color color = kInk;
    bool bold = false;
    bool wrap = true;
    gp::TextAnchor alignment = gp::TextAnchor::MiddleCenter;
};
/// A text element.
gp::Text* label(gp::Transform* parent, const LabelDef& def);
/// Adds the text of `def` to an existing element (its name and place are not used).
gp::Text* addText(gp::GameObject* o, const LabelDef& def);

struct HeadingDef {
    std::string title{};
    std::string subtitle{};  // empty: no subtitle
    Place titlePlace{.stretch = true};
    Place subtitlePlace{.stretch = true};
    int titleSize = 48;
    int subtitleSize = 48;
    gp::Color titleColor = kInk;
    gp::Color subtitleColor = kInk;
};
struct Heading {
    gp::Text* title = nullptr;
    gp::Text* subtitle = nullptr;
};
/// A screen's heading: a bold title ("Title") and the plain line under it ("Subtitle").
Heading heading(gp::Transform* parent, const HeadingDef& def);

struct PanelDef {
    std::string name = "Panel";
    Place place{.stretch = true};
    gp::Color color = kWhite;
    float radius = 0;           // 0: a flat rectangle, no sprite
    gp::vec2 spriteSize{0, 0};  // the rounded sprite's size; 0 takes the place's size
    bool blockTaps = false;     // a button that swallows taps meant for what lies below
};
/// A coloured (rounded) rectangle.
gp::Image* panel(gp::Transform* parent, const PanelDef& def);
/// Adds a rounded image of `size` to an existing element (radius 0: a flat rectangle).
gp::Image* addPanel(gp::GameObject* o, gp::vec2 size, float radius, gp::Color color);

struct ButtonDef {
    std::string name = "Button";
    Place place{.size = {600, 150}};
    std::string caption{};
    gp::Color color = kAccent;
    gp::Color textColor = kWhite;
    int fontSize = 0;           // 0: fits the height (0.42 of it, at most 64)
    float radius = -1;          // below 0: fits the height (0.35 of it, at most 40)
    gp::vec2 spriteSize{0, 0};  // the rounded sprite's size; 0 takes the place's size
    /// Optional: the click handler and the label the inspector shows for it.
    std::function<void()> onClick{};
    std::string binding{};
};
/// A rounded button with its caption on child 0 ("Text").
gp::Button* button(gp::Transform* parent, const ButtonDef& def);

struct GridDef {
    std::string name = "Grid";
    Place place{.size = {900, 900}};
    gp::vec2 cellSize{200, 200};
    gp::vec2 spacing{20, 20};
    gp::Padding padding{};
    int columns = 3;  // 0: as many as fit
};
/// A grid that lays its children out in equal cells, row by row from the top left.
gp::GridLayoutGroup* grid(gp::Transform* parent, const GridDef& def);

struct CardDef {
    std::string name = "Card";
    gp::vec2 size{900, 760};
    gp::vec2 pos{0, 0};
    gp::Color color = kWhite;
    float radius = 48;
    gp::vec2 spriteSize{0, 0};  // the rounded sprite's size; 0 takes `size`
    gp::Color dim = kDim;       // the full-screen backdrop (clear for none)
    bool blockTaps = true;      // the backdrop swallows taps meant for the scene below
    bool hidden = true;
    /// Above 0: the backdrop gets a canvas of its own at this order, so it covers every element
    /// of the scene's canvas, also those made after it.
    int sortingOrder = 0;
};
/// A full-screen dimmed backdrop with a card in the middle.
struct Card {
    gp::GameObject* root = nullptr;  // the backdrop, child of the parent
    gp::Transform* card = nullptr;   // the card, child 0 of the backdrop
};
Card card(gp::Transform* parent, const CardDef& def);

// ---- screens -----------------------------------------------------------------------------

struct CameraDef {
    gp::Color background = kBackground;
    bool orthographic = true;
    float orthographicSize = 5;
    float fieldOfView = 60;
    gp::vec3 position{0, 0, -10};
    bool lookAtTarget = false;  // turn towards `target`
    gp::vec3 target{0, 0, 0};
};
/// The main camera (tagged "MainCamera").
gp::GameObject* camera(const CameraDef& def = {});

struct CanvasDef {
    std::string name = "Canvas";
    int sortingOrder = 0;
    bool background = false;  // a full-screen image in `backgroundColor` as child 0
    gp::Color backgroundColor = kBackground;
};
/// A screen canvas over the whole screen.
gp::Transform* canvas(const CanvasDef& def = {});

struct ScreenDef {
    gp::Color background = kBackground;
    bool backgroundImage = true;  // paint the canvas too, not only the camera's clear colour
};
/// Camera, screen canvas and background: the start of an interface scene. Returns the canvas.
gp::Transform* screen(const ScreenDef& def = {});

// ---- shell panels --------------------------------------------------------------------------

/// The stepped loading bar panel (loadingPanl), inactive, full screen.
gp::GameObject* loadingBarPanel(const std::string& name, gp::Transform* parent);
/// The decorative filling bar panel (loadingPanla1), inactive, full screen.
gp::GameObject* fillingPanel(const std::string& name, gp::Transform* parent);
/// The back-key confirm dialog (rusure) with its three children, for any scene.
gp::GameObject* confirmDialog(gp::Transform* canvas);

struct WinButton {
    std::string name{};
    std::string caption{};
    gp::Color color = kAccent;
    std::function<void()> onClick{};
    std::string binding{};
};
struct WinPanelDef {
    std::string name = "WinPanel";
    std::string title = "Well done!";
    gp::Color titleColor = kGreen;
    CardDef card{.sortingOrder = 30};
    /// Stacked under the title, top down.
    std::vector<WinButton> buttons{};
};
/// A hidden end-of-level panel: the dimmed card with a title and a column of buttons.
Card winPanel(gp::Transform* parent, const WinPanelDef& def);
/// The shell's win panel (winPanlh1): main menu or on to the next scene, with the loading bar on
/// its last child.
gp::GameObject* shellWinPanel(gp::Transform* parent);

}  // namespace content::kit
