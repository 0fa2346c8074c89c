// Shell interface pieces: panels, buttons, the loading panels and the back-key dialog.
#include "content/shell/ui_kit.h"

#include "platform/camera.h"
#include "platform/drawing.h"
#include "shell/dialogs.h"
#include "shell/loading.h"

namespace content::shellui {

using gp::vec2;

// Both anchors get the same point, so the size stays fixed whatever the parent's size, and pos is
// the distance from that point to the pivot. The Back button, 240 by 110 with a centred pivot at
// (150, 80) from the corner, starts 30 from the left and 25 from the bottom.
gp::GameObject* element(const std::string& name, gp::Transform* parent, vec2 anchor, vec2 pivot,
                        vec2 size, vec2 pos) {
    gp::GameObject* o = gp::createObject(name, parent);
    auto* r = o->addComponent<gp::UiRect>();
    r->anchorMin = r->anchorMax = anchor;
    r->pivot = pivot;
    r->sizeDelta = size;
    r->setAnchoredPosition(pos);
    return o;
}

gp::GameObject* stretched(const std::string& name, gp::Transform* parent) {
    gp::GameObject* o = gp::createObject(name, parent);
    o->addComponent<gp::UiRect>()->stretch();
    return o;
}

// Adds the text to an object that already exists, so callers decide on the layout first with
// element() or stretched().
gp::Text* label(gp::GameObject* o, const std::string& text, int size, gp::Color color, bool bold) {
    auto* t = o->addComponent<gp::Text>();
    t->text = text;
    t->fontSize = size;
    t->color = color;
    t->bold = bold;
    return t;
}

gp::Image* panel(gp::GameObject* o, vec2 size, float radius, gp::Color color) {
    auto* img = o->addComponent<gp::Image>();
    // Large panels are drawn at half resolution and stretched: same look, smaller textures.
    float k = size.x > 800 || size.y > 800 ? 0.5f : 1.f;
    // A 900 by 1000 card becomes a 450 by 500 sprite. The radius is scaled by the same factor, 48
    // to 24, so the corners look right again once stretched. A side of exactly 800 still counts as
    // small.
    img->sprite = gp::Sprite::roundedRect(static_cast<int>(size.x * k),
                                          static_cast<int>(size.y * k), radius * k);
    img->color = color;
    return img;
}

// The pivot is fixed at the centre, so pos places the middle of the button. The caption is child
// 0, and callers attach the click behaviour to the returned button.
gp::Button* button(const std::string& name, gp::Transform* parent, vec2 anchor, vec2 size, vec2 pos,
                   const std::string& caption, gp::Color color, int fontSize) {
    gp::GameObject* o = element(name, parent, anchor, {0.5f, 0.5f}, size, pos);
    panel(o, size, 36, color);
    auto* b = o->addComponent<gp::Button>();
    label(stretched("Text", &o->transform()), caption, fontSize, gp::Color::white(), true)->wrap =
        false;
    return b;
}

// Returns the canvas transform, the parent for the rest of the scene's interface.
gp::Transform* screen(gp::Color background) {
    gp::GameObject* cam = gp::createObject("Main Camera");
    cam->tag = "MainCamera";
    cam->transform().setPosition({0, 0, -10});
    cam->addComponent<gp::Camera>()->backgroundColor = background;
    gp::GameObject* canvas = gp::createObject("Canvas");
    canvas->addComponent<gp::Canvas>();
    // Has to be the first child of the canvas, since later siblings are drawn over earlier ones.
    gp::GameObject* bg = stretched("Background", &canvas->transform());
    bg->addComponent<gp::Image>()->color = background;
    return &canvas->transform();
}

gp::GameObject* loadingBarPanel(const std::string& name, gp::Transform* parent) {
    gp::GameObject* p = stretched(name, parent);
    p->addComponent<gp::Image>()->color = gp::Color{0.1f, 0.13f, 0.18f, 0.94f};
    p->addComponent<shell::loadingPanl>();
    // Child 0: the caption; child 1: the bar with its percentage and two animation frames.
    label(element("Caption", &p->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {900, 120}, {0, 230}),
          "Loading", 72, gp::Color::white(), true);
    gp::GameObject* bar =
        element("Bar", &p->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {800, 90}, {0, 0});
    auto* fill = bar->addComponent<gp::Image>();
    fill->color = kGreen;
    fill->fillMethod = gp::FillMethod::Horizontal;
    fill->setFillAmount(0);
    // The order of creation sets the indices below the bar: percentage 0, track 1, the two dots 2
    // and 3. Add new parts after them.
    label(element("Percent", &bar->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {800, 90}, {0, -120}),
          "0 %", 56, gp::Color::white(), true);
    gp::GameObject* track =
        element("Track", &bar->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {800, 8}, {0, -56});
    track->addComponent<gp::Image>()->color = gp::Color{1, 1, 1, 0.35f};
    // Two dots that take turns, so the bar looks alive between steps.
    gp::GameObject* a =
        element("FrameA", &bar->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {40, 40}, {-40, 100});
    a->addComponent<gp::Image>()->sprite = gp::Sprite::circle(40, gp::Color::white());
    gp::GameObject* b =
        element("FrameB", &bar->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {40, 40}, {40, 100});
    b->addComponent<gp::Image>()->sprite = gp::Sprite::circle(40, gp::Color::white());
    // Starts hidden so that just one of the two dots is visible at first.
    b->setActive(false);
    p->setActive(false);
    return p;
}

// The plainer relative of loadingBarPanel: a caption and a bar, with no percentage or dots. It is
// returned switched off, so whoever uses it has to activate it.
gp::GameObject* fillingPanel(const std::string& name, gp::Transform* parent) {
    gp::GameObject* p = stretched(name, parent);
    p->addComponent<gp::Image>()->color = gp::Color{0.1f, 0.13f, 0.18f, 0.94f};
    label(element("Caption", &p->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {900, 120}, {0, 140}),
          "Please wait", 72, gp::Color::white(), true);
    gp::GameObject* bar =
        element("Bar", &p->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {800, 70}, {0, 0});
    auto* fill = bar->addComponent<gp::Image>();
    fill->color = kAccent;
    fill->fillMethod = gp::FillMethod::Horizontal;
    fill->setFillAmount(0);
    // Added once the bar is in place as child 1, behind the caption.
    p->addComponent<shell::loadingPanla1>();
    p->setActive(false);
    return p;
}

// The root's child order is a contract: dialog 0, back button 1, loading bar 2. addBackKeyDialogs
// in scene_list.cpp, for one, hides the corner button through child(1), so a new child belongs at
// the end.
gp::GameObject* confirmDialog(gp::Transform* canvas) {
    gp::GameObject* root = stretched("Confirm", canvas);
    // The controller sits on the root, which stays active, and not on the dialog, so hiding the
    // dialog does not switch off the component that has to show it again.
    auto* ctl = root->addComponent<shell::rusure>();
    gp::Ref<shell::rusure> ref = ctl;

    // Child 0: the dialog.
    gp::GameObject* dialog = stretched("Dialog", &root->transform());
    // Its own canvas above the scene's: the back button (a later sibling) would otherwise be
    // drawn bright on top of the dimmed screen.
    dialog->addComponent<gp::Canvas>()->sortingOrder = 50;
    dialog->addComponent<gp::Image>()->color = gp::Color{0, 0, 0, 0.55f};
    dialog->addComponent<gp::Button>();  // swallows taps meant for the scene below
    // The three buttons inside are 150 tall and 180 apart (150, -30, -210), which leaves gaps of
    // 30. The question hangs from the card's top edge and the hint stands on its bottom edge.
    gp::GameObject* card =
        element("Card", &dialog->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {900, 1000}, {0, 0});
    panel(card, {900, 1000}, 48, gp::Color::white());
    label(element("Question", &card->transform(), {0.5f, 1}, {0.5f, 1}, {820, 220}, {0, -40}),
          "Leave this screen?", 72, kInk, true);
    auto* menu = button("MainMenu", &card->transform(), {0.5f, 0.5f}, {700, 150}, {0, 150},
                        "Main menu", kAccent);
    menu->onClick.addListener(
        [ref] {
            if (ref) ref->mainmenu();
        },
        "rusure.mainmenu");
    auto* quit = button("QuitGame", &card->transform(), {0.5f, 0.5f}, {700, 150}, {0, -30},
                        "Quit game", kRed);
    // Quitting is left to a component on the button itself, so unlike its two neighbours it has no
    // listener here and does not go through the controller.
    quit->gameObject()->addComponent<shell::exit30>();
    auto* stay =
        button("Stay", &card->transform(), {0.5f, 0.5f}, {700, 150}, {0, -210}, "Stay", kGrey);
    stay->onClick.addListener(
        [ref] {
            if (ref) ref->hideRuSure();
        },
        "rusure.hideRuSure");
    label(element("Hint", &card->transform(), {0.5f, 0}, {0.5f, 0}, {820, 80}, {0, 30}),
          "Esc closes this dialog", 40, kGrey);
    // Switched off only after its contents are built; the Back button below asks the controller to
    // show it.
    dialog->setActive(false);

    // Child 1: the back button in the corner, hidden once the main menu is on its way.
    auto* back =
        button("Back", &root->transform(), {0, 0}, {240, 110}, {150, 80}, "< Back", kInk, 48);
    back->onClick.addListener(
        [ref] {
            if (ref) ref->showrusure();
        },
        "rusure.showrusure");

    // Child 2: the loading bar towards the main menu.
    loadingBarPanel("LoadingPanel", &root->transform());
    return root;
}

}  // namespace content::shellui
