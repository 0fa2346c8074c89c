// The 2048 scenes: "2048" with instant moves and "2048timed" with moves that step cell by cell.
#include "content/game2048/scenes.h"

#include <algorithm>
#include <memory>
#include <string>

#include "content/controls.h"
#include "content/ui_kit.h"
#include "games/game2048/auto_grid_layout.h"
#include "games/game2048/game_manager.h"
#include "games/game2048/input_managers.h"
#include "games/game2048/score_tracker.h"
#include "games/game2048/tile.h"
#include "platform/core/camera.h"
#include "platform/core/prefs.h"
#include "platform/media/animation.h"
#include "platform/media/render_data.h"
#include "platform/media/ui.h"
#include "shell/sounds.h"

namespace content::game2048 {
namespace {

using gp::Color;
using gp::GameObject;
using gp::vec2;

// Builds the 2048 screen for two scenes that differ only in the delay between steps of a move. The
// header, board, end panel and their texts are made first, because the manager object is then
// wired to them through its fields. Button listeners come last, since they need the manager and
// the confirmation card. Changing the mode means loading the other scene, so no game state is
// carried over by this code. The menu's progress line is read from saved preferences and needs no
// scene.
const Color kBackground = Color::hex(0xFAF8EF);
const Color kBoard = Color::hex(0xBBADA0);
const Color kEmptyCell = Color::hex(0xCDC1B4);
const Color kDarkText = Color::hex(0x776E65);
const Color kLightText = Color::hex(0xF9F6F2);
const Color kButton = Color::hex(0x8F7A66);

// Looks of 2 ... 4096: pale for small numbers, warm oranges and reds, then golds, then a dark
// tile so the largest numbers stand apart.
const games::game2048::TileStyle kStyles[12] = {
    {2, Color::hex(0xEEE4DA), kDarkText},     {4, Color::hex(0xEDE0C8), kDarkText},
    {8, Color::hex(0xF2B179), kLightText},    {16, Color::hex(0xF59563), kLightText},
    {32, Color::hex(0xF67C5F), kLightText},   {64, Color::hex(0xF65E3B), kLightText},
    {128, Color::hex(0xEDCF72), kLightText},  {256, Color::hex(0xEDCC61), kLightText},
    {512, Color::hex(0xEDC850), kLightText},  {1024, Color::hex(0xEDC53F), kLightText},
    {2048, Color::hex(0xEDC22E), kLightText}, {4096, Color::hex(0x3C3A32), kLightText},
};

using kit::Place;

// Using one point as both anchor and pivot makes pos the offset between matching corners. With {1,
// 1} and x = -60, the element's right edge sits 60 pixels inside the parent's right edge, whatever
// its width; inward offsets from the right or the top are negative.
Place corner(vec2 anchor, vec2 size, vec2 pos) {
    return {.anchor = anchor, .pivot = anchor, .size = size, .pos = pos};
}

// Fixes the shared look only. Callers keep the returned button and add its listener later, when
// the objects the click needs exist.
gp::Button* button(const std::string& name, gp::Transform* parent, const Place& place,
                   const std::string& caption) {
    return kit::button(parent, {.name = name,
                                .place = place,
                                .caption = caption,
                                .color = kButton,
                                .textColor = kLightText,
                                .fontSize = 44,
                                .radius = 18});
}

// Returns the text with the number and not the box, as that is what the score tracker is given to
// write to. The box hangs from the top right corner: at 250 wide, offsets -60 and -330 leave a gap
// of 20 between the two boxes.
gp::Text* scoreBox(const std::string& name, gp::Transform* parent, vec2 pos,
                   const std::string& caption) {
    gp::Image* box = kit::panel(
        parent,
        {.name = name, .place = corner({1, 1}, {250, 150}, pos), .color = kBoard, .radius = 16});
    gp::Transform* b = &box->transform();
    kit::label(b, {.name = "Caption",
                   .place = corner({0.5f, 1}, {250, 56}, {0, -10}),
                   .text = caption,
                   .fontSize = 34,
                   .color = Color::hex(0xEEE4DA),
                   .bold = true,
                   .wrap = false});
    return kit::label(b, {.name = "Value",
                          .place = corner({0.5f, 0}, {250, 90}, {0, 8}),
                          .text = "0",
                          .fontSize = 60,
                          .color = Color::white(),
                          .bold = true,
                          .wrap = false});
}

// Made once for a board and held by shared pointers, so the sixteen cells use the same two clips.
struct CellClips {
    std::shared_ptr<gp::AnimationClip> merge, appear;
};

// A short pulse on a merge and a grow-in for a new number, on the tile only (the slot stays).
CellClips makeCellClips() {
    CellClips c{gp::AnimationClip::make("Merge"), gp::AnimationClip::make("Appear")};
    // The last argument names the child to scale and has to match the tile's name in cell(). The
    // pulse peaks at 1.14 after 0.07 seconds and is back to full size at 0.14.
    c.merge->scale({{0, gp::vec3(1)}, {0.07f, gp::vec3(1.14f)}, {0.14f, gp::vec3(1)}},
                   "NumberedCell");
    // Ends at exactly full size, so a new tile is not left shrunken when the clip is over.
    c.appear->scale({{0, gp::vec3(0.5f)}, {0.12f, gp::vec3(1)}}, "NumberedCell");
    return c;
}

// One cell: an empty slot always shown, and the "NumberedCell" tile with its number on top.
void cell(gp::Transform* board, int row, int col, float cellSide, const CellClips& clips) {
    GameObject* o =
        gp::createObject("Cell " + std::to_string(row) + " " + std::to_string(col), board);
    // No place is given here: the cells are laid out by the grid component on the board.
    o->addComponent<gp::UiRect>();
    auto* tile = o->addComponent<games::game2048::Tile2048>();
    // The tile's zero-based position on the board, taken from the build loops; the object's name
    // carries the same pair, as in "Cell 2 3".
    tile->indRow = row;
    tile->indCol = col;

    auto* anim = o->addComponent<gp::Animator>();
    // The trigger names are the strings by which the clips are started, so renaming one here means
    // renaming it wherever it is fired.
    anim->addTrigger("Merge", clips.merge).addTrigger("Appear", clips.appear);

    // Neither panel below sets a place of its own, so the side worked out by build() is passed on
    // as the size of their sprites.
    const vec2 side{cellSide, cellSide};
    kit::panel(&o->transform(),
               {.name = "Slot", .color = kEmptyCell, .radius = 14, .spriteSize = side});
    // The number label becomes a child of this tile and so grows and shrinks with it, while the
    // slot beside it keeps its size. The first style's colour and the "2" are only starting looks.
    gp::Image* numbered = kit::panel(
        &o->transform(),
        {.name = "NumberedCell", .color = kStyles[0].TileColor, .radius = 14, .spriteSize = side});
    // Sized so four digits fit a cell; five (16384) just fit.
    kit::label(&numbered->transform(), {.name = "Number",
                                        .place = kit::fill(),
                                        .text = "2",
                                        .fontSize = 70,
                                        .color = kDarkText,
                                        .bold = true,
                                        .wrap = false});
}

}  // namespace

// Makes the scene for either mode: a delay of 0 is the instant game and anything above 0 the
// stepped one. The delay also picks the mode button's caption, the wording of the question and the
// scene to switch to.
void build(float delay) {
    // The footer says how to slide; while keys are in use it reads the keys' line instead, and
    // the line under the title keeps the goal.
    if (gp::KeyControls* keys = kit::keyControls("2048")) keys->hintName = "Footer";
    gp::Transform* canvas = kit::screen({.background = kBackground});

    kit::label(canvas, {.name = "Title",
                        .place = corner({0, 1}, {440, 190}, {60, -170}),
                        .text = "2048",
                        .fontSize = 150,
                        .color = kDarkText,
                        .bold = true,
                        .wrap = false})
        ->alignment = gp::TextAnchor::MiddleLeft;

    gp::Text* scoreText = scoreBox("ScoreBox", canvas, {-330, -190}, "SCORE");
    gp::Text* bestText = scoreBox("BestBox", canvas, {-60, -190}, "BEST");

    gp::Button* back = button("BackButton", canvas, corner({0, 1}, {230, 110}, {60, -380}), "Menu");
    // Switches between the two scenes, so a player reaches the stepped moves as well.
    const bool timed = delay > 0;
    // The caption names the mode the button leads to and not the one being played.
    gp::Button* mode = button("MoveModeButton", canvas, corner({0.5f, 1}, {330, 110}, {-35, -380}),
                              timed ? "Fast moves" : "Slow moves");
    gp::Button* newGame =
        button("NewGameButton", canvas, corner({1, 1}, {300, 110}, {-60, -380}), "New Game");

    kit::label(canvas, {.name = "Hint",
                        .place = corner({0.5f, 1}, {960, 80}, {0, -525}),
                        .text = "Join the numbers and reach 2048!",
                        .fontSize = 44,
                        .color = kDarkText});

    // The board's size feeds both its place and the cell side below, and the end panel reuses the
    // place, so the three stay in step.
    const vec2 boardSize{980, 980};
    const Place boardPlace = kit::at({0, -160}, boardSize);
    gp::Image* board =
        kit::panel(canvas, {.name = "Board", .place = boardPlace, .color = kBoard, .radius = 24});
    auto* grid = board->gameObject()->addComponent<games::game2048::AutoGridLayout2048>();
    // This padding and the spacing below are repeated as plain numbers in the cell side formula;
    // change them in both places.
    grid->padding = {24, 24, 24, 24};
    grid->spacing = {24, 24};
    grid->m_IsColumn = true;
    grid->m_Column = 4;
    // Three gaps of 24 and two paddings of 24 come off the width: (980 - 72 - 48) / 4 = 215 pixels
    // a cell.
    const float cellSide = (boardSize.x - 3 * 24 - 48) / 4;
    const CellClips clips = makeCellClips();
    // Cells are made row by row, so the fifth one is row 1, column 0. With four columns in the
    // grid, this order puts each cell where its indices say.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) cell(&board->transform(), r, c, cellSide, clips);

    // The name has to stay "Footer", since the key controls were told above to put their hint into
    // the object of that name.
    kit::label(canvas, {.name = "Footer",
                        .place = corner({0.5f, 0}, {960, 80}, {0, 170}),
                        .text = "Arrow keys or swipes slide the tiles.",
                        .fontSize = 40,
                        .color = kDarkText});

    // The end panel dims the board under an opaque card; the buttons above it stay usable.
    gp::GameObject* panel = kit::panel(canvas, {.name = "GameOverPanel",
                                                .place = boardPlace,
                                                .color = Color(0, 0, 0, 0.55f),
                                                .radius = 24})
                                ->gameObject();
    // The end texts and the replay button hang from this card, so they appear and vanish with the
    // panel around it.
    gp::Transform* pt = &kit::panel(&panel->transform(), {.name = "Card",
                                                          .place = kit::at({0, 0}, {860, 700}),
                                                          .color = Color(0.98f, 0.97f, 0.94f, 1),
                                                          .radius = 36})
                             ->gameObject()
                             ->transform();
    // Shares its place with the winning caption below, so only one of the two should be active at
    // a time.
    GameObject* lost = kit::label(pt, {.name = "GameOverText",
                                       .place = kit::at({0, 230}, {900, 160}),
                                       .text = "Game over!",
                                       .fontSize = 110,
                                       .color = kDarkText,
                                       .bold = true,
                                       .wrap = false})
                           ->gameObject();
    lost->getComponent<gp::Text>()->wrap = true;
    // Each caption carries its jingle: the one shown when the panel opens is the one heard.
    lost->addComponent<shell::sounds::jingle>()->loss = true;
    GameObject* won = kit::label(pt, {.name = "YouWonText",
                                      .place = kit::at({0, 230}, {900, 160}),
                                      .text = "You win!",
                                      .fontSize = 120,
                                      .color = Color::hex(0xE0A030),
                                      .bold = true,
                                      .wrap = false})
                          ->gameObject();
    won->getComponent<gp::Text>()->wrap = true;
    won->addComponent<shell::sounds::jingle>();
    // The losing caption stays active as the starting state, and the manager holds both objects so
    // that it can swap them.
    won->setActive(false);
    kit::label(pt, {.name = "ScoreCaption",
                    .place = kit::at({0, 80}, {600, 70}),
                    .text = "Score",
                    .fontSize = 52,
                    .color = kDarkText,
                    .wrap = false})
        ->wrap = true;
    gp::Text* fs = kit::label(pt, {.name = "GameOverScoreText",
                                   .place = kit::at({0, -20}, {800, 130}),
                                   .text = "0",
                                   .fontSize = 110,
                                   .color = kDarkText,
                                   .bold = true,
                                   .wrap = false});
    gp::Button* again = button("PlayAgainButton", pt, kit::at({0, -230}, {380, 120}), "Try again");
    // Hidden only after its contents are built; the manager gets a reference and so can open it
    // when a game ends.
    panel->setActive(false);

    GameObject* managerObj = gp::createObject("GameManager");
    managerObj->tag = "GameController";
    auto* holder = managerObj->addComponent<games::game2048::TileStyleHolder2048>();
    // Copies the whole table by its own bounds, so an added style is picked up without touching a
    // count. Entry i stands for 2 to the power i + 1: index 0 is 2 and index 10 is 2048.
    holder->TileStyles.assign(std::begin(kStyles), std::end(kStyles));
    auto* score = managerObj->addComponent<games::game2048::ScoreTracker2048>();
    // These are the value texts that scoreBox returned, not the captions above them.
    score->ScoreText = scoreText;
    score->HighScoreText = bestText;
    auto* gm = managerObj->addComponent<games::game2048::GameManager2048>();
    // The one setting that makes the two scenes play differently.
    gm->delay = delay;
    gm->YouWonText = won;
    gm->GameOverText = lost;
    gm->GameOverScoreText = fs;
    gm->GameOverPanel = panel;
    gm->slideSound = shell::sounds::slide();
    gm->mergeSound = shell::sounds::merge();
    // Sits on the same object as the manager that holds the slide and merge sounds.
    managerObj->addComponent<gp::AudioSource>();
    managerObj->addComponent<games::game2048::InputManager2048>();
    managerObj->addComponent<games::game2048::TouchInputManager2048>();

    // The listeners keep this reference instead of the raw pointer, and look the manager up at
    // each click. If it is gone by then, the click does nothing.
    gp::Ref<games::game2048::GameManager2048> gmRef = gm;
    auto newGameFn = [gmRef] {
        if (auto* g = gmRef.get()) g->NewGameButtonHandler();
    };
    // The header button and the one on the end card share a single handler, so both start a new
    // game in the same way.
    newGame->onClick.addListener(newGameFn, "GameManager2048.NewGameButtonHandler");
    again->onClick.addListener(newGameFn, "GameManager2048.NewGameButtonHandler");
    back->onClick.addListener([] { gp::SceneManager::loadScene(1); }, "SceneManager.loadScene(1)");
    // Points to a string literal, which lives as long as the program, so the listeners below can
    // keep the bare pointer. Both names must match those registered in addScenes().
    const char* other = timed ? "2048" : "2048timed";
    // Switching loads the other scene, which ends the game on the board: with points at stake
    // the player is asked first.
    kit::Card ask =
        kit::card(canvas, {.name = "ModeConfirm", .size = {860, 700}, .sortingOrder = 30});
    // The word names the mode being switched to: in the stepped scene the question offers "fast".
    kit::label(ask.card, {.name = "Question",
                          .place = kit::top({780, 240}, 40),
                          .text = std::string("Switch to ") + (timed ? "fast" : "slow") +
                                  " moves?\nThis game ends and a new one starts.",
                          .fontSize = 50,
                          .color = kDarkText,
                          .bold = true});
    // Taken as a reference so that the listeners can test whether the card still exists before
    // they show or hide it.
    gp::Ref<GameObject> askRoot = ask.root;
    // Does not hide the card, as loading the other scene replaces everything on this one.
    kit::button(ask.card, {.name = "ModeConfirmYes",
                           .place = kit::at({0, -60}, {640, 140}),
                           .caption = "Yes, start over",
                           .color = Color::hex(0xF59563),
                           .fontSize = 56,
                           .onClick = [other] { gp::SceneManager::loadScene(other); },
                           .binding = std::string("SceneManager.loadScene(") + other + ")"});
    kit::button(ask.card, {.name = "ModeConfirmNo",
                           .place = kit::at({0, -240}, {640, 140}),
                           .caption = "Keep playing",
                           .color = kButton,
                           .fontSize = 56,
                           .onClick =
                               [askRoot] {
                                   // Only closes the card; the board and the score are not
                                   // touched, so play goes on from the same position.
                                   if (askRoot) askRoot->setActive(false);
                               },
                           .binding = "ModeConfirm.hide"});
    mode->onClick.addListener(
        [other, askRoot] {
            // Looked up at the click, so the score tested is the current one and not the one at
            // build time.
            auto* tracker = games::game2048::ScoreTracker2048::Instance.get();
            // The null test comes first because Score() is called through the pointer. A score of
            // 0 switches at once, as nothing would be lost; a score of 4 opens the question.
            // Without a tracker or a card it also switches, so the button still works.
            if (tracker && tracker->Score() > 0 && askRoot)
                askRoot->setActive(true);
            else
                gp::SceneManager::loadScene(other);
        },
        "ModeConfirm.askOrSwitch");
}

std::string progress() {
    const int best = gp::Prefs::getInt("HighScore");
    // Both word forms are the same, so the text reads alike for one point and for many.
    return kit::countText(best, " best", " best");
}

void addScenes(gp::SceneList& list) {
    // build() takes an argument, so each scene is wrapped in a function that supplies its delay.
    // Nothing is built while the list is being filled.
    list.add("2048", [] { build(0); });
    // 0.08 is above 0, and that is what build() tests to treat the scene as the stepped one.
    list.add("2048timed", [] { build(0.08f); });
}

}  // namespace content::game2048
