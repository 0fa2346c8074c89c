// Shell scenes: terms and intro gate, and the picture games' chain of menus.
#include "content/shell/scenes.h"

#include <functional>
#include <string>

#include "ads/ad_manager.h"
#include "content/controls.h"
#include "content/terms_page.h"
#include "content/ui_kit.h"
#include "platform/core/log.h"
#include "platform/core/prefs.h"
#include "platform/core/store.h"
#include "platform/media/animation.h"
#include "platform/media/focus.h"
#include "platform/media/render_data.h"
#include "platform/services/app_services.h"
#include "shell/dialogs.h"
#include "shell/gate_after_terms.h"
#include "shell/loading.h"
#include "shell/navigation.h"
#include "shell/pack_switch.h"
#include "shell/sounds.h"
#include "shell/terms.h"
#include "shell/webview/sample_web_view.h"

namespace content {

using namespace kit;
using gp::vec2;

namespace {

// The pack's logo, drawn in code: four pipe-like rounded tiles around a centre disc. It is
// painted when first drawn: on a first run the gate, and the logo in it, wait behind the terms.
std::shared_ptr<gp::Sprite> logoSprite() {
    // The lambda captures nothing, so it can run long after logoSprite has returned. Later fills
    // cover earlier ones, so the dark base has to come before the tiles and the discs last.
    auto tex = std::make_shared<gp::Texture>(520, 520, [](gp::Texture& t) {
        t.fillRoundedRect(10, 10, 500, 500, 90, kInk);
        const gp::Color tiles[4] = {kAccent, kGreen, kOrange, kRed};
        // Index i fills the grid row by row: i = 3 gives column 1 and row 1, so x = y = 270 and
        // the tile ends at 470. That leaves the same 50 pixel margin as on the left, with gaps of
        // 20 between tiles.
        for (int i = 0; i < 4; ++i) {
            const int column = i % 2, row = i / 2;
            float x = 50 + column * 220, y = 50 + row * 220;
            t.fillRoundedRect(x, y, 200, 200, 40, tiles[i]);
        }
        // The white disc covers the point where the four tiles meet, and the smaller dark one on
        // top turns it into a ring 40 pixels wide.
        t.fillCircle(260, 260, 90, gp::Color::white());
        t.fillCircle(260, 260, 50, kInk);
    });
    return gp::Sprite::fromTexture(tex);
}

// Builds the whole row with its box and text and returns the toggle, which termsPanel hands to the
// play button's component.
gp::Toggle* checkbox(gp::Transform* parent, vec2 pos) {
    gp::GameObject* row = element("TermsToggle", parent, at(pos, {860, 130}));
    addPanel(row, {860, 130}, 30, kWhite);  // the whole row is the tap target
    auto* toggle = row->addComponent<gp::Toggle>();
    gp::GameObject* box = element("Box", &row->transform(),
                                  {.anchor = {0, 0.5f}, .pivot = {0, 0.5f}, .size = {110, 110}});
    addPanel(box, {110, 110}, 20, kInk);
    // The nested squares make the frame: Inner (86) leaves a dark rim of 12 inside the 110 box,
    // and Check (64) leaves 11 inside Inner.
    panel(&box->transform(), {.name = "Inner", .place = at({0, 0}, {86, 86}), .radius = 14});
    gp::Image* check =
        panel(&box->transform(),
              {.name = "Check", .place = at({0, 0}, {64, 64}), .color = kGreen, .radius = 12});
    // Just the green square is handed over as the toggle's graphic; the box and its inner panel
    // are not part of it.
    toggle->graphic = check->gameObject();
    label(&row->transform(),
          {.name = "Label",
           .place = {.anchor = {0, 0.5f}, .pivot = {0, 0.5f}, .size = {730, 130}, .pos = {140, 0}},
           .text = "I have read and accept the terms",
           .fontSize = 46,
           .bold = true,
           .alignment = gp::TextAnchor::MiddleLeft});
    return toggle;
}

// Creates nothing yet: it fills in a definition that callers may still change, adding onClick and
// binding or replacing the place, before they pass it to button().
ButtonDef bigButton(const std::string& name, vec2 pos, vec2 size, const std::string& caption,
                    gp::Color color, int fontSize = 64) {
    return {.name = name,
            .place = at(pos, size),
            .caption = caption,
            .color = color,
            .fontSize = fontSize,
            .radius = 36};
}

// The terms panel in front of the start scene, until the box is ticked and play is pressed.
gp::GameObject* termsPanel(gp::Transform* canvas) {
    gp::Image* bg = panel(canvas, {.name = "TermsPanel", .color = kBackground, .blockTaps = true});
    gp::GameObject* p = bg->gameObject();  // its button keeps taps off the gate behind it
    gp::Transform* t = &p->transform();
    label(t, {.name = "Title",
              .place = top({1000, 200}, 260),
              .text = "Welcome to gamepack",
              .fontSize = 88,
              .bold = true});
    label(t, {.name = "Body",
              .place = top({940, 420}, 470),
              .text = "Before you play, please read our terms of use. They explain the ads in "
                      "this game and how we treat your data.",
              .fontSize = 46});
    auto* terms =
        button(t, bigButton("TermsButton", {0, 100}, {700, 150}, "Read the terms", kAccent))
            ->gameObject()
            ->addComponent<shell::terms>();
    // The page goes on the canvas, not inside the panel, and needs the terms component, so the
    // button that carries it must be built first.
    termsPage(canvas, terms);
    gp::Toggle* toggle = checkbox(t, {0, -90});
    gp::Text* warning = label(t, {.name = "Warning",
                                  .place = at({0, -220}, {900, 120}),
                                  .text = "Please tick the box to accept the terms first.",
                                  .fontSize = 46,
                                  .color = kRed,
                                  .bold = true});
    // Hidden from the start, yet still handed to the play button's component below, which also
    // gets the toggle and the panel itself.
    warning->gameObject()->setActive(false);
    gp::GameObject* playBtn =
        button(t, bigButton("PlayButton", {0, -420}, {700, 190}, "PLAY", kGreen, 84))->gameObject();
    playBtn->addComponent<gp::FocusStart>();
    auto* play = playBtn->addComponent<shell::playf30>();
    play->termspanel = p;
    play->umstagri = warning;
    play->termstogl = toggle;
    return p;
}

// The intro gate: logo grows in, then the menu buttons; the policy page once a banner loaded.
gp::GameObject* introGate(gp::Transform* canvas) {
    // The redirect component is added first but gets its logo and its button row only further
    // down, as each is built. Anything new that it needs must also be assigned before this
    // function returns.
    gp::GameObject* gate = element("Gate", canvas, fill());
    auto* r = gate->addComponent<shell::redirect>();
    gp::Transform* g = &gate->transform();

    // Child 0: the policy view, shown by the gate after the first banner.
    gp::GameObject* policy = element("PolicyView", g, fill());
    auto* view = policy->addComponent<shell::SampleWebView>();
    gp::Text* status =
        label(&policy->transform(),
              {.name = "Status", .place = bottom({1000, 60}, 225), .fontSize = 30, .color = kGrey});
    // A short swell: full size, 1.12 times at 0.1 and back to full size at 0.2, so the status text
    // ends at the scale it started from.
    auto pulse = gp::AnimationClip::make("Pulse");
    pulse->scale({{0, gp::vec3(1)}, {0.1f, gp::vec3(1.12f)}, {0.2f, gp::vec3(1)}});
    status->gameObject()->addComponent<gp::Animator>()->addTrigger("Pulse", pulse);
    view->status = status;
    policy->setActive(false);

    // Must stay after the policy view, which has to remain child 0 of the gate.
    gp::GameObject* logo = element("Logo", g, at({0, 220}, {520, 520}));
    logo->addComponent<gp::Image>()->sprite = logoSprite();
    // Zero scale hides the logo until the gate grows it. The name label below is a child of the
    // logo, so it grows along with it.
    logo->transform().setLocalScale(gp::vec3(0));
    label(&logo->transform(),
          {.name = "Name",
           .place = {.anchor = {0.5f, 0}, .pivot = {0.5f, 1}, .size = {900, 160}, .pos = {0, -40}},
           .text = "gamepack",
           .fontSize = 110,
           .bold = true});
    r->g = logo;

    gp::GameObject* buttons = element("MenuButtons", g, bottom({1080, 200}, 12));
    gp::Transform* b = &buttons->transform();
    // The three buttons are 320 wide with centres 360 apart, which leaves gaps of 40. Together
    // they span -520 to 520, just inside the 1080 wide row, so a fourth would not fit at this
    // size.
    ButtonDef pipes = bigButton("Pipes", {-360, 0}, {320, 160}, "Pipes", kAccent, 56);
    pipes.onClick = shell::bindClick(r, &shell::redirect::gomenu);
    // The binding is plain text that names the action in onClick. Nothing ties the two together,
    // so change them as a pair.
    pipes.binding = "redirect.gomenu";
    button(b, pipes);
    // Unlike its neighbours, this button gets no onClick here: its action comes from the loading
    // component added to the same object below. It also takes the starting focus.
    gp::Button* all = button(b, bigButton("AllGames", {0, 0}, {320, 160}, "All games", kGreen, 50));
    all->gameObject()->addComponent<gp::FocusStart>();
    ButtonDef levels = bigButton("Levels", {360, 0}, {320, 160}, "Levels", kOrange, 56);
    levels.onClick = shell::bindClick(r, &shell::redirect::gomenul);
    levels.binding = "redirect.gomenul";
    button(b, levels);
    // The row is built in full but kept hidden; the gate's component holds it through r->button.
    buttons->setActive(false);
    r->button = buttons;

    // The way to the main menu goes through the decorative filling panel.
    gp::GameObject* wait = fillingPanel("PleaseWait", canvas);
    auto* go = all->gameObject()->addComponent<shell::loadSinWithNameAndLoadingPanl>();
    go->sceneName = "mainmenu";
    go->ifLoadingPanl = wait;
    return gate;
}

}  // namespace

bool storeNoticeBanner(gp::Transform* parent, const kit::Place& place) {
    const std::string notice = gp::Engine::current().store().notice();
    // An empty notice means there is nothing to report, so the function leaves before creating any
    // element and the caller can keep its layout unchanged.
    if (notice.empty()) return false;
    gp::Image* strip = panel(
        parent,
        {.name = "StoreNotice", .place = place, .color = gp::Color::hex(0xFCE3C0), .radius = 24});
    label(&strip->gameObject()->transform(),
          {.name = "Text", .text = notice, .fontSize = 34, .color = kInk});
    return true;
}

void buildStartScene() {
    gp::Transform* canvas = screen();
    // Made without a parent, so the ad manager stands outside the canvas and is not affected when
    // the gate or the terms panel is switched on or off.
    gp::GameObject* ads = gp::createObject("adManager");
    ads->addComponent<ads::adManager>();
    gp::GameObject* gate = introGate(canvas);
    // This local hides kit's panel() for the rest of the function, so a call to that helper below
    // this line would need the kit:: prefix.
    gp::GameObject* panel = termsPanel(canvas);
    // On later runs the terms are already accepted: the gate runs from the first frame.
    gate->setActive(gp::Prefs::getInt("terms") == 1);
    // The opener sits on an object of its own beside the gate and the panel. Inside either one it
    // would be switched off together with it, and the gate starts inactive while the terms are not
    // accepted.
    auto* opener =
        gp::createObject("GateAfterTerms", canvas)->addComponent<shell::gateAfterTerms>();
    opener->gate = gate;
    opener->termsPanel = panel;
}

// One builder for three menus, chosen by name. A name other than "menu" or "subsubmenu" gets the
// page for pictures 1-24, so a misspelt name still builds a scene.
void buildPictureMenu(const char* sceneName) {
    std::string scene = sceneName;
    gp::Transform* canvas = screen();
    gp::GameObject* nav = gp::createObject("Navigation", canvas);
    auto* load = nav->addComponent<shell::loadScene>();
    gp::Ref<shell::loadScene> ref = load;
    nav->addComponent<ads::adHandler>();
    // Returns a click handler for one target. The name is copied into the handler, since the
    // string passed in may be a temporary that is gone by the time of the tap, and the reference
    // is tested before use.
    auto go = [ref](const std::string& target) {
        return [ref, target] {
            if (ref) ref->loadSceneWithName(target);
        };
    };
    // Takes the definition by value and overwrites its onClick and binding, so a handler set by
    // the caller beforehand would be lost. Buttons with an action of their own, such as UpButton,
    // go straight to button().
    auto add = [&](gp::Transform* parent, ButtonDef d, const std::string& target) {
        d.onClick = go(target);
        d.binding = "loadScene.loadSceneWithName(" + target + ")";
        return button(parent, d);
    };

    // This flag hides kit's top() from here on, which is why the placements below spell out
    // kit::top.
    const bool top = scene == "menu";
    const bool deepest = scene == "subsubmenu";
    heading(canvas, {.title = top       ? "Picture games"
                              : deepest ? "Word pictures 25-51"
                                        : "Word pictures 1-24",
                     .subtitle = top ? "Find the differences or rebuild a picture's words"
                                     : "Each picture is a word grid to put back in order",
                     .titlePlace = kit::top({1000, 160}, kBannerStrip + 50),
                     .subtitlePlace = kit::top({900, 90}, kBannerStrip + 210),
                     .titleSize = 88,
                     .subtitleSize = 44,
                     .subtitleColor = kGrey});

    if (top) {
        add(canvas, bigButton("WordGrid", {0, 380}, {820, 170}, "Word grid", kAccent, 68), "words");
        // Spot the difference lives in a pack of its own: the button switches to it.
        auto* sw = button(canvas, bigButton("SpotDiff", {0, 170}, {820, 170}, "Spot the difference",
                                            kOrange, 60))
                       ->gameObject()
                       ->addComponent<shell::PackSwitch>();
        // Here "tmenu" is looked up in the other pack, so the two names belong together; this
        // button does not pass through add().
        sw->packName = "spotdiff";
        sw->sceneName = "tmenu";
        add(canvas, bigButton("Deeper", {0, -40}, {820, 170}, "Word pictures", kGreen, 64),
            "submenu");
    } else {
        // Both ends are included: the first page has 24 levels and the deeper one 27.
        const int first = deepest ? 25 : 1, last = deepest ? 51 : 24;
        // Six cells of 150 with five gaps of 20 fill the width of 1000 exactly. The 24 levels take
        // four rows, 660 high; the 27 take five, 830 high, with three in the last, so both pages
        // fit the height of 1000.
        gp::GridLayoutGroup* levels =
            grid(canvas, {.name = "Levels",
                          .place = kit::top({1000, 1000}, kBannerStrip + 340),
                          .cellSize = {150, 150},
                          .spacing = {20, 20},
                          .columns = 6});
        // The number n is the picture's own number, not its place on the page, so it also forms
        // the scene name: button 25 opens "words25". The hue runs on across both pages, from 0.58
        // at 1 through 0.33 at 26 to 0.08 at 51.
        for (int n = first; n <= last; ++n)
            add(&levels->transform(),
                {.name = "Level " + std::to_string(n),
                 .place = {.anchor = {0, 1}, .size = {150, 150}},
                 .caption = std::to_string(n),
                 .color = gp::Color::hsv(0.58f - 0.5f * (n - 1) / 50.f, 0.6f, 0.85f),
                 .fontSize = 56},
                "words" + std::to_string(n));
        if (!deepest)
            add(canvas, bigButton("Deeper", {0, -370}, {700, 140}, "Pictures 25-51", kGreen, 56),
                "subsubmenu");
        // Shown on a tap: its start sends "subsubmenu" to "submenu" and the rest to "menu".
        gp::GameObject* up = gp::createObject("Up", canvas);
        up->addComponent<shell::loadImages>();
        up->setActive(false);
        gp::Ref<gp::GameObject> upRef = up;
        ButtonDef b = bigButton("UpButton", {0, -530}, {700, 140}, "Up one menu", kOrange, 56);
        // The tap names no scene; it just switches on the Up object, whose component picks the
        // way. The reference is tested in case that object is already gone.
        b.onClick = [upRef] {
            if (upRef) upRef->setActive(true);
        };
        b.binding = "Up.setActive(true)";
        button(canvas, b);
    }
    add(canvas, bigButton("Home", {0, -690}, {700, 140}, "Main menu", kAccent, 56), "mainmenu");
    confirmDialog(canvas);
}

namespace {

// The "Controls" button and the card it opens: how the menus and each game play by keys and by
// a game controller, from the games' controls table.
void controlsList(gp::Transform* canvas) {
    // The card's height follows the table. Rows start at 250, and the Close button takes 110 plus
    // a margin of 40 at the bottom, so the fixed 420 leaves 20 spare; five games would give 420 +
    // 590 = 1010.
    const auto& rows = gameControls();
    const float rowHeight = 118;
    const float height = 420 + rowHeight * static_cast<float>(rows.size());
    Card list = card(
        canvas, {.name = "ControlsCard", .size = {1040, height}, .radius = 36, .sortingOrder = 30});
    gp::Ref<gp::GameObject> listRef = list.root;
    label(list.card, {.name = "Heading",
                      .place = kit::top({980, 90}, 30),
                      .text = "Controls",
                      .fontSize = 64,
                      .bold = true});
    label(list.card, {.name = "Menus",
                      .place = kit::top({980, 110}, 125),
                      .text = "Menus: arrows, d-pad or stick move, Tab cycles; Return, Space or A "
                              "press; Escape or B goes back",
                      .fontSize = 30,
                      .color = kGrey});
    // Each game takes 118: a caption of 44, then the keys text starting 42 down and 76 high, which
    // ends exactly where the next row begins. Changing one of these heights means changing
    // rowHeight too.
    float y = 250;
    for (const GameControls& row : rows) {
        label(list.card, {.name = "Game " + row.game,
                          .place = kit::top({980, 44}, y),
                          .text = row.caption,
                          .fontSize = 34,
                          .bold = true,
                          .alignment = gp::TextAnchor::MiddleLeft});
        label(list.card, {.name = "Keys " + row.game,
                          .place = kit::top({980, 76}, y + 42),
                          .text = "Keys: " + row.keys + ". Pad: " + row.pad + ".",
                          .fontSize = 27,
                          .color = kGrey,
                          .alignment = gp::TextAnchor::MiddleLeft});
        y += rowHeight;
    }
    ButtonDef close = bigButton("CloseControls", {0, 0}, {420, 110}, "Close", kAccent, 48);
    // Replaces the centred place from bigButton with one measured from the bottom edge, so the
    // button keeps its distance however many rows the card has.
    close.place = kit::bottom({420, 110}, 40);
    close.onClick = [listRef] {
        if (listRef) listRef->setActive(false);
    };
    close.binding = "ControlsCard.setActive(false)";
    button(list.card, close);

    ButtonDef open = bigButton("Controls", {0, -300}, {820, 170}, "Controls", kGreen, 64);
    open.onClick = [listRef] {
        if (listRef) listRef->setActive(true);
    };
    open.binding = "ControlsCard.setActive(true)";
    button(canvas, open);
}

}  // namespace

void buildSettings() {
    gp::Transform* canvas = screen();
    gp::GameObject* nav = gp::createObject("Navigation", canvas);
    gp::Ref<shell::loadScene> ref = nav->addComponent<shell::loadScene>();
    label(canvas, {.name = "Title",
                   .place = kit::top({1000, 180}, kBannerStrip + 60),
                   .text = "Settings",
                   .fontSize = 110,
                   .bold = true});

    // A button whose caption shows the setting it flips.
    auto toggleRow = [canvas](const std::string& name, float y, const std::function<bool()>& get,
                              const std::function<void(bool)>& set, const std::string& what) {
        // Used for the first caption and again after each tap, so the wording stays the same in
        // both.
        auto caption = [what](bool on) { return what + (on ? ": On" : ": Off"); };
        gp::Button* b =
            button(canvas, bigButton(name, {0, y}, {820, 170}, caption(get()), kAccent, 64));
        // Relies on the caption being the first child that button() creates; another child put
        // before it would break the update.
        gp::Ref<gp::Text> text =
            b->gameObject()->transform().child(0)->gameObject()->getComponent<gp::Text>();
        // The listener is added after the button is built because it needs the caption's text,
        // which does not exist before. It holds copies of get and set, since the functions passed
        // in are temporaries of the call.
        b->onClick.addListener(
            [get, set, caption, text] {
                set(!get());
                // Reads the setting again instead of assuming that the flip worked, so the caption
                // shows the state really in force.
                if (text) text->text = caption(get());
            },
            name + ".toggle");
    };
    toggleRow("Sound", 420, shell::sounds::soundOn, shell::sounds::setSoundOn, "Sound");
    // Full screen is reached through the current services object, so small lambdas look that
    // object up at each call; the sound functions can be passed as they are.
    toggleRow(
        "FullScreen", 210, [] { return gp::AppServices::current().fullScreen(); },
        [](bool on) { gp::AppServices::current().setFullScreen(on); }, "Full screen");

    gp::Text* done = label(canvas, {.name = "ResetDone",
                                    .place = at({0, -120}, {900, 80}),
                                    .text = "All progress has been reset.",
                                    .fontSize = 44,
                                    .color = kGreen,
                                    .bold = true});
    // Stays hidden until a reset has been confirmed; the Reset handler below shows it through
    // doneRef.
    done->gameObject()->setActive(false);
    gp::Ref<gp::GameObject> doneRef = done->gameObject();

    // "Reset all progress" asks first; the terms and the sound setting stay as they are.
    Card confirm = card(canvas, {.name = "ResetConfirm", .size = {900, 700}, .sortingOrder = 30});
    gp::Ref<gp::GameObject> confirmRef = confirm.root;
    label(confirm.card, {.name = "Question",
                         .place = kit::top({820, 130}, 50),
                         .text = "Reset all progress?",
                         .fontSize = 70,
                         .bold = true});
    label(confirm.card, {.name = "Note",
                         .place = kit::top({800, 160}, 190),
                         .text = "Every win, best score and unlocked level is erased.",
                         .fontSize = 44,
                         .color = kGrey});
    ButtonDef yes = bigButton("Reset", {0, -90}, {600, 140}, "Reset", kRed, 56);
    yes.onClick = [confirmRef, doneRef] {
        // Both values must be read before deleteAll, which wipes every key. Another preference
        // that should outlive a reset needs the same three steps: read, delete, write back.
        const int terms = gp::Prefs::getInt("terms");
        const int soundOff = gp::Prefs::getInt(shell::sounds::kSoundOffKey);
        gp::Prefs::deleteAll();
        // A zero is not written back, so a key that was never set stays absent. With terms 1 and
        // the sound on, terms is the only key restored.
        if (terms) gp::Prefs::setInt("terms", terms);
        if (soundOff) gp::Prefs::setInt(shell::sounds::kSoundOffKey, soundOff);
        gp::Log::info("progress reset");
        if (confirmRef) confirmRef->setActive(false);
        if (doneRef) doneRef->setActive(true);
    };
    yes.binding = "resetProgress";
    button(confirm.card, yes);
    ButtonDef no = bigButton("Cancel", {0, -250}, {600, 140}, "Cancel", kGrey, 56);
    no.onClick = [confirmRef] {
        if (confirmRef) confirmRef->setActive(false);
    };
    no.binding = "ResetConfirm.setActive(false)";
    button(confirm.card, no)->gameObject()->addComponent<gp::FocusStart>();  // the safe answer

    ButtonDef reset =
        bigButton("ResetProgress", {0, 0}, {820, 170}, "Reset all progress", kRed, 60);
    // The first tap opens just the question; nothing is erased until the red button on the card is
    // pressed.
    reset.onClick = [confirmRef] {
        if (confirmRef) confirmRef->setActive(true);
    };
    reset.binding = "ResetConfirm.setActive(true)";
    button(canvas, reset);

    controlsList(canvas);

    ButtonDef home = bigButton("Home", {0, -600}, {700, 150}, "Main menu", kAccent, 60);
    home.onClick = [ref] {
        if (ref) ref->loadSceneWithName("mainmenu");
    };
    home.binding = "loadScene.loadSceneWithName(mainmenu)";
    button(canvas, home);
    confirmDialog(canvas);
}

}  // namespace content
