// The word grid's scenes: the level menu and the level builder that turns each level's data
// into its picture, grid, tiles, status line, retry button and win panel.
#include "content/words/scenes.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "content/solved_marks.h"
#include "content/ui_kit.h"
#include "content/words/art.h"
#include "content/words/levels.h"
#include "games/words/box8.h"
#include "games/words/callbacks_example.h"
#include "games/words/effects.h"
#include "games/words/j8i1.h"
#include "games/words/labels.h"
#include "games/words/load_word_level.h"
#include "games/words/word_hint.h"
#include "platform/media/render_data.h"
#include "platform/media/sound.h"
#include "platform/media/ui.h"
#include "platform/physics/physics2d.h"
#include "platform/services/download.h"
#include "shell/navigation.h"

namespace content::words {

// Registers one builder per scene name, and those names, all made by levelScene, also key the
// solved marks, so menu buttons, next-level links and progress must agree on them. buildLevel
// takes the level's crossword, has buildGrid make the tile and slot objects, gives both to the
// board component, then points the hint, picture loader and win panel at the same objects.
// cellCentre is the one mapping from cell to world, shared by the grid and the hint's lines. The
// win panel and the retry button are built hidden, and the components that hold them are wired
// before the builder returns.
gp::vec3 cellCentre(int row, int col) {
    // Column 3 and row 3 are the middle of the 7 x 7 grid. Rows count downwards while world y
    // grows upwards, hence 3 - row: cell (0, 0) lands at x = -3.9, y = -2.6 + 3.9 = 1.3.
    return {kGridCentre.x + (col - 3) * kCellStep, kGridCentre.y + (3 - row) * kCellStep, 0};
}

namespace {

using gp::Color;
using gp::GameObject;
using gp::vec2;
using gp::vec3;
using namespace games::words;

const Color kSky = Color::hex(0x1D2A3A);
const Color kTile = Color::hex(0x2F7DD1);
const Color kEmptyCell = Color::hex(0x2C3D52);
const Color kSoftText = Color::hex(0xC9D4E0);

// Entry n - 1 belongs to level n, the same order in which buildMenu creates its buttons.
std::vector<std::string> levelScenes() {
    std::vector<std::string> scenes;
    for (int n = 1; n <= static_cast<int>(wordLevels().size()); ++n)
        scenes.push_back(levelScene(n));
    return scenes;
}

void toMenu() {
    gp::SceneManager::loadScene("words");
}

// ---- the level menu ------------------------------------------------------------------

void buildMenu() {
    using namespace kit;
    gp::Transform* c = screen({.background = kSky});
    heading(c, {.title = "Words",
                .subtitle = "Pick a picture puzzle",
                .titlePlace = top({1000, 130}, kBannerStrip + 20),
                .subtitlePlace = top({1000, 60}, kBannerStrip + 150),
                .titleSize = 100,
                .subtitleSize = 44,
                .titleColor = kWhite,
                .subtitleColor = kSoftText});

    // Six columns of 140 with five gaps of 20 fill the width of 940 exactly. The 51 levels need
    // nine rows, 9 * 140 + 8 * 16 = 1388, which just fits the height of 1390.
    gp::GridLayoutGroup* levels = grid(c, {.name = "Levels",
                                           .place = top({940, 1390}, kBannerStrip + 230),
                                           .cellSize = {140, 140},
                                           .spacing = {20, 16},
                                           .columns = 6});
    GameObject* loadingPanel = loadingBarPanel("loadingPanl", c);
    // One component on the grid's object serves all the level buttons, so the loading panel is set
    // in a single place.
    auto* menu = levels->gameObject()->addComponent<loadWordLevel>();
    menu->loadingPanl = loadingPanel;
    // The click handlers keep this reference instead of the raw pointer and test it before the
    // call, so a click does nothing once the component is gone.
    gp::Ref<loadWordLevel> ref = menu;
    const int count = static_cast<int>(wordLevels().size());
    for (int n = 1; n <= count; ++n) {
        const std::string scene = levelScene(n);
        // The hue runs from 0.58 at level 1 through 0.33 at level 26 to 0.08 at level 51. The 50
        // is the number of steps between 51 levels; a much longer list would take the hue below
        // zero, which the colour below wraps by adding 1.
        const float hue = 0.58f - 0.5f * (n - 1) / 50.f;
        button(&levels->transform(), {.name = "Level " + std::to_string(n),
                                      .place = {.anchor = {0, 1}, .size = {140, 140}},
                                      .caption = "",
                                      .color = Color::hsv(hue < 0 ? hue + 1 : hue, 0.62f, 0.82f),
                                      .fontSize = 56,
                                      .radius = 30,
                                      .onClick =
                                          [ref, scene] {
                                              if (ref) ref->LoadWordScene(scene);
                                          },
                                      .binding = "loadWordLevel.LoadWordScene(" + scene + ")"});
    }
    // Comes after the loop because it works on the buttons already under the grid.
    markSolvedButtons(&levels->transform(), levelScenes());

    button(c, {.name = "Back",
               .place = bottom({300, 110}, 50, -330),
               .caption = "Back",
               .color = kGrey,
               .onClick = [] { gp::SceneManager::loadScene(1); },
               .binding = "SceneManager.loadScene(1)"});
    // The saved "i" bar: nothing stores the key yet, so it sits small and empty by the back
    // button.
    panel(c, {.name = "BarBack", .place = bottom({420, 26}, 92, 230), .color = kEmptyCell});
    // Has the same place and size as BarBack and is created after it, so the green fill lies over
    // the dark track.
    gp::Image* bar = panel(c, {.name = "ug", .place = bottom({420, 26}, 92, 230), .color = kGreen});
    bar->fillMethod = gp::FillMethod::Horizontal;
    bar->setFillAmount(0);
    bar->gameObject()->addComponent<ug>();
    // Keep the loading panel on top of the buttons.
    loadingPanel->transform().setAsLastSibling();
}

// ---- a level -------------------------------------------------------------------------

struct Board {
    // Both parents get one child per cell in the same order, so child n of board and child n of
    // slots stand at the same spot.
    GameObject* board = nullptr;
    GameObject* slots = nullptr;
};

// Treats all cells alike, whether or not they hold a letter; buildLevel passes the layout itself
// to the board component through its data field.
Board buildGrid(const games::words::ArrayLayouti1& layout) {
    GameObject* slots = gp::createObject("Slots");
    GameObject* board = gp::createObject("Board");
    for (int n = 0; n < 49; ++n) {
        // Cells are numbered row by row: n = 10 gives row 1, column 3, whose centre is (0, 0) in
        // the world.
        const vec3 at = cellCentre(n / 7, n % 7);
        GameObject* slot = gp::createObject("Slot " + std::to_string(n), &slots->transform());
        slot->transform().setPosition(at);
        // The board paints a letter slot's own renderer black; it draws nothing, so the cell
        // a tile is lifted from shows the same well as every other cell.
        auto* ss = slot->addComponent<gp::SpriteRenderer>();
        ss->sprite = gp::Sprite::rect(2, 2, Color(0, 0, 0, 0));
        ss->sortingOrder = -1;
        // The well is a child with its own renderer, so its colour stays independent of whatever
        // tint the slot's renderer receives.
        GameObject* well = gp::createObject("Well", &slot->transform());
        well->transform().setPosition(at);
        auto* ws = well->addComponent<gp::SpriteRenderer>();
        ws->sprite = slotSprite();
        ws->color = kEmptyCell;
        ws->sortingOrder = -1;

        GameObject* tile = gp::createObject("Tile " + std::to_string(n), &board->transform());
        tile->transform().setPosition(at);
        auto* sr = tile->addComponent<gp::SpriteRenderer>();
        sr->sprite = tileSprite();
        sr->color = kTile;
        // A tile starts off in three ways: renderer, collider and, at the end of the loop, the
        // whole object. Activating the object alone neither draws the tile nor lets it be hit.
        sr->setEnabled(false);
        auto* col = tile->addComponent<gp::BoxCollider2D>();
        col->size = {kTileSize, kTileSize};
        col->setEnabled(false);
        tile->addComponent<box8>();

        GameObject* holder = gp::createObject("Letter", &tile->transform());
        auto* canvas = holder->addComponent<gp::Canvas>();
        canvas->worldSpace = true;
        // Scales the canvas so that its kTilePixels square covers exactly kTileSize world units,
        // which keeps the letter aligned with the tile sprite and the collider.
        canvas->worldPerPixel = kTileSize / kTilePixels;
        holder->addComponent<gp::UiRect>()->sizeDelta = {kTilePixels, kTilePixels};
        GameObject* text = kit::element("Text", &holder->transform(), kit::fill());
        kit::addText(
            text,
            {.text = "", .fontSize = 78, .color = Color::white(), .bold = true, .wrap = false});
        tile->setActive(false);
    }
    (void)layout;
    return {board, slots};
}

// The win panel: a plain root (shown by the board) over the card's canvas and the fireworks.
GameObject* buildWinPanel(int level) {
    using namespace kit;
    GameObject* root = gp::createObject("winPanl");
    // Above the fireworks, which burst round the middle of the screen: the card stands in the
    // lower half, so they show over the board above it and never over its buttons.
    gp::Transform* layer = canvas({.name = "WinCanvas", .sortingOrder = 30});
    // Hangs the card under the plain root, so switching that one object shows or hides card and
    // fireworks together.
    layer->setParent(&root->transform(), false);
    const int count = static_cast<int>(wordLevels().size());
    // The last level has no successor, so its button leads back to the menu scene, and its caption
    // changes by the same test.
    const std::string next = level < count ? levelScene(level + 1) : std::string("words");
    Card card = winPanel(
        layer, {.name = "WinPanel",
                .title = "Well done!",
                .card = {.size = {860, 1010}, .pos = {0, -440}, .dim = Color(0, 0, 0, 0.3f)},
                .buttons = {{.name = "NextButton",
                             .caption = level < count ? "Next level" : "All done",
                             .color = kGreen},
                            {.name = "ReplayButton", .caption = "Play again", .color = kAccent},
                            {.name = "MenuButton", .caption = "Levels", .color = kGrey}}});
    // The card itself stays active; its visibility is left to the outer root, which is switched
    // off at the end.
    card.root->setActive(true);
    std::string found;
    // Lists the words really laid in the grid, which can be fewer than the level's data holds,
    // with two spaces between them.
    for (const Placement& p : levelCrossword(level).placed)
        found += (found.empty() ? "" : "  ") + p.word;
    label(card.card, {.name = "Words",
                      .place = top({800, 130}, 230),
                      .text = found,
                      .fontSize = 50,
                      .color = kInk,
                      .bold = true});
    GameObject* loading = loadingBarPanel("loadingPanl", layer);
    // The names looked up here must match those given to winPanel above. A missing button yields
    // nullptr and its wiring is skipped.
    auto find = [&](const std::string& name) -> GameObject* {
        gp::Transform* t = card.card->find(name);
        return t ? t->gameObject() : nullptr;
    };
    if (GameObject* b = find("NextButton")) {
        auto* go = b->addComponent<shell::loadSinWithNameAndLoadingPanl>();
        go->sceneName = next;
        go->ifLoadingPanl = loading;
        auto* pulse = b->addComponent<alldn>();
        pulse->initialscale = vec3(1);
        pulse->wantscale = vec3(1.08f, 1.08f, 1);
        pulse->secondsForOneLength = 0.6f;
    }
    if (GameObject* b = find("ReplayButton")) b->addComponent<shell::reloadThis>();
    if (GameObject* b = find("MenuButton")) {
        auto* chng = b->addComponent<shell::ChngSin>();
        shell::attachToOwnButton(
            b,
            [r = gp::Ref<shell::ChngSin>(chng)] {
                if (r) r->ChangeScene("words");
            },
            "ChngSin.ChangeScene(words)");
    }

    // A child of the root but not of WinCanvas, because each burst brings its own world-space
    // canvas, at order 20 against the card's 30.
    GameObject* fw = gp::createObject("Fireworks", &root->transform());
    fw->addComponent<firwa>();
    const Color colours[] = {Color::hex(0xFFD23F), Color::hex(0xFF5D8F), Color::hex(0x5CE1E6),
                             Color::hex(0x9BE564)};
    const float pitch[] = {520, 660, 780, 440};
    // The loop indexes both colours and pitch, so each array needs an entry for every burst.
    for (int b = 0; b < 4; ++b) {
        GameObject* burst = gp::createObject("Burst " + std::to_string(b), &fw->transform());
        auto* bc = burst->addComponent<gp::Canvas>();
        bc->worldSpace = true;
        // At 0.01 units per pixel the 220-pixel burst is 2.2 world units across.
        bc->worldPerPixel = 0.01f;
        bc->sortingOrder = 20;
        burst->addComponent<gp::UiRect>()->sizeDelta = {220, 220};
        GameObject* pic = kit::element("Spark", &burst->transform(), kit::fill());
        pic->addComponent<gp::Image>()->sprite = burstSprite(colours[b]);
        auto* sound = burst->addComponent<gp::AudioSource>();
        // The second frequency is 2.2 times the first, for example 520 and 1144 for burst 0, so
        // the four bursts sound different.
        sound->clip = gp::AudioClip::chirp(pitch[b], pitch[b] * 2.2f, 0.35f, 0.35f,
                                           "firework " + std::to_string(b));
        // Showing the root does not show a burst; each one must be activated by itself.
        burst->setActive(false);
    }
    root->setActive(false);
    return root;
}

void buildLevel(int level) {
    using namespace kit;
    const auto& levels = wordLevels();
    // Keeps the index below in range: level 0 or 52 builds nothing at all.
    if (level < 1 || level > static_cast<int>(levels.size())) return;
    const WordLevel& data = levels[static_cast<size_t>(level - 1)];
    camera({.background = kSky, .orthographicSize = 9.6f});

    const Crossword& cw = levelCrossword(level);
    Board grid = buildGrid(cw.layout);
    // Added once the grid is complete, so the tiles and slots exist before the component that
    // works on them.
    auto* board = grid.board->addComponent<j8i1>();
    board->url = gp::pictureUrl(data.picture);
    board->data = cw.layout;
    board->friend_ = grid.slots;

    gp::Transform* hud = canvas({.name = "Canvas"});
    label(hud, {.name = "Title",
                .place = top({1000, 90}, kBannerStrip + 16),
                .text = "Level " + std::to_string(level),
                .fontSize = 64,
                .color = kWhite,
                .bold = true});
    panel(hud, {.name = "PictureFrame",
                .place = top({440, 440}, kBannerStrip + 116),
                .color = kWhite,
                .radius = 36});
    // Sits 20 pixels inside the white frame on every side (440 against 400, top offset 136 against
    // 116) and is created later, so it covers the frame's middle.
    gp::Image* picture =
        panel(hud, {.name = "Picture", .place = top({400, 400}, kBannerStrip + 136)});
    picture->preserveAspect = true;
    gp::Text* status = label(hud, {.name = "statusTxt",
                                   .place = top({1000, 60}, kBannerStrip + 566),
                                   .text = "",
                                   .fontSize = 40,
                                   .color = kSoftText});
    // Centred on the picture: 281 + 110 / 2 = 336, the same as the frame's 116 + 440 / 2.
    gp::Button* retry = button(hud, {.name = "rb",
                                     .place = top({360, 110}, kBannerStrip + 281),
                                     .caption = "Retry",
                                     .color = kOrange});
    button(hud, {.name = "MenuButton",
                 .place = bottom({300, 100}, 40, -340),
                 .caption = "Levels",
                 .color = kGrey,
                 .onClick = toMenu,
                 .binding = "SceneManager.loadScene(words)"});
    // Used both as the first text and as the hint's idle text, so the two cannot drift apart.
    const std::string howTo = "Drag a letter onto another to swap them.";
    gp::Text* hint = label(hud, {.name = "Hint",
                                 .place = bottom({620, 100}, 40, 150),
                                 .text = howTo,
                                 .fontSize = 34,
                                 .color = kSoftText});
    // Real words in the wrong places get a word of their own, at the same spot.
    auto* wrongWords = grid.board->addComponent<wordHint>();
    wrongWords->board = board;
    wrongWords->text = hint;
    wrongWords->idle = howTo;
    wrongWords->idleColor = kSoftText;
    // Turns each placed word into its cell centres in reading order. A three-letter word going
    // down from (1, 2) gives cells (1, 2), (2, 2) and (3, 2).
    for (const Placement& p : cw.placed) {
        std::vector<vec3> cells;
        for (int k = 0; k < static_cast<int>(p.word.size()); ++k)
            cells.push_back(cellCentre(p.row + (p.down ? k : 0), p.col + (p.down ? 0 : k)));
        wrongWords->lines.push_back(std::move(cells));
    }
    // The words the pack knows: every level's.
    for (const WordLevel& l : levels)
        for (const std::string& w : l.words) wrongWords->vocabulary.insert(w);

    GameObject* loader = gp::createObject("Picture loader");
    auto* cb = loader->addComponent<CallbacksExample>();
    cb->image = picture;
    cb->statusTxt = status;
    // The loader gets the button's object rather than the button, since what changes is whether it
    // is active.
    cb->rb = retry->gameObject();
    cb->loadingSpr = loadingTexture();
    retry->onClick.addListener(shell::bindClick(cb, &CallbacksExample::reloadScene),
                               "CallbacksExample.reloadScene");
    retry->gameObject()->setActive(false);

    board->winPanl = buildWinPanel(level);
    // Uses the same scene name as the menu's marks; with a different key a win would not show up
    // there.
    markSolvedOnWin(board->winPanl.get(), levelScene(level));
}

}  // namespace

std::string progress() {
    return solvedText(levelScenes());
}

void addScenes(gp::SceneList& list) {
    list.add("words", buildMenu);
    const int count = static_cast<int>(wordLevels().size());
    // Captures n by value, so each scene keeps its own level number after the loop has moved on.
    for (int n = 1; n <= count; ++n) list.add(levelScene(n), [n] { buildLevel(n); });
}

}  // namespace content::words
