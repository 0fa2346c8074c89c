// Shell scenes: terms and intro gate, the main menu, and the menus that wait for their games.
#include "content/shell/scenes.h"

#include <string>

#include "ads/adManager.h"
#include "content/shell/ui_kit.h"
#include "platform/animation.h"
#include "platform/drawing.h"
#include "platform/store.h"
#include "shell/dialogs.h"
#include "shell/loading.h"
#include "shell/navigation.h"
#include "shell/terms.h"
#include "shell/webview/SampleWebView.h"

namespace content {

using namespace shellui;
using gp::vec2;

namespace {

// The pack's logo, drawn in code: four pipe-like rounded tiles around a centre disc.
std::shared_ptr<gp::Sprite> logoSprite() {
    auto tex = std::make_shared<gp::Texture>(520, 520, gp::Color::clear());
    tex->fillRoundedRect(10, 10, 500, 500, 90, kInk);
    const gp::Color tiles[4] = {kAccent, kGreen, kOrange, kRed};
    for (int i = 0; i < 4; ++i) {
        float x = 50 + (i % 2) * 220, y = 50 + (i / 2) * 220;
        tex->fillRoundedRect(x, y, 200, 200, 40, tiles[i]);
    }
    tex->fillCircle(260, 260, 90, gp::Color::white());
    tex->fillCircle(260, 260, 50, kInk);
    return gp::Sprite::fromTexture(tex);
}

gp::GameObject* checkbox(gp::Transform* parent, vec2 pos, gp::Toggle** out) {
    gp::GameObject* row =
        element("TermsToggle", parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {860, 130}, pos);
    panel(row, {860, 130}, 30, gp::Color::white());  // the whole row is the tap target
    auto* toggle = row->addComponent<gp::Toggle>();
    gp::GameObject* box =
        element("Box", &row->transform(), {0, 0.5f}, {0, 0.5f}, {110, 110}, {0, 0});
    panel(box, {110, 110}, 20, kInk);
    gp::GameObject* inner =
        element("Inner", &box->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {86, 86}, {0, 0});
    panel(inner, {86, 86}, 14, gp::Color::white());
    gp::GameObject* check =
        element("Check", &box->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {64, 64}, {0, 0});
    panel(check, {64, 64}, 12, kGreen);
    toggle->graphic = check;
    gp::GameObject* text =
        element("Label", &row->transform(), {0, 0.5f}, {0, 0.5f}, {730, 130}, {140, 0});
    auto* t = label(text, "I have read and accept the terms", 46, kInk, true);
    t->alignment = gp::TextAnchor::MiddleLeft;
    *out = toggle;
    return row;
}

// The terms panel in front of the start scene, until the box is ticked and play is pressed.
gp::GameObject* termsPanel(gp::Transform* canvas) {
    gp::GameObject* p = stretched("TermsPanel", canvas);
    p->addComponent<gp::Image>()->color = kBackground;
    p->addComponent<gp::Button>();  // keeps taps off the gate behind it
    label(element("Title", &p->transform(), {0.5f, 1}, {0.5f, 1}, {1000, 200}, {0, -260}),
          "Welcome to gamepack", 88, kInk, true);
    label(element("Body", &p->transform(), {0.5f, 1}, {0.5f, 1}, {940, 420}, {0, -470}),
          "Before you play, please read our terms of use. They explain the ads in this game "
          "and how we treat your data.",
          46, kInk);
    gp::GameObject* termsBtn = button("TermsButton", &p->transform(), {0.5f, 0.5f}, {700, 150},
                                      {0, 100}, "Read the terms", kAccent)
                                   ->gameObject();
    termsBtn->addComponent<shell::terms>();
    gp::Toggle* toggle = nullptr;
    checkbox(&p->transform(), {0, -90}, &toggle);
    gp::GameObject* warn =
        element("Warning", &p->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {900, 120}, {0, -220});
    auto* warning = label(warn, "Please tick the box to accept the terms first.", 46, kRed, true);
    warn->setActive(false);
    gp::GameObject* playBtn = button("PlayButton", &p->transform(), {0.5f, 0.5f}, {700, 190},
                                     {0, -420}, "PLAY", kGreen, 84)
                                  ->gameObject();
    auto* play = playBtn->addComponent<shell::playf30>();
    play->termspanel = p;
    play->umstagri = warning;
    play->termstogl = toggle;
    return p;
}

// The intro gate: logo grows in, then the menu buttons; the policy page once a banner loaded.
gp::GameObject* introGate(gp::Transform* canvas) {
    gp::GameObject* gate = stretched("Gate", canvas);
    auto* r = gate->addComponent<shell::redirect>();

    // Child 0: the policy view, shown by the gate after the first banner.
    gp::GameObject* policy = stretched("PolicyView", &gate->transform());
    auto* view = policy->addComponent<shell::SampleWebView>();
    gp::GameObject* statusObj =
        element("Status", &policy->transform(), {0.5f, 0}, {0.5f, 0}, {1000, 60}, {0, 225});
    auto* status = label(statusObj, "", 30, kGrey);
    auto pulse = gp::AnimationClip::make("Pulse");
    pulse->scale({{0, gp::vec3(1)}, {0.1f, gp::vec3(1.12f)}, {0.2f, gp::vec3(1)}});
    statusObj->addComponent<gp::Animator>()->addTrigger("Pulse", pulse);
    view->status = status;
    policy->setActive(false);

    gp::GameObject* logo =
        element("Logo", &gate->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {520, 520}, {0, 220});
    logo->addComponent<gp::Image>()->sprite = logoSprite();
    logo->transform().setLocalScale(gp::vec3(0));
    gp::GameObject* name =
        element("Name", &logo->transform(), {0.5f, 0}, {0.5f, 1}, {900, 160}, {0, -40});
    label(name, "gamepack", 110, kInk, true);
    r->g = logo;

    gp::GameObject* buttons =
        element("MenuButtons", &gate->transform(), {0.5f, 0}, {0.5f, 0}, {1080, 200}, {0, 12});
    auto* pipes = button("Pipes", &buttons->transform(), {0.5f, 0.5f}, {320, 160}, {-360, 0},
                         "Pipes", kAccent, 56);
    gp::Ref<shell::redirect> ref = r;
    pipes->onClick.addListener(
        [ref] {
            if (ref) ref->gomenu();
        },
        "redirect.gomenu");
    auto* all = button("AllGames", &buttons->transform(), {0.5f, 0.5f}, {320, 160}, {0, 0},
                       "All games", kGreen, 50);
    auto* levels = button("Levels", &buttons->transform(), {0.5f, 0.5f}, {320, 160}, {360, 0},
                          "Levels", kOrange, 56);
    levels->onClick.addListener(
        [ref] {
            if (ref) ref->gomenul();
        },
        "redirect.gomenul");
    buttons->setActive(false);
    r->button = buttons;

    // The way to the main menu goes through the decorative filling panel.
    gp::GameObject* wait = fillingPanel("PleaseWait", canvas);
    auto* go = all->gameObject()->addComponent<shell::loadSinWithNameAndLoadingPanl>();
    go->sceneName = "mainmenu";
    go->ifLoadingPanl = wait;
    return gate;
}

// The policy page is a native view over the whole game, so the gate (which shows it) waits
// until the terms panel is gone; otherwise the page would cover the checkbox.
class gateAfterTerms : public gp::Component {
public:
    gp::Ref<gp::GameObject> gate;
    gp::Ref<gp::GameObject> termsPanel;
    void update() override {
        if (gate && !gate->activeSelf() && !(termsPanel && termsPanel->activeInHierarchy()))
            gate->setActive(true);
    }
    GP_COMPONENT(gateAfterTerms, gate, termsPanel)
};

struct MenuEntry {
    const char* caption;
    const char* scene;
    gp::Color color;
};

}  // namespace

void buildStartScene() {
    gp::Transform* canvas = screen();
    gp::GameObject* ads = gp::createObject("adManager");
    ads->addComponent<gp::adManager>();
    gp::GameObject* gate = introGate(canvas);
    gp::GameObject* panel = termsPanel(canvas);
    // On later runs the terms are already accepted: the gate runs from the first frame.
    gate->setActive(gp::Prefs::getInt("terms") == 1);
    auto* opener = gp::createObject("GateAfterTerms", canvas)->addComponent<gateAfterTerms>();
    opener->gate = gate;
    opener->termsPanel = panel;
}

void buildMainMenu() {
    gp::Transform* canvas = screen();
    gp::GameObject* nav = gp::createObject("Navigation", canvas);
    auto* chng = nav->addComponent<shell::ChngSin>();
    gp::Ref<shell::ChngSin> ref = chng;
    gp::GameObject* names = gp::createObject("Names", canvas);
    auto* byName = names->addComponent<shell::loadSinName>();
    gp::Ref<shell::loadSinName> nameRef = byName;

    label(element("Title", canvas, {0.5f, 1}, {0.5f, 1}, {1000, 180}, {0, -190}), "gamepack", 110,
          kInk, true);
    label(element("Subtitle", canvas, {0.5f, 1}, {0.5f, 1}, {1000, 90}, {0, -360}), "Pick a game",
          56, kGrey);

    const MenuEntry games[] = {
        {"Pipes", "pmenu", kAccent},     {"2048", "2048", kOrange},
        {"Barrels", "barrelmenu", kRed}, {"Level menus", "lmenu", kGreen},
        {"Pictures", "tmenu", kGrey},    {"More menus", "menu", kInk},
    };
    float y = 430;
    for (const auto& g : games) {
        auto* b = button(std::string("Go ") + g.scene, canvas, {0.5f, 0.5f}, {820, 160}, {0, y},
                         g.caption, g.color, 68);
        std::string scene = g.scene;
        b->onClick.addListener(
            [ref, scene] {
                if (ref) ref->ChangeScene(scene);
            },
            "ChngSin.ChangeScene(" + scene + ")");
        y -= 170;
    }
    auto* words =
        button("Go words", canvas, {0.5f, 0.5f}, {820, 160}, {0, y}, "Words", kAccent, 68);
    words->onClick.addListener(
        [nameRef] {
            if (nameRef) nameRef->loadwithFileName("words1");
        },
        "loadSinName.loadwithFileName(words1)");

    auto* start = button("StartScreen", canvas, {0, 0}, {300, 110}, {500, 80}, "Start", kGrey, 48);
    start->gameObject()->addComponent<shell::exitf30>();
    auto* quit = button("Quit", canvas, {1, 0}, {240, 110}, {-150, 80}, "Quit", kRed, 48);
    quit->gameObject()->addComponent<shell::exit30>();
    auto* more =
        button("MoreGames", canvas, {0.5f, 0}, {340, 110}, {0, 215}, "More games", kGreen, 44);
    more->gameObject()->addComponent<shell::mgames>()->url = "https://gamepack.example.com/games";

    confirmDialog(canvas);
}

void buildPlaceholder(const char* sceneName) {
    std::string scene = sceneName;
    gp::Transform* canvas = screen();
    gp::GameObject* nav = gp::createObject("Navigation", canvas);
    auto* load = nav->addComponent<shell::loadScene>();
    gp::Ref<shell::loadScene> ref = load;
    nav->addComponent<gp::adHandler>();

    label(element("Title", canvas, {0.5f, 1}, {0.5f, 1}, {1000, 180}, {0, -200}),
          "\"" + scene + "\"", 100, kInk, true);
    label(element("Note", canvas, {0.5f, 1}, {0.5f, 1}, {900, 260}, {0, -420}),
          "This menu is waiting for its games. They arrive in a later update.", 54, kGrey);

    auto* home =
        button("Home", canvas, {0.5f, 0.5f}, {820, 160}, {0, 200}, "Main menu", kAccent, 68);
    home->onClick.addListener(
        [ref] {
            if (ref) ref->loadSceneWithName("mainmenu");
        },
        "loadScene.loadSceneWithName(mainmenu)");

    // The chain of menus: menu -> submenu -> subsubmenu, and back the same way.
    const char* deeper = scene == "menu" ? "submenu" : scene == "submenu" ? "subsubmenu" : nullptr;
    if (deeper) {
        std::string next = deeper;
        auto* d =
            button("Deeper", canvas, {0.5f, 0.5f}, {820, 160}, {0, 10}, "Open " + next, kGreen, 64);
        d->onClick.addListener(
            [ref, next] {
                if (ref) ref->loadSceneWithName(next);
            },
            "loadScene.loadSceneWithName(" + next + ")");
    }
    if (scene == "submenu" || scene == "subsubmenu") {
        // Shown on a tap: its start sends "subsubmenu" to "submenu" and the rest to "menu".
        gp::GameObject* up = gp::createObject("Up", canvas);
        up->addComponent<shell::loadImages>();
        up->setActive(false);
        gp::Ref<gp::GameObject> upRef = up;
        auto* b = button("UpButton", canvas, {0.5f, 0.5f}, {820, 160}, {0, -180}, "Up one menu",
                         kOrange, 64);
        b->onClick.addListener(
            [upRef] {
                if (upRef) upRef->setActive(true);
            },
            "Up.setActive(true)");
    }
    if (scene == "words") {
        // A finished level's panel: back to the main menu or on to the next scene in the list.
        gp::GameObject* win = stretched("WinPanel", canvas);
        win->addComponent<gp::Image>()->color = gp::Color{0, 0, 0, 0.55f};
        win->addComponent<gp::Button>();
        auto* wp = win->addComponent<shell::winPanlh1>();
        gp::Ref<shell::winPanlh1> wref = wp;
        gp::GameObject* card =
            element("Card", &win->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {900, 760}, {0, 0});
        panel(card, {900, 760}, 48, gp::Color::white());
        label(element("Title", &card->transform(), {0.5f, 1}, {0.5f, 1}, {820, 200}, {0, -50}),
              "Well done!", 90, kGreen, true);
        auto* m = button("MainMenu", &card->transform(), {0.5f, 0.5f}, {700, 150}, {0, 0},
                         "Main menu", kAccent);
        m->onClick.addListener(
            [wref] {
                if (wref) wref->loadMainMenu();
            },
            "winPanlh1.loadMainMenu");
        auto* n =
            button("Next", &card->transform(), {0.5f, 0.5f}, {700, 150}, {0, -200}, "Next", kGreen);
        n->onClick.addListener(
            [wref] {
                if (wref) wref->loadNextScene();
            },
            "winPanlh1.loadNextScene");
        loadingBarPanel("LoadingPanel", &win->transform());  // the last child
        win->setActive(false);
        gp::Ref<gp::GameObject> winRef = win;
        auto* f = button("Finish", canvas, {0.5f, 0.5f}, {820, 160}, {0, -180}, "Finish level",
                         kOrange, 64);
        f->onClick.addListener(
            [winRef] {
                if (winRef) winRef->setActive(true);
            },
            "WinPanel.setActive(true)");
    }
    auto* ad = button("Ad", canvas, {0.5f, 0.5f}, {820, 140}, {0, -560}, "Show an ad", kGrey, 52);
    ad->onClick.addListener(
        [ref] {
            if (ref) ref->showInterstesialAd();
        },
        "loadScene.showInterstesialAd");
    confirmDialog(canvas);
}

}  // namespace content
