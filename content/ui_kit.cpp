// The interface kit: elements, panels, buttons, grids, cards, screens and the shell's panels.
#include "content/ui_kit.h"

#include <algorithm>
#include <map>
#include <tuple>

#include "platform/core/camera.h"
#include "platform/media/focus.h"
#include "shell/dialogs.h"
#include "shell/loading.h"
#include "shell/navigation.h"
#include "shell/pack_switch.h"
#include "shell/sounds.h"

namespace content::kit {

using gp::vec2;

// Turns small definition structs into interface objects. A Place says where something goes,
// element makes the object with its rectangle, and label, panel, button and card add the visible
// parts to it. Screens, dialogs and loading panels are put together from those pieces, with
// pointers returned so that callers can add children or listeners. The shell's dialogs and loading
// bars have a fixed child order, so new children belong after the existing ones. Rounded sprites
// are shared through one cache.
Place at(vec2 pos, vec2 size, vec2 anchor) {
    return Place{.anchor = anchor, .size = size, .pos = pos};
}

// Anchor and pivot both lie on the top edge, so fromTop is the gap above the element. As y points
// up, it is negated: a height of 120 with fromTop = 40 covers 40 to 160 pixels below the parent's
// top.
Place top(vec2 size, float fromTop, float x) {
    return Place{.anchor = {0.5f, 1}, .pivot = {0.5f, 1}, .size = size, .pos = {x, -fromTop}};
}

// The pivot is on the bottom edge, so a height of 110 with fromBottom = 90 covers 90 to 200 pixels
// above the parent's lower edge.
Place bottom(vec2 size, float fromBottom, float x) {
    return Place{.anchor = {0.5f, 0}, .pivot = {0.5f, 0}, .size = size, .pos = {x, fromBottom}};
}

Place fill() {
    return Place{.stretch = true};
}

// Zero and negative counts give an empty text. The endings are appended directly to the number, so
// each has to bring its own leading space.
std::string countText(int n, const std::string& one, const std::string& many) {
    return n > 0 ? std::to_string(n) + (n == 1 ? one : many) : "";
}

// Sprites are cached by size and by radius in quarter pixels, so radii 36 and 36.1 both give 144
// and share one sprite. The entries stay for the rest of the run. The static map has no lock, so
// calls must not overlap between threads.
std::shared_ptr<gp::Sprite> roundedSprite(int w, int h, float radius) {
    static std::map<std::tuple<int, int, int>, std::shared_ptr<gp::Sprite>> cache;
    w = std::max(w, 1);
    h = std::max(h, 1);
    // A new key inserts a null pointer. As s refers to the entry itself, the assignment below
    // fills the cache.
    auto& s = cache[{w, h, static_cast<int>(radius * 4)}];
    if (!s) {
        // Above 512 pixels the sprite is made at half size, with its radius halved too, to save
        // memory: 900 x 1000 becomes 450 x 500. The corners keep their look once the image is
        // stretched to its rectangle.
        int k = std::max(w, h) > 512 ? 2 : 1;
        s = gp::Sprite::roundedRect(std::max(w / k, 1), std::max(h / k, 1), radius / k);
    }
    return s;
}

gp::GameObject* element(const std::string& name, gp::Transform* parent, const Place& place) {
    gp::GameObject* o = gp::createObject(name, parent);
    auto* r = o->addComponent<gp::UiRect>();
    // A stretched element follows its parent, so the place's anchor, pivot, size and position are
    // ignored.
    if (place.stretch) {
        r->stretch();
        return o;
    }
    // With both anchors on one point, sizeDelta is the element's own size and does not depend on
    // the parent's.
    r->anchorMin = r->anchorMax = place.anchor;
    r->pivot = place.pivot;
    r->sizeDelta = place.size;
    r->setAnchoredPosition(place.pos);
    return o;
}

// Adds text to an object that already exists, so the name and place in def are not used here;
// label is the variant that makes the object as well.
gp::Text* addText(gp::GameObject* o, const LabelDef& def) {
    auto* t = o->addComponent<gp::Text>();
    t->text = def.text;
    t->fontSize = def.fontSize;
    t->color = def.color;
    t->bold = def.bold;
    t->wrap = def.wrap;
    t->alignment = def.alignment;
    return t;
}

gp::Text* label(gp::Transform* parent, const LabelDef& def) {
    return addText(element(def.name, parent, def.place), def);
}

Heading heading(gp::Transform* parent, const HeadingDef& def) {
    Heading h;
    h.title = label(parent, {.name = "Title",
                             .place = def.titlePlace,
                             .text = def.title,
                             .fontSize = def.titleSize,
                             .color = def.titleColor,
                             .bold = true});
    // Without a subtitle no object is made and h.subtitle keeps its default value.
    if (!def.subtitle.empty())
        h.subtitle = label(parent, {.name = "Subtitle",
                                    .place = def.subtitlePlace,
                                    .text = def.subtitle,
                                    .fontSize = def.subtitleSize,
                                    .color = def.subtitleColor});
    return h;
}

gp::Image* addPanel(gp::GameObject* o, vec2 size, float radius, gp::Color color) {
    auto* img = o->addComponent<gp::Image>();
    // With a radius of 0 the image gets no sprite. The size here sets just the sprite's shape,
    // while the object's rectangle is set by element.
    if (radius > 0)
        img->sprite = roundedSprite(static_cast<int>(size.x), static_cast<int>(size.y), radius);
    img->color = color;
    return img;
}

gp::Image* panel(gp::Transform* parent, const PanelDef& def) {
    gp::GameObject* o = element(def.name, parent, def.place);
    // A stretched place does not carry its real size, so spriteSize lets the caller state one for
    // the rounded corners. Its width alone decides whether it is used.
    vec2 size = def.spriteSize.x > 0 ? def.spriteSize : def.place.size;
    gp::Image* img = addPanel(o, size, def.radius, def.color);
    // A button without a listener catches the taps, so they do not reach what lies behind the
    // panel.
    if (def.blockTaps) o->addComponent<gp::Button>();
    return img;
}

gp::Button* button(gp::Transform* parent, const ButtonDef& def) {
    gp::GameObject* o = element(def.name, parent, def.place);
    vec2 size = def.place.size;
    // A negative radius asks for an automatic one, 35 % of the height but at most 40: a height of
    // 100 gives 35, and 120 gives 40. A radius of 0 is respected and makes square corners.
    float radius = def.radius >= 0 ? def.radius : std::min(size.y * 0.35f, 40.f);
    addPanel(o, def.spriteSize.x > 0 ? def.spriteSize : size, radius, def.color);
    auto* b = o->addComponent<gp::Button>();
    b->feedback = [] { shell::sounds::play(shell::sounds::click()); };
    // Without onClick the button still clicks audibly, and the caller can add a listener or a
    // component to it later.
    if (def.onClick) b->onClick.addListener(def.onClick, def.binding);
    // A font size of 0 or less is worked out from the height: 120 gives 50, and from 153 pixels
    // upwards it stays at 64.
    int fontSize =
        def.fontSize > 0 ? def.fontSize : static_cast<int>(std::min(size.y * 0.42f, 64.f));
    label(&o->transform(), {.name = "Text",
                            .text = def.caption,
                            .fontSize = fontSize,
                            .color = def.textColor,
                            .bold = true,
                            .wrap = false});
    return b;
}

gp::GridLayoutGroup* grid(gp::Transform* parent, const GridDef& def) {
    gp::GameObject* o = element(def.name, parent, def.place);
    auto* g = o->addComponent<gp::GridLayoutGroup>();
    g->cellSize = def.cellSize;
    g->spacing = def.spacing;
    g->padding = def.padding;
    // Without a column count the layout group keeps its own default constraint.
    if (def.columns > 0) {
        g->constraint = gp::GridLayoutGroup::Constraint::FixedColumnCount;
        g->constraintCount = def.columns;
    }
    return g;
}

// The root is a full-screen dimming layer and the card is its child. Callers show or hide the
// root, which takes the card along, and put their content into c.card.
Card card(gp::Transform* parent, const CardDef& def) {
    Card c;
    c.root = element(def.name, parent, fill());
    c.root->addComponent<gp::Image>()->color = def.dim;
    if (def.blockTaps) c.root->addComponent<gp::Button>();
    // An order of 0 or less leaves the card on its parent's canvas, drawn in sibling order. A
    // positive one gives it a canvas of its own, sorted by that number.
    if (def.sortingOrder > 0) c.root->addComponent<gp::Canvas>()->sortingOrder = def.sortingOrder;
    gp::GameObject* inner = element("Card", &c.root->transform(), at(def.pos, def.size));
    addPanel(inner, def.spriteSize.x > 0 ? def.spriteSize : def.size, def.radius, def.color);
    c.card = &inner->transform();
    if (def.hidden) c.root->setActive(false);
    return c;
}

gp::GameObject* camera(const CameraDef& def) {
    gp::GameObject* o = gp::createObject("Main Camera");
    o->tag = "MainCamera";
    auto* cam = o->addComponent<gp::Camera>();
    cam->orthographic = def.orthographic;
    cam->orthographicSize = def.orthographicSize;
    cam->fieldOfView = def.fieldOfView;
    cam->backgroundColor = def.background;
    o->transform().setPosition(def.position);
    // The position is set first, because the direction to the target is worked out from it.
    if (def.lookAtTarget) o->transform().lookAt(def.target);
    return o;
}

gp::Transform* canvas(const CanvasDef& def) {
    gp::GameObject* o = gp::createObject(def.name);
    o->addComponent<gp::Canvas>()->sortingOrder = def.sortingOrder;
    o->addComponent<gp::UiRect>()->stretch();
    // The background is made before the caller can add anything, so as the first child it lies
    // behind the rest.
    if (def.background)
        element("Background", &o->transform(), fill())->addComponent<gp::Image>()->color =
            def.backgroundColor;
    return &o->transform();
}

gp::Transform* screen(const ScreenDef& def) {
    // The camera and the optional background image get the same colour, so leaving out the image
    // keeps the screen's colour.
    camera({.background = def.background});
    return canvas({.background = def.backgroundImage, .backgroundColor = def.background});
}

namespace {

// The wide buttons stacked on dialog cards.
gp::Button* cardButton(gp::Transform* card, const std::string& name, float y,
                       const std::string& caption, gp::Color color,
                       std::function<void()> onClick = {}, const std::string& binding = "") {
    // y is the distance of the button's centre from the card's centre. The buttons are 150 high,
    // so rows need a larger step than that to stay apart.
    return button(card, {.name = name,
                         .place = at({0, y}, {700, 150}),
                         .caption = caption,
                         .color = color,
                         .fontSize = 64,
                         .radius = 36,
                         .onClick = std::move(onClick),
                         .binding = binding});
}

}  // namespace

// The panel is returned inactive and has to be activated to show. Inside the bar the children are
// Percent, Track, FrameA and FrameB, in that order.
gp::GameObject* loadingBarPanel(const std::string& name, gp::Transform* parent) {
    gp::GameObject* p = element(name, parent, fill());
    p->addComponent<gp::Image>()->color = gp::Color{0.1f, 0.13f, 0.18f, 0.94f};
    p->addComponent<shell::loadingPanl>();
    gp::Transform* t = &p->transform();
    // Child 0: the caption; child 1: the bar with its percentage and two animation frames.
    label(t, {.name = "Caption",
              .place = at({0, 230}, {900, 120}),
              .text = "Loading",
              .fontSize = 72,
              .color = kWhite,
              .bold = true});
    gp::GameObject* bar = element("Bar", t, at({0, 0}, {800, 90}));
    auto* fillImg = bar->addComponent<gp::Image>();
    fillImg->color = kGreen;
    // The bar shows progress through its fill amount, which starts at 0, and not by changing its
    // width.
    fillImg->fillMethod = gp::FillMethod::Horizontal;
    fillImg->setFillAmount(0);
    gp::Transform* b = &bar->transform();
    label(b, {.name = "Percent",
              .place = at({0, -120}, {800, 90}),
              .text = "0 %",
              .fontSize = 56,
              .color = kWhite,
              .bold = true});
    panel(b,
          {.name = "Track", .place = at({0, -56}, {800, 8}), .color = gp::Color{1, 1, 1, 0.35f}});
    // Two dots that take turns, so the bar looks alive between steps.
    element("FrameA", b, at({-40, 100}, {40, 40}))->addComponent<gp::Image>()->sprite =
        gp::Sprite::circle(40, kWhite);
    gp::GameObject* frameB = element("FrameB", b, at({40, 100}, {40, 40}));
    frameB->addComponent<gp::Image>()->sprite = gp::Sprite::circle(40, kWhite);
    // FrameB starts off while FrameA is on, so one dot shows at first.
    frameB->setActive(false);
    p->setActive(false);
    return p;
}

// A simpler relative of loadingBarPanel: the bar has no percentage, track or dots, and another
// component is attached to the panel. It is also returned inactive.
gp::GameObject* fillingPanel(const std::string& name, gp::Transform* parent) {
    gp::GameObject* p = element(name, parent, fill());
    p->addComponent<gp::Image>()->color = gp::Color{0.1f, 0.13f, 0.18f, 0.94f};
    label(&p->transform(), {.name = "Caption",
                            .place = at({0, 140}, {900, 120}),
                            .text = "Please wait",
                            .fontSize = 72,
                            .color = kWhite,
                            .bold = true});
    gp::GameObject* bar = element("Bar", &p->transform(), at({0, 0}, {800, 70}));
    auto* fillImg = bar->addComponent<gp::Image>();
    fillImg->color = kAccent;
    fillImg->fillMethod = gp::FillMethod::Horizontal;
    fillImg->setFillAmount(0);
    p->addComponent<shell::loadingPanla1>();
    p->setActive(false);
    return p;
}

gp::GameObject* confirmDialog(gp::Transform* canvas) {
    gp::GameObject* root = element("Confirm", canvas, fill());
    // The component sits on the root, which stays active, and not on the dialog, which is hidden
    // at the end. The back button can therefore open the dialog while it is hidden.
    auto* ctl = root->addComponent<shell::rusure>();

    // Child 0: the dialog, on its own canvas above the scene's: the back button (a later
    // sibling) would otherwise be drawn bright on top of the dimmed screen.
    Card dialog =
        card(&root->transform(), {.name = "Dialog", .size = {900, 1000}, .hidden = false});
    dialog.root->addComponent<gp::Canvas>()->sortingOrder = 50;
    gp::Transform* c = dialog.card;
    label(c, {.name = "Question",
              .place = top({820, 220}, 40),
              .text = "Leave this screen?",
              .fontSize = 72,
              .color = kInk,
              .bold = true});
    // In a pack of its own the main menu is the default pack's: the button switches back there.
    gp::Engine& engine = gp::Engine::current();
    // Both branches make a button with the same name, place and look. What differs is whether the
    // press goes to this dialog's component or to the pack switch.
    if (engine.packName() == engine.defaultPackName())
        cardButton(c, "MainMenu", 150, "Main menu", kAccent,
                   shell::bindClick(ctl, &shell::rusure::mainmenu), "rusure.mainmenu");
    else
        cardButton(c, "MainMenu", 150, "Main menu", kAccent, shell::PackSwitch::toMainMenu,
                   "PackSwitch.toMainMenu");
    // The three buttons are 180 pixels apart, at 150, -30 and -210, which leaves 30 between them.
    cardButton(c, "QuitGame", -30, "Quit game", kRed)->gameObject()->addComponent<shell::exit30>();
    // The keys' focus starts on staying: the safe answer to a back key pressed by mistake.
    cardButton(c, "Stay", -210, "Stay", kGrey, shell::bindClick(ctl, &shell::rusure::hideRuSure),
               "rusure.hideRuSure")
        ->gameObject()
        ->addComponent<gp::FocusStart>();
    label(c, {.name = "Hint",
              .place = bottom({820, 80}, 30),
              .text = "Esc closes this dialog",
              .fontSize = 40,
              .color = kGrey});
    // Just the dialog is hidden. Hiding the root would take the back button away with it.
    dialog.root->setActive(false);

    // Child 1: the back button in the corner, hidden once the main menu is on its way.
    button(&root->transform(), {.name = "Back",
                                .place = {.anchor = {0, 0}, .size = {240, 110}, .pos = {150, 80}},
                                .caption = "< Back",
                                .color = kInk,
                                .fontSize = 48,
                                .radius = 36,
                                .onClick = shell::bindClick(ctl, &shell::rusure::showrusure),
                                .binding = "rusure.showrusure"});

    // Child 2: the loading bar towards the main menu.
    loadingBarPanel("LoadingPanel", &root->transform());
    return root;
}

Card winPanel(gp::Transform* parent, const WinPanelDef& def) {
    // The card definition is copied so that the panel's own name can replace the one in it, while
    // size, order and the rest stay as the caller gave them.
    CardDef cd = def.card;
    cd.name = def.name;
    Card c = card(parent, cd);
    c.root->addComponent<shell::sounds::jingle>();
    label(c.card, {.name = "Title",
                   .place = top({cd.size.x - 80, 200}, 50),
                   .text = def.title,
                   .fontSize = 90,
                   .color = def.titleColor,
                   .bold = true});
    // The first button is centred on the card and each further one sits 200 lower. A second ends
    // at -275 and a third at -475, so a card with three needs more than 950 pixels of height or
    // buttons moved up by the caller.
    float y = 0;
    for (const WinButton& b : def.buttons) {
        cardButton(c.card, b.name, y, b.caption, b.color, b.onClick, b.binding);
        y -= 200;
    }
    return c;
}

gp::GameObject* shellWinPanel(gp::Transform* parent) {
    // The root must exist before its buttons bind to its component.
    Card c = winPanel(parent, {.name = "WinPanel"});
    auto* wp = c.root->addComponent<shell::winPanlh1>();
    cardButton(c.card, "MainMenu", 0, "Main menu", kAccent,
               shell::bindClick(wp, &shell::winPanlh1::loadMainMenu), "winPanlh1.loadMainMenu");
    cardButton(c.card, "Next", -200, "Next", kGreen,
               shell::bindClick(wp, &shell::winPanlh1::loadNextScene), "winPanlh1.loadNextScene");
    // It hangs on the root and not on the card, so when shown it covers the whole panel and not
    // just the card's area.
    loadingBarPanel("LoadingPanel", &c.root->transform());  // the last child
    return c.root;
}

}  // namespace content::kit
