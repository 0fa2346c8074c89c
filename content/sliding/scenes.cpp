// The sliding puzzle's two boards: the intro over the solved picture, the board with its tiles,
// slot markers and empty cell, the controls and the win panel.
#include "content/sliding/scenes.h"

#include <map>
#include <memory>
#include <string>

#include "content/sliding/art.h"
#include "content/ui_kit.h"
#include "games/sliding/buttons.h"
#include "games/sliding/game_script.h"
#include "games/sliding/game_script_easy.h"
#include "games/sliding/hidetilesra.h"
#include "games/sliding/hidetilesra_easy.h"
#include "games/sliding/solved_counter.h"
#include "games/sliding/tile_manager.h"
#include "games/sliding/tile_manager_easy.h"
#include "games/sliding/tiles_script.h"
#include "games/sliding/tiles_script_easy.h"
#include "platform/core/camera.h"
#include "platform/core/prefs.h"
#include "platform/media/render_data.h"
#include "platform/media/ui.h"
#include "platform/physics/physics2d.h"

namespace content::sliding {

// Cells step right and down from the top left one, which lies `first` away from the centre on both
// axes. For side 3 `first` is -1.65, so row 0, col 0 is at (-0.85, 1.75) and row 2, col 2 at
// (2.45, -1.55). Any side other than 3 takes the normal board's centre.
gp::vec3 cellCentre(int side, int row, int col) {
    gp::vec2 centre = side == 3 ? kEasyCentre : kNormalCentre;
    float first = -(side - 1) * 0.5f * kCellStep;
    return {centre.x + first + col * kCellStep, centre.y - first - row * kCellStep, 0};
}

namespace {

using gp::Color;
using gp::GameObject;
using gp::vec2;
using gp::vec3;
using namespace games::sliding;

const Color kSky = Color::hex(0x1F2B3A);
// Each board tile's component gets both the away and the home pair; intro pieces and goal tiles
// are drawn in the home pair from the start.
const Color kAwayTile = Color::hex(0xF3D9AE);
const Color kAwayNumber = Color::hex(0x5B3A1E);
const Color kHomeTile = Color::hex(0x45B86B);
const Color kHomeNumber = Color::white();
const Color kSoftText = Color::hex(0xC9D4E0);

constexpr float kCameraSize = 6.8f;

// Names the component types of one board so that buildBoard can be a single template. EasyParts
// has to offer the same four names, or buildBoard<EasyParts> will not compile.
struct NormalParts {
    using Board = TileManager;
    using Tile = TilesScript;
    using Tap = GameScript;
    using Intro = hidetilesra;
};
struct EasyParts {
    using Board = TileManagerEasy;
    using Tile = TilesScriptEasy;
    using Tap = GameScriptEasy;
    using Intro = hidetilesraEasy;
};

// The number on a tile: a world canvas on child 0, its text on that canvas's child 0.
void addNumber(GameObject* tile, int number, Color color) {
    GameObject* holder = gp::createObject("NumberCanvas", &tile->transform());
    auto* canvas = holder->addComponent<gp::Canvas>();
    canvas->worldSpace = true;
    // 100 canvas units at 0.01 world units each make the canvas one world unit wide, the size of a
    // tile at scale 1. As the tile's child it grows along with the tile.
    canvas->worldPerPixel = 0.01f;
    canvas->sortingOrder = 1;
    holder->addComponent<gp::UiRect>()->sizeDelta = {100, 100};
    GameObject* text = kit::element("Number", &holder->transform(), kit::fill());
    kit::addText(text, {.text = std::to_string(number),
                        .fontSize = 54,
                        .color = color,
                        .bold = true,
                        .wrap = false});
}

// The shared look of board tiles, intro pieces and goal tiles. It leaves the object at scale 1, so
// callers that want it to fill a cell set kTileScale themselves.
GameObject* tileLook(const std::string& name, gp::Transform* parent, vec3 at, int number,
                     Color tile, Color text, int order) {
    GameObject* o = gp::createObject(name, parent);
    o->transform().setPosition(at);
    auto* sr = o->addComponent<gp::SpriteRenderer>();
    sr->sprite = tileSprite();
    sr->color = tile;
    sr->sortingOrder = order;
    addNumber(o, number, text);
    return o;
}

GameObject* frame(const std::string& name, int side, vec2 centre) {
    GameObject* o = gp::createObject(name);
    o->transform().setPosition({centre.x, centre.y, 0});
    auto* sr = o->addComponent<gp::SpriteRenderer>();
    sr->sprite = frameSprite(side);
    // Order -1 keeps the plate behind the intro and goal tiles (1) and the board tiles (2).
    sr->sortingOrder = -1;
    return o;
}

struct Built {
    gp::Ref<GameObject> board;
    gp::Transform* hud = nullptr;
};

// The board, its markers, the empty cell, the tap handler and the intro over the solved picture.
template <class Parts>
Built buildBoard(int side, vec2 centre) {
    // One cell has no tile, so side 4 gives 15 tiles and side 3 gives 8.
    const int tiles = side * side - 1;
    frame("Frame", side, centre);

    GameObject* slots = gp::createObject("Slots");
    GameObject* board = gp::createObject("Board");
    auto* manager = board->addComponent<typename Parts::Board>();
    manager->c = kHomeTile;
    manager->g = slots;
    for (int i = 0; i < tiles; ++i) {
        // Cells are filled row by row: on side 4, i = 5 is tile 6 in row 1, column 1. Slot and
        // tile are created in the same pass, so child i of Slots marks the home of child i of
        // Board.
        const vec3 home = cellCentre(side, i / side, i % side);
        gp::createObject("Slot " + std::to_string(i + 1), &slots->transform())
            ->transform()
            .setPosition(home);
        GameObject* t = tileLook("Tile " + std::to_string(i + 1), &board->transform(), home, i + 1,
                                 kAwayTile, kAwayNumber, 2);
        // Each tile starts with its collider off and itself inactive; nothing in this builder
        // turns either on.
        t->addComponent<gp::BoxCollider2D>()->setEnabled(false);
        auto* ts = t->addComponent<typename Parts::Tile>();
        ts->Inic = kAwayTile;
        ts->endc = kHomeTile;
        ts->initC = kAwayNumber;
        ts->endtc = kHomeNumber;
        t->setActive(false);
    }
    // The board starts hidden while the intro pieces show the solved picture. The intro component
    // is handed this inactive board at the end.
    board->setActive(false);

    GameObject* empty = gp::createObject("EmptySpace");
    // The bottom right cell is the one that is no tile's home, so the empty space starts there.
    // The tap handler holds the object itself.
    empty->transform().setPosition(cellCentre(side, side - 1, side - 1));
    gp::createObject("GameScript")->addComponent<typename Parts::Tap>()->emptySpace = empty;

    GameObject* intro = gp::createObject("Intro");
    for (int i = 0; i < tiles; ++i) {
        GameObject* piece =
            tileLook("Piece " + std::to_string(i + 1), &intro->transform(),
                     cellCentre(side, i / side, i % side), i + 1, kHomeTile, kHomeNumber, 1);
        // Pieces are at full cell size at once, while the board's own tiles are left at scale 1.
        piece->transform().setLocalScale(vec3(kTileScale));
    }
    intro->addComponent<typename Parts::Intro>()->g = board;
    return {board, nullptr};
}

void hudTexts(gp::Transform* hud, const std::string& mode, const std::string& hint) {
    kit::label(hud, {.name = "Title",
                     .place = kit::top({1000, 120}, kit::kBannerStrip + 30),
                     .text = "Sliding puzzle",
                     .fontSize = 88,
                     .color = kit::kWhite,
                     .bold = true});
    kit::label(hud, {.name = "Mode",
                     .place = kit::top({1000, 70}, kit::kBannerStrip + 150),
                     .text = mode,
                     .fontSize = 48,
                     .color = kSoftText});
    kit::label(hud, {.name = "Hint",
                     .place = kit::bottom({1000, 150}, 40),
                     .text = hint,
                     .fontSize = 40,
                     .color = kSoftText});
}

// Opens whatever scene has index 1, so the main menu has to keep that index.
void toMainMenu() {
    gp::SceneManager::loadScene(1);
}

// Centred at -340 and 300 wide, it spans -490 to -190. The switch button, at 280 and 420 wide,
// spans 70 to 490 in the same row, so both keep within the 1000 width of the texts.
void menuButton(gp::Transform* hud) {
    kit::button(hud, {.name = "MenuButton",
                      .place = kit::top({300, 120}, kit::kBannerStrip + 240, -340),
                      .caption = "Menu",
                      .color = kit::kGrey,
                      .onClick = toMainMenu,
                      .binding = "SceneManager.loadScene(1)"});
}

// The click handler runs long after this call returns, so it captures its own copy of the scene
// name rather than the reference.
void switchButton(gp::Transform* hud, const std::string& caption, const std::string& scene) {
    kit::button(hud, {.name = "SwitchButton",
                      .place = kit::top({420, 120}, kit::kBannerStrip + 240, 280),
                      .caption = caption,
                      .color = kit::kAccent,
                      .onClick = [scene] { gp::SceneManager::loadScene(scene); },
                      .binding = "SceneManager.loadScene(" + scene + ")"});
}

// Goes by the active index, so the same handler restarts either board.
void reload() {
    gp::SceneManager::loadScene(gp::SceneManager::activeSceneIndex());
}

// `before` runs first (the normal board counts its solve there), then `go` leaves the scene.
std::function<void()> leave(const std::function<void()>& before, void (*go)()) {
    // Both functions are captured by value because the buttons keep the closure. An empty `before`
    // is skipped, which is how the easy board asks for no extra step. `before` looks at objects of
    // the current scene, so it has to come ahead of the scene change.
    return [before, go] {
        if (before) before();
        go();
    };
}

// Builds the panel on its own canvas with order 10 and returns its root, which the caller stores
// in the board manager's winPanl. Both buttons go through leave(), so `before` runs whichever way
// the player leaves.
gp::GameObject* winPanel(const std::function<void()>& before, bool showCount) {
    gp::Transform* layer = kit::canvas({.name = "WinCanvas", .sortingOrder = 10});
    kit::Card card = kit::winPanel(layer, {.name = "winPanl",
                                           .title = "Solved!",
                                           .card = {.size = {860, 820}},
                                           .buttons = {{.name = "PlayAgainButton",
                                                        .caption = "Play again",
                                                        .color = kit::kGreen,
                                                        .onClick = leave(before, reload),
                                                        .binding = "reload"},
                                                       {.name = "WinMenuButton",
                                                        .caption = "Menu",
                                                        .color = kit::kGrey,
                                                        .onClick = leave(before, toMainMenu),
                                                        .binding = "SceneManager.loadScene(1)"}}});
    gp::Text* line = kit::label(card.card, {.name = "Line",
                                            .place = kit::top({780, 70}, 245),
                                            .text = "Every tile is home.",
                                            .fontSize = 46,
                                            .color = kit::kInk});
    // The component is added to the text line itself, with its own prefix here; the easy board's
    // HUD line uses the same component with the default prefix.
    if (showCount) line->gameObject()->addComponent<solvedCounter>()->prefix = "Boards solved: ";
    return card.root;
}

void buildNormal() {
    kit::camera({.background = kSky, .orthographicSize = kCameraSize, .position = {0, 0, -10}});
    Built b = buildBoard<NormalParts>(4, kNormalCentre);

    gp::Transform* hud = kit::canvas({.name = "Canvas"});
    hudTexts(hud, "Normal 4 x 4",
             "Tap a tile next to the empty cell to slide it.\nTiles turn green at home.");
    // Leaving a solved board counts it among the solved boards.
    GameObject* score = gp::createObject("TileScore");
    gp::Ref<addTileScore> adder = score->addComponent<addTileScore>();
    // Looked up on the board that buildBoard returned, so the board has to be built before this
    // point.
    gp::Ref<TileManager> manager = b.board->getComponent<TileManager>();
    // Both refs are resolved at the click, not here, and a null one means no count. winPanl is
    // also read at the click, which lets this closure exist before the panel does. Requiring the
    // panel to be active keeps an unsolved board from being counted.
    auto countIfSolved = [adder, manager] {
        auto* m = manager.get();
        auto* a = adder.get();
        if (m && a && m->winPanl && m->winPanl->activeInHierarchy()) a->addscore();
    };
    menuButton(hud);
    switchButton(hud, "Easy 3 x 3", "slidingeasy");
    // The panel's buttons need countIfSolved, and countIfSolved needs the manager, so this
    // assignment closes the circle last.
    manager->winPanl = winPanel(countIfSolved, false);
}

void buildEasy() {
    // The camera sits 1 unit above the board's centre (0.8, 0.1), the same offset as on the normal
    // board. The goal's centre and its view are both shifted by 12, so the goal appears at the
    // same place on screen as the board. Change the three 12s together.
    const vec3 boardView{0.8f, 1.1f, -10};
    const vec3 goalView = boardView + vec3(12, 0, 0);
    kit::camera({.background = kSky, .orthographicSize = kCameraSize, .position = boardView});
    Built b = buildBoard<EasyParts>(3, kEasyCentre);

    // The goal: the solved board, off to the side, for the goal button to look at.
    const vec2 goalCentre = kEasyCentre + vec2(12, 0);
    frame("GoalFrame", 3, goalCentre);
    GameObject* goal = gp::createObject("Goal");
    for (int i = 0; i < 8; ++i) {
        // The tile's home cell shifted by the same 12 units: goal tile 5 (i = 4) is the middle
        // cell, at (12.8, 0.1).
        vec3 at = cellCentre(3, i / 3, i % 3) + vec3(12, 0, 0);
        tileLook("Goal " + std::to_string(i + 1), &goal->transform(), at, i + 1, kHomeTile,
                 kHomeNumber, 1)
            ->transform()
            .setLocalScale(vec3(kTileScale));
    }

    gp::Transform* hud = kit::canvas({.name = "Canvas"});
    hudTexts(hud, "Easy 3 x 3",
             "Tap a tile next to the empty cell to slide it.\nTiles turn green at home.");
    menuButton(hud);
    switchButton(hud, "Normal 4 x 4", "sliding");
    gp::Text* solved = kit::label(hud, {.name = "123",
                                        .place = kit::top({600, 80}, kit::kBannerStrip + 390),
                                        .text = "Solved: 0",
                                        .fontSize = 52,
                                        .color = kit::kWhite,
                                        .bold = true});
    // "Solved: 0" is just the starting text; the counter component sits on the same object as the
    // text.
    solved->gameObject()->addComponent<solvedCounter>();

    gp::Button* showGoal = kit::button(hud, {.name = "GoalButton",
                                             .place = kit::bottom({440, 120}, 220),
                                             .caption = "Show the goal",
                                             .color = kit::kOrange});
    // Shares the exact place of the goal button, so just one of the two may be active at a time.
    // Each handler hides its own button and shows the other.
    gp::Button* back = kit::button(hud, {.name = "CameraButton",
                                         .place = kit::bottom({440, 120}, 220),
                                         .caption = "Back to board",
                                         .color = kit::kAccent});
    // The handlers hold refs and test them before use, since they run later than this builder.
    gp::Ref<GameObject> goalObj = showGoal->gameObject(), backObj = back->gameObject();
    showGoal->onClick.addListener(
        [goalObj, backObj, goalView] {
            // With no main camera the view stays put, but the buttons still swap.
            if (gp::Camera* cam = gp::Camera::main()) cam->transform().setPosition(goalView);
            if (goalObj) goalObj->setActive(false);
            if (backObj) backObj->setActive(true);
        },
        "show the goal");
    // The way back goes through this component's easyMoveCamera instead of setting a position
    // here, so the return view is not taken from boardView.
    gp::Ref<moveCam123> mover = backObj->addComponent<moveCam123>();
    back->onClick.addListener(
        [mover, goalObj, backObj] {
            if (auto* m = mover.get()) m->easyMoveCamera();
            if (backObj) backObj->setActive(false);
            if (goalObj) goalObj->setActive(true);
        },
        "moveCam123.easyMoveCamera");
    // The scene opens on the board, so the way back is hidden until the goal is shown.
    backObj->setActive(false);

    // The empty function means leaving this board adds nothing to a count, while `true` puts the
    // solved count on the panel.
    b.board->getComponent<TileManagerEasy>()->winPanl = winPanel({}, true);
}

}  // namespace

// Both forms of the text are the same because the wording does not change with the number: "1 easy
// solved", "2 easy solved".
std::string progress() {
    return kit::countText(gp::Prefs::getInt("123"), " easy solved", " easy solved");
}

// The names must match the strings given to switchButton, or the buttons that swap boards would
// ask for a scene that is not in the list.
void addScenes(gp::SceneList& list) {
    list.add("sliding", buildNormal);
    list.add("slidingeasy", buildEasy);
}

}  // namespace content::sliding
