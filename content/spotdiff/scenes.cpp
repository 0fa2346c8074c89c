// Spot-the-difference scenes: the pack menu, the thirty levels and the reset screen.
#include "content/spotdiff/scenes.h"

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "content/solved_marks.h"
#include "content/spotdiff/art.h"
#include "content/spotdiff/layout.h"
#include "content/ui_kit.h"
#include "games/spotdiff/back_after_picture.h"
#include "games/spotdiff/clickme.h"
#include "games/spotdiff/delp.h"
#include "games/spotdiff/effects.h"
#include "games/spotdiff/enemy.h"
#include "games/spotdiff/find30_manager.h"
#include "games/spotdiff/hint.h"
#include "games/spotdiff/lumpixf30.h"
#include "games/spotdiff/navigation.h"
#include "games/spotdiff/panels.h"
#include "games/spotdiff/win.h"
#include "platform/core/camera.h"
#include "platform/core/log.h"
#include "platform/media/render_data.h"
#include "platform/media/sound.h"
#include "platform/media/ui.h"
#include "platform/physics/physics2d.h"
#include "platform/services/app_services.h"
#include "platform/services/download.h"
#include "shell/pack_switch.h"

namespace content::spotdiff {

namespace {

using gp::Color;
using gp::GameObject;
using gp::vec2;
using gp::vec3;
namespace gs = games::spotdiff;
using namespace kit;

// Registers and builds the scenes of one game pack. addScenes stores a builder for each scene
// name, and the builder later fills the current scene when it runs. A level goes from layout text
// to planned differences to world sprites and colliders, and then gets an interface canvas on top.
// Picture pixels pass through pictureToWorld, and world positions through toCanvas, so sprites,
// tap areas and interface elements line up. Game behaviour comes from components that are wired
// here by references, child indexes and button names. The names from levelScene tie registration,
// solved marks and the progress text together.
const Color kSea = Color::hex(0x17324d);
const Color kFrame = Color::hex(0x0d1f30);
const Color kGold = Color::hex(0xffc93c);
const Color kMark = Color::hex(0xff3b5c);
// The 10 world units of the view's height come to 1920 canvas pixels.
constexpr float kPixelsPerUnit = 192;  // canvas pixels per world unit
constexpr float kHudY = -3.75f;

// Sorting orders of the level's world sprites.
enum Order { kPictures = 0, kPatches = 1, kChanged = 2, kHud = 3, kMarks = 6, kHint = 7, kFly = 9 };

// ---- art ---------------------------------------------------------------------------------------

GameObject* spriteObject(const std::string& name, vec3 at, std::shared_ptr<gp::Sprite> sprite,
                         vec2 size, int order, gp::Transform* parent = nullptr) {
    GameObject* o = gp::createObject(name, parent);
    o->transform().setPosition(at);
    auto* r = o->addComponent<gp::SpriteRenderer>();
    r->sprite = std::move(sprite);
    r->size = size;
    r->sortingOrder = order;
    return o;
}

/// World size of a glyph whose longer side is `pixels` picture pixels.
vec2 glyphSize(const std::shared_ptr<gp::Sprite>& s, float pixels) {
    // The scale is that of a 1080-pixel-wide picture, 5.4 / 1080 = 0.005 units per pixel. A 200 x
    // 100 texture asked for at 100 pixels gets k = 0.5 / 200 and comes out 0.5 x 0.25 units,
    // keeping its proportions. Without a sprite or texture the result is a square of the requested
    // size.
    const float unit = kPictureWidth / 1080.f;
    if (!s || !s->texture) return vec2(pixels * unit);
    float w = static_cast<float>(s->texture->width()), h = static_cast<float>(s->texture->height());
    float k = pixels * unit / std::max(w, h);
    return {w * k, h * k};
}

// There is no offset, so a converted position has to be used with a centred anchor. The same
// scaling serves for sizes: a copy 5.4 units wide becomes 1036.8 canvas pixels.
vec2 toCanvas(vec2 world) {
    return world * kPixelsPerUnit;
}

// ---- the level -------------------------------------------------------------------------------

/// Draws one difference over the copy it changes.
void drawDifference(const Difference& d, const Layout& layout, int k) {
    // k counts from zero, so the first difference's objects are called "Change 1" and, where it
    // has one, "Change 1 cover".
    const std::string name = "Change " + std::to_string(k + 1);
    auto sprite = glyphSprite(d.glyph.glyph);
    auto world = [&](vec2 p, float z) {
        vec2 w = pictureToWorld(p, d.onTop, layout.width, layout.height);
        return vec3(w, z);
    };
    const float unit = kPictureWidth / layout.width;
    // The other kinds first hide the glyph printed in the picture under a patch of its background
    // colour. An added glyph has nothing to hide, and a recoloured one is redrawn over the old
    // one. The factor 1.4 lets the patch reach past the glyph's edges: a 100-pixel glyph on a
    // 1080-pixel picture gets a patch 0.7 units wide.
    if (d.change != Change::Added && d.change != Change::Recoloured) {
        GameObject* patch = spriteObject(name + " cover", world(d.glyph.centre, 0), patchSprite(),
                                         vec2(d.glyph.size * unit * 1.4f), kPatches);
        patch->getComponent<gp::SpriteRenderer>()->color = d.glyph.background;
    }
    // For a missing glyph the cover alone makes the difference, so nothing is drawn on top of it.
    if (d.change == Change::Missing) return;
    // The glyph goes to drawnAt, while the cover stays at the glyph's original centre, which is
    // what lets a glyph appear to move. kChanged sorts above kPatches, so a cover cannot hide a
    // redrawn glyph, even one that belongs to another difference.
    GameObject* g =
        spriteObject(name, world(d.drawnAt, 0), sprite, glyphSize(sprite, d.glyph.size), kChanged);
    g->transform().setEulerAngles({0, 0, d.drawnRotation});
    if (d.change == Change::Recoloured) g->getComponent<gp::SpriteRenderer>()->color = d.tint;
}

}  // namespace

// Moves the origin to the picture's centre and flips y, as pixels count downwards and the world
// upwards. With 1080 x 720 pixels, (540, 360) lands on the copy's centre, and (0, 0) on the top
// copy gives (-2.7, 2.3 + 1.8) = (-2.7, 4.1).
vec2 pictureToWorld(vec2 p, bool top, int pictureWidth, int pictureHeight) {
    const float unit = kPictureWidth / static_cast<float>(pictureWidth);
    const float cy = top ? kTopCopyY : kBottomCopyY;
    return {(p.x - pictureWidth * 0.5f) * unit, cy + (pictureHeight * 0.5f - p.y) * unit};
}

// The order of the steps matters: the layout fixes the sizes used everywhere below, the children
// of the level root are found by their index, and panels must exist before the components that
// refer to them are wired.
void buildLevel(int n) {
    char file[32];
    // File names pad the number to two digits, so level 3 reads "spot_03", while its scene is
    // called "spot3". The same stem serves the layout text here and the picture's address further
    // down.
    std::snprintf(file, sizeof file, "spot_%02d", n);
    Layout layout;
    // A layout that cannot be read is logged and does not stop the build: the rest of the scene is
    // then made from a default Layout.
    if (auto text =
            gp::AppServices::current().readText(gp::picturePath(std::string(file) + ".tsv")))
        layout = parseLayout(*text);
    else
        gp::Log::error(std::string("spot level: no layout for ") + file);
    const std::vector<Difference> diffs = planDifferences(layout, n);
    const float unit = kPictureWidth / layout.width;
    // The width is fixed and the height follows the picture's proportions: 1080 x 720 pixels give
    // 5.4 x 3.6 units.
    const vec2 copySize{kPictureWidth, layout.height * unit};

    GameObject* cam = kit::camera({.background = kSea});

    // The two copies on their frames; the loader hands both the picture.
    gs::lumpixf30* loader = nullptr;
    // Index 0 is the top copy and 1 the bottom one. Both are kept so that the loader can be given
    // them once it exists.
    gp::SpriteRenderer* copies[2] = {};
    for (int i = 0; i < 2; ++i) {
        const float y = i == 0 ? kTopCopyY : kBottomCopyY;
        // The frame is 0.08 units larger in total, which leaves a border of 0.04 on each side. Its
        // sorting order, one below the pictures, keeps it behind them.
        spriteObject(i == 0 ? "Frame top" : "Frame bottom", {0, y, 0},
                     gp::Sprite::rect(8, 8, kFrame), copySize + vec2(0.08f), kPictures - 1);
        copies[i] = spriteObject(i == 0 ? "Picture top" : "Picture bottom", {0, y, 0},
                                 gp::Sprite::rect(8, 8, Color::hex(0x23496b)), copySize, kPictures)
                        ->getComponent<gp::SpriteRenderer>();
    }
    // The changes are separate sprites laid over the copies, so one picture file can serve both
    // sides.
    for (int k = 0; k < static_cast<int>(diffs.size()); ++k) drawDifference(diffs[k], layout, k);

    // The level root: spots 0 to 9, stars 10 to 14, hint marker 15, pointer 16, and the hint
    // button's plate; its own collider is the hint button.
    GameObject* root = gp::createObject("Level");
    auto* hintBox = root->addComponent<gp::BoxCollider2D>();
    hintBox->size = {0.8f, 0.8f};
    // The root stays at the origin, so the offset alone puts the collider on the hint button.
    hintBox->offset = kHintButton;
    root->addComponent<gs::hint>();
    root->addComponent<gs::win>();
    for (int k = 0; k < 5; ++k) {
        // Five pairs are made even when there are fewer differences, which keeps the later indexes
        // fixed. A pair without a difference is parked at (-9, -9), below the visible area, whose
        // lower edge is at -5.
        const Difference* d = k < static_cast<int>(diffs.size()) ? &diffs[k] : nullptr;
        for (int side = 0; side < 2; ++side) {
            const int index = 2 * k + side;
            vec2 at = d ? pictureToWorld(d->spotCentre, side == 0, layout.width, layout.height)
                        : vec2(-9, -9);
            // Each side is at least 0.4 units, so a tiny change can still be hit with a finger. On
            // a 1080-pixel picture, a spot 40 x 120 pixels would be 0.2 x 0.6 units and becomes
            // 0.4 x 0.6.
            vec2 size = d ? glm::max(d->spotSize * unit, vec2(0.4f)) : vec2(0.4f);
            // A z of -1 puts the spot nearer the camera than the wrong-tap area at 0, so that a
            // tap on a difference meets the spot first.
            GameObject* spot = spriteObject("Spot " + std::to_string(index), {at, -1},
                                            ringSprite(kMark), size, kMarks, &root->transform());
            // Just the ring's renderer is switched off. The object stays active because its
            // collider has to take taps before the ring is shown.
            spot->getComponent<gp::SpriteRenderer>()->setEnabled(false);
            spot->addComponent<gp::BoxCollider2D>()->size = size;
            auto* c = spot->addComponent<gs::clickme>();
            // Both numbers are child indexes under the level root. Difference k = 3 has spots 6
            // and 7 and star 13. Flipping the lowest bit gives the partner on the other copy: 6 ^
            // 1 = 7 and 7 ^ 1 = 6.
            c->star = static_cast<uint8_t>(10 + k);
            c->btn = static_cast<uint8_t>(index ^ 1);
        }
    }
    auto star = glyphSprite("glyphs/glyph_2b50.png");
    for (int k = 0; k < 5; ++k) {
        const vec3 at{-0.95f + 0.5f * k, kHudY, 0};
        // The dim slot is left outside the level root, so it takes up no child index there. It
        // stays visible while the star over it is inactive.
        spriteObject("Slot " + std::to_string(k + 1), at, star, vec2(0.42f), kHud)
            ->getComponent<gp::SpriteRenderer>()
            ->color = Color{0.2f, 0.25f, 0.3f, 0.8f};
        GameObject* s = spriteObject("Star " + std::to_string(k + 1), at, star, vec2(0.42f),
                                     kHud + 1, &root->transform());
        // The flying star is a child of the star it belongs to, so the setActive(false) below
        // hides both, and activating the star brings both back.
        GameObject* fly = spriteObject("Flying star", at, star, vec2(0.42f), kFly, &s->transform());
        fly->addComponent<gs::starAnim>()->lck = s;
        s->setActive(false);
    }
    GameObject* marker = spriteObject("Hint marker", {0, 0, -1.5f}, ringSprite(kGold), vec2(0.8f),
                                      kHint, &root->transform());
    auto* pulse = marker->addComponent<gs::disableme>();
    pulse->ini = vec3(1);
    pulse->last = vec3(1.35f);
    marker->setActive(false);
    // Unlike the marker, which is deactivated as a whole, the pointer stays active with its
    // renderer off.
    GameObject* pointer = spriteObject(
        "Hint pointer", {kHintButton.x - 0.72f, kHintButton.y, -0.5f},
        glyphSprite("glyphs/glyph_1f526.png"), vec2(0.45f), kHud + 2, &root->transform());
    pointer->getComponent<gp::SpriteRenderer>()->setEnabled(false);
    // The plate is just the button's picture. It has the same centre and the same 0.8-unit size as
    // the root's collider, and the two have to be changed together.
    spriteObject("Hint plate", {kHintButton, 0}, gp::Sprite::roundedRect(96, 96, 24, kGold, 100),
                 vec2(0.8f), kHud, &root->transform());

    // The wrong-tap area behind the spots, over both copies, with its buzz.
    GameObject* area = gp::createObject("Wrong taps");
    auto* areaBox = area->addComponent<gp::BoxCollider2D>();
    // One box spans both copies and the gap between them. With copies 3.6 units high it is 2.3 +
    // 1.5 + 3.6 = 7.4 high around y = 0.4, reaching from -3.3 to 4.1.
    areaBox->size = {kPictureWidth, kTopCopyY - kBottomCopyY + copySize.y};
    areaBox->offset = {0, (kTopCopyY + kBottomCopyY) / 2};
    area->addComponent<gp::AudioSource>()->clip = gp::AudioClip::tone(180, 0.18f, 0.4f);
    auto* wrong = area->addComponent<gs::enemy>();
    wrong->cam = cam;
    // Pointers to the three fields let the loop fill live1 to live3 by index.
    gp::Ref<GameObject>* lives[3] = {&wrong->live1, &wrong->live2, &wrong->live3};
    for (int i = 0; i < 3; ++i) {
        // Lost from the right: live1 is the rightmost heart.
        const vec3 at{-1.55f - 0.45f * i, kHudY, 0};
        // The hearts run leftwards from x = -1.55 for live1 to -2.45 for live3.
        GameObject* h =
            spriteObject("Life " + std::to_string(i + 1), at, heartSprite(), {0, 0}, kHud);
        *lives[i] = h;
        // The pop is a separate object and not a child of its heart, so deactivating the heart
        // does not take the pop with it.
        GameObject* pop =
            spriteObject("Life pop " + std::to_string(i + 1), at, heartSprite(), {0, 0}, kFly);
        pop->addComponent<gs::lockGayb>()->lck = h;
    }

    // Interface: the loader over the top copy, the buttons, the panels.
    gp::Transform* c = kit::canvas({.name = "Canvas"});
    GameObject* loaderObj = element("Picture loader", c, fill());
    GameObject* group = element("Group", &loaderObj->transform(), fill());
    // This image lies exactly over the top copy: for a 1080 x 720 picture it is 1036.8 x 691.2
    // canvas pixels, centred at y = 441.6.
    GameObject* target =
        element("Picture", &group->transform(), at(toCanvas({0, kTopCopyY}), toCanvas(copySize)));
    target->addComponent<gp::Image>();
    label(&group->transform(), {.name = "Status",
                                .place = at(toCanvas({0, kBottomCopyY + 0.6f}), {1000, 200}),
                                .text = "",
                                .fontSize = 44,
                                .color = kWhite});
    gp::Button* retry = nullptr;
    retry =
        button(&group->transform(), {.name = "Retry",
                                     .place = at(toCanvas({0, kBottomCopyY - 0.6f}), {420, 130}),
                                     .caption = "Try again",
                                     .color = kOrange});
    // The button starts hidden, and its listener is attached further down, once the loader
    // component exists.
    retry->gameObject()->setActive(false);
    loader = loaderObj->addComponent<gs::lumpixf30>();
    loader->url = gp::pictureUrl(std::string(file) + ".png");
    loader->sp1 = copies[0];
    loader->sp2 = copies[1];
    loader->loadingSpr = loadingTexture();
    // The callback holds a Ref and tests it, so a press does nothing if the loader is gone by
    // then. The other callbacks in these scenes that reach an object or component do the same.
    gp::Ref<gs::lumpixf30> loaderRef = loader;
    retry->onClick.addListener(
        [loaderRef] {
            if (loaderRef) loaderRef->reloadScene();
        },
        "lumpixf30.reloadScene");

    // This is text without a button. The tap target is the level root's collider at the same
    // point, and the 150-pixel width fits its 0.8 units, which are 153.6 pixels.
    label(c, {.name = "Hint label",
              .place = at(toCanvas(kHintButton), {150, 80}),
              .text = "Hint",
              .fontSize = 44,
              .color = kInk,
              .bold = true});
    const float rowY = -4.55f * kPixelsPerUnit;
    // Back gets no onClick here. Its backbtn component is added near the end, because it needs the
    // confirm panel, which does not exist yet.
    gp::Button* back = button(
        c,
        {.name = "Back", .place = at({-330, rowY}, {340, 120}), .caption = "Back", .color = kGrey});
    button(
        c,
        {.name = "Skip", .place = at({330, rowY}, {340, 120}), .caption = "Skip", .color = kAccent})
        ->gameObject()
        ->addComponent<gs::skip>();
    label(c, {.name = "Title",
              .place = at({0, rowY}, {300, 120}),
              .text = "Picture " + std::to_string(n),
              .fontSize = 40,
              .color = Color::hex(0xb9d4ee),
              .bold = true});

    GameObject* managerObj = gp::createObject("Manager");
    auto* manager = managerObj->addComponent<gs::find30Manager>();
    auto* replay = managerObj->addComponent<gs::winr>();
    gp::Ref<gs::winr> replayRef = replay;

    // Three buttons: a card tall enough for them, the column starting right under the title.
    constexpr float kWinHeight = 900;
    // Replay and Next call the winr component, which is why the manager object is built before
    // this panel. Menu has no callback and gets its component below, looked up by name.
    Card winCard = winPanel(c, {.name = "WinPanel",
                                .title = "All five found!",
                                .card = {.size = {900, kWinHeight}, .sortingOrder = 30},
                                .buttons = {{.name = "Replay",
                                             .caption = "Play again",
                                             .color = kAccent,
                                             .onClick =
                                                 [replayRef] {
                                                     if (replayRef) replayRef->reloadra();
                                                 },
                                             .binding = "winr.reloadra"},
                                            {.name = "Next",
                                             .caption = "Next picture",
                                             .color = kGreen,
                                             .onClick =
                                                 [replayRef] {
                                                     if (replayRef) replayRef->nextra();
                                                 },
                                             .binding = "winr.nextra"},
                                            {.name = "Menu", .caption = "Menu", .color = kGrey}}});
    manager->winpanl = winCard.root;
    // The level is recorded under its scene name, the same one that the menu's marks and the
    // progress text ask for.
    markSolvedOnWin(winCard.root, levelScene(n));
    // winPanel puts three buttons at y = 0, -200 and -400, and the last would end at -475, past
    // the card's lower edge at -450. Adding 450 - 355 = 95 moves them to 95, -105 and -305. The
    // first then starts 30 pixels under the title and the last ends at -380. The title itself has
    // no Button component and stays where it is.
    for (int k = 0; k < winCard.card->childCount(); ++k)
        if (auto* b = winCard.card->child(k)->gameObject()->getComponent<gp::Button>())
            if (auto* r = b->getComponent<gp::UiRect>())
                r->setAnchoredPosition(r->anchoredPosition() + vec2(0, kWinHeight / 2 - 355));
    if (gp::Transform* menu = winCard.card->find("Menu"))
        menu->gameObject()->addComponent<gs::skipra>();

    Card lost =
        winPanel(c, {.name = "ReloadPanel",
                     .title = "Out of lives",
                     .titleColor = kRed,
                     .buttons = {{.name = "Again", .caption = "Try again", .color = kOrange},
                                 {.name = "Menu", .caption = "Menu", .color = kGrey}}});
    wrong->reloadPanl = lost.root;
    // The lookup depends on the button names given just above, so renaming a button there would
    // silently leave it without its action.
    if (gp::Transform* again = lost.card->find("Again"))
        again->gameObject()->addComponent<gs::reload>();
    if (gp::Transform* menu = lost.card->find("Menu"))
        menu->gameObject()->addComponent<gs::skipra>();

    Card sure = winPanel(c, {.name = "ConfirmPanel",
                             .title = "Leave this picture?",
                             .titleColor = kInk,
                             .buttons = {{.name = "Leave", .caption = "Leave", .color = kRed},
                                         {.name = "Stay", .caption = "Stay", .color = kGreen}}});
    // The manager and the back button's component both receive this same panel, so either of them
    // can reach the one dialog.
    manager->rusurePanl = sure.root;
    if (gp::Transform* leave = sure.card->find("Leave"))
        leave->gameObject()->addComponent<gs::skipra>();
    if (gp::Transform* stay = sure.card->find("Stay")) {
        gp::Ref<GameObject> panel = sure.root;
        // The listener is added afterwards because it needs the panel's root, which winPanel has
        // only now returned.
        stay->gameObject()->getComponent<gp::Button>()->onClick.addListener(
            [panel] {
                if (panel) panel->setActive(false);
            },
            "hide ConfirmPanel");
    }
    back->gameObject()->addComponent<gs::backbtn>()->rusurePanl = sure.root;
    auto* showBack = managerObj->addComponent<games::spotdiff::BackAfterPicture>();
    showBack->loader = loaderObj;
    showBack->back = back->gameObject();

    // The blocker, nearest the camera, over the whole play area; on only while a panel is open.
    GameObject* blocker = gp::createObject("Blocker");
    blocker->transform().setPosition({0, 0, -5});
    auto* blockBox = blocker->addComponent<gp::BoxCollider2D>();
    // 12 units exceed the 10 that the camera shows from top to bottom.
    blockBox->size = {12, 12};
    // The collider must start disabled: at z = -5 it lies in front of the spots and would catch
    // the taps meant for them.
    blockBox->setEnabled(false);
    blocker->addComponent<gs::ruSureSport>();
}

// ---- the menu and the reset screen -------------------------------------------------------------

namespace {

// The canvas has no background image, so the camera's colour shows behind the menu. Level buttons,
// marks and dialogs are all built anew whenever the scene is built.
void buildMenu() {
    gp::Transform* c = screen({.background = kSea, .backgroundImage = false});
    heading(c, {.title = "Spot the difference",
                .subtitle = "Find the five changes between the two pictures",
                .titlePlace = top({1000, 140}, kBannerStrip + 40),
                .subtitlePlace = top({1000, 70}, kBannerStrip + 185),
                .titleSize = 88,
                .subtitleSize = 38,
                .titleColor = kWhite,
                .subtitleColor = Color::hex(0xb9d4ee)});

    // The size fits thirty buttons exactly in height: six rows of 140 with five gaps of 18 make
    // 930. Five columns of 180 with four gaps of 20 take 980 of the 1000 pixels of width.
    gp::GridLayoutGroup* g = grid(c, {.name = "Levels",
                                      .place = top({1000, 930}, kBannerStrip + 400),
                                      .cellSize = {180, 140},
                                      .spacing = {20, 18},
                                      .columns = 5});
    for (int n = 1; n <= kLevels; ++n) {
        // The hue rises from 0.562 at level 1 to 0.91 at level 30, below 1, so the colours do not
        // wrap round. The number put in scn is also the level's index in the scene list, where the
        // menu holds 0.
        button(&g->transform(), {.name = "Level " + std::to_string(n),
                                 .place = {.anchor = {0, 1}, .size = {180, 140}},
                                 .caption = std::to_string(n),
                                 .color = Color::hsv(0.55f + 0.012f * n, 0.55f, 0.85f),
                                 .fontSize = 56})
            ->gameObject()
            ->addComponent<gs::kontisin>()
            ->scn = n;
    }
    // This comes after the loop, when the buttons exist. The names are in the order in which the
    // buttons were added.
    markSolvedButtons(&g->transform(), levelScenes());
    button(c, {.name = "Random",
               .place = bottom({460, 120}, 250),
               .caption = "Random picture",
               .color = kGreen})
        ->gameObject()
        ->addComponent<gs::skip>();

    // Erase loads the reset scene and does nothing else here; the erasing belongs to that scene.
    Card confirm = winPanel(
        c, {.name = "ResetConfirm",
            .title = "Erase the saved progress of every game?",
            .titleColor = kRed,
            .buttons = {{.name = "Erase",
                         .caption = "Erase everything",
                         .color = kRed,
                         .onClick = [] { gp::SceneManager::loadScene(kReset); },
                         .binding = "loadScene(tmreset)"},
                        {.name = "Keep", .caption = "Keep my progress", .color = kGreen}}});
    gp::Ref<GameObject> confirmRef = confirm.root;
    // Keep is wired after the panel is built, as its callback needs the root that winPanel
    // returns.
    if (gp::Transform* keep = confirm.card->find("Keep"))
        keep->gameObject()->getComponent<gp::Button>()->onClick.addListener(
            [confirmRef] {
                if (confirmRef) confirmRef->setActive(false);
            },
            "hide ResetConfirm");
    // This opens the dialog and does not load the reset scene itself, so a single tap cannot erase
    // anything. With offsets of -260 and 260, the two 460-wide buttons leave a gap of 60 pixels
    // between them.
    button(c, {.name = "Reset",
               .place = bottom({460, 110}, 90, -260),
               .caption = "Reset all progress",
               .color = kRed,
               .fontSize = 40,
               .onClick =
                   [confirmRef] {
                       if (confirmRef) confirmRef->setActive(true);
                   },
               .binding = "show ResetConfirm"});
    button(c, {.name = "MainMenu",
               .place = bottom({460, 110}, 90, 260),
               .caption = "All games",
               .color = kGrey,
               .fontSize = 40,
               .onClick = [] { shell::PackSwitch::toMainMenu(); },
               .binding = "PackSwitch.toMainMenu"});
}

// Nothing here asks again: the delp component comes with the scene. Any new way to kReset
// therefore has to ask first, as the menu's dialog does.
void buildReset() {
    gp::Transform* c = screen({.background = kSea});
    gp::createObject("Eraser")->addComponent<gs::delp>();
    label(c, {.name = "Done",
              .place = at({0, 120}, {960, 260}),
              .text = "All saved progress has been erased.",
              .fontSize = 64,
              .color = kWhite,
              .bold = true});
    button(c,
           {.name = "Menu", .place = at({0, -200}, {520, 140}), .caption = "Back to the pictures"})
        ->gameObject()
        ->addComponent<gs::skipra>();
}

}  // namespace

// The result identifies the level in the scene list and in the solved marks. Changing its form
// would separate levels from marks kept under the old names.
std::string levelScene(int n) {
    return "spot" + std::to_string(n);
}

std::vector<std::string> levelScenes() {
    std::vector<std::string> scenes;
    for (int n = 1; n <= kLevels; ++n) scenes.push_back(levelScene(n));
    return scenes;
}

std::string progress() {
    return solvedText(levelScenes());
}

// The order of the calls sets the scene indexes: the menu is 0, level n is n and the reset screen
// is 31. Each lambda copies n because it runs long after the loop has ended.
void addScenes(gp::SceneList& list) {
    list.add(kMenu, buildMenu);
    for (int n = 1; n <= kLevels; ++n) list.add(levelScene(n), [n] { buildLevel(n); });
    list.add(kReset, buildReset);
}

}  // namespace content::spotdiff
