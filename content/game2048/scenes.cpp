// The 2048 scenes: "2048" with instant moves and "2048timed" with moves that step cell by cell.
#include "content/game2048/scenes.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "games/game2048/auto_grid_layout.h"
#include "games/game2048/game_manager.h"
#include "games/game2048/input_managers.h"
#include "games/game2048/score_tracker.h"
#include "games/game2048/tile.h"
#include "platform/animation.h"
#include "platform/camera.h"
#include "platform/drawing.h"
#include "platform/ui.h"

namespace content {
namespace {

using gp::Color;
using gp::GameObject;
using gp::vec2;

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

GameObject* element(const std::string& name, gp::Transform* parent, vec2 anchor, vec2 pivot,
                    vec2 size, vec2 pos) {
    GameObject* o = gp::createObject(name, parent);
    auto* r = o->addComponent<gp::UiRect>();
    r->anchorMin = r->anchorMax = anchor;
    r->pivot = pivot;
    r->sizeDelta = size;
    r->setAnchoredPosition(pos);
    return o;
}

gp::Text* label(const std::string& name, gp::Transform* parent, const std::string& text,
                int fontSize, Color color, bool bold = false) {
    GameObject* o = gp::createObject(name, parent);
    o->addComponent<gp::UiRect>()->stretch();
    auto* t = o->addComponent<gp::Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->color = color;
    t->bold = bold;
    t->wrap = false;
    return t;
}

// White rounded shapes, tinted by each image's colour. Drawing them is the slow part of building
// the scene, so every size is drawn once and shared (also across new games).
std::shared_ptr<gp::Sprite> roundedSprite(int w, int h, int radius) {
    static std::map<std::tuple<int, int, int>, std::shared_ptr<gp::Sprite>> cache;
    auto& s = cache[{w, h, radius}];
    // Large panels are drawn at half size; the image stretches them to their rectangle.
    int k = std::max(w, h) > 512 ? 2 : 1;
    if (!s) s = gp::Sprite::roundedRect(w / k, h / k, static_cast<float>(radius) / k);
    return s;
}

gp::Image* panelImage(GameObject* o, vec2 size, int radius, Color color) {
    auto* img = o->addComponent<gp::Image>();
    img->sprite = roundedSprite(static_cast<int>(size.x), static_cast<int>(size.y), radius);
    img->color = color;
    return img;
}

gp::Button* button(const std::string& name, gp::Transform* parent, vec2 anchor, vec2 pivot,
                   vec2 size, vec2 pos, const std::string& caption) {
    GameObject* o = element(name, parent, anchor, pivot, size, pos);
    panelImage(o, size, 18, kButton);
    auto* b = o->addComponent<gp::Button>();
    label("Text", &o->transform(), caption, 44, kLightText, true);
    return b;
}

gp::Text* scoreBox(const std::string& name, gp::Transform* parent, vec2 pos,
                   const std::string& caption) {
    vec2 size{250, 150};
    GameObject* box = element(name, parent, {1, 1}, {1, 1}, size, pos);
    panelImage(box, size, 16, kBoard);
    GameObject* cap =
        element("Caption", &box->transform(), {0.5f, 1}, {0.5f, 1}, {250, 56}, {0, -10});
    auto* c = cap->addComponent<gp::Text>();
    c->text = caption;
    c->fontSize = 34;
    c->bold = true;
    c->color = Color::hex(0xEEE4DA);
    GameObject* val = element("Value", &box->transform(), {0.5f, 0}, {0.5f, 0}, {250, 90}, {0, 8});
    auto* v = val->addComponent<gp::Text>();
    v->text = "0";
    v->fontSize = 60;
    v->bold = true;
    v->color = Color::white();
    v->wrap = false;
    return v;
}

struct CellClips {
    std::shared_ptr<gp::AnimationClip> merge, appear;
};

// A short pulse on a merge and a grow-in for a new number, on the tile only (the slot stays).
CellClips makeCellClips() {
    CellClips c{gp::AnimationClip::make("Merge"), gp::AnimationClip::make("Appear")};
    c.merge->scale({{0, gp::vec3(1)}, {0.07f, gp::vec3(1.14f)}, {0.14f, gp::vec3(1)}},
                   "NumberedCell");
    c.appear->scale({{0, gp::vec3(0.5f)}, {0.12f, gp::vec3(1)}}, "NumberedCell");
    return c;
}

// One cell: an empty slot always shown, and the "NumberedCell" tile with its number on top.
void cell(gp::Transform* board, int row, int col, float cellSide, const CellClips& clips) {
    GameObject* o =
        gp::createObject("Cell " + std::to_string(row) + " " + std::to_string(col), board);
    o->addComponent<gp::UiRect>();
    auto* tile = o->addComponent<games::game2048::Tile2048>();
    tile->indRow = row;
    tile->indCol = col;

    auto* anim = o->addComponent<gp::Animator>();
    anim->addTrigger("Merge", clips.merge).addTrigger("Appear", clips.appear);

    GameObject* slot = gp::createObject("Slot", &o->transform());
    slot->addComponent<gp::UiRect>()->stretch();
    panelImage(slot, {cellSide, cellSide}, 14, kEmptyCell);

    GameObject* numbered = gp::createObject("NumberedCell", &o->transform());
    numbered->addComponent<gp::UiRect>()->stretch();
    panelImage(numbered, {cellSide, cellSide}, 14, kStyles[0].TileColor);
    // Sized so four digits fit a cell; five (16384) just fit.
    label("Number", &numbered->transform(), "2", 70, kDarkText, true);
}

}  // namespace

void build2048Scene(float delay) {
    GameObject* camObj = gp::createObject("Main Camera");
    camObj->tag = "MainCamera";
    camObj->transform().setPosition({0, 0, -10});
    camObj->addComponent<gp::Camera>()->backgroundColor = kBackground;

    GameObject* canvasObj = gp::createObject("Canvas");
    canvasObj->addComponent<gp::Canvas>();
    gp::Transform* canvas = &canvasObj->transform();

    GameObject* bg = gp::createObject("Background", canvas);
    bg->addComponent<gp::UiRect>()->stretch();
    bg->addComponent<gp::Image>()->color = kBackground;

    GameObject* title = element("Title", canvas, {0, 1}, {0, 1}, {440, 190}, {60, -170});
    auto* tt = title->addComponent<gp::Text>();
    tt->text = "2048";
    tt->fontSize = 150;
    tt->bold = true;
    tt->color = kDarkText;
    tt->alignment = gp::TextAnchor::MiddleLeft;
    tt->wrap = false;

    gp::Text* scoreText = scoreBox("ScoreBox", canvas, {-330, -190}, "SCORE");
    gp::Text* bestText = scoreBox("BestBox", canvas, {-60, -190}, "BEST");

    gp::Button* back = button("BackButton", canvas, {0, 1}, {0, 1}, {230, 110}, {60, -380}, "Menu");
    // Switches between the two scenes, so a player reaches the stepped moves as well.
    const bool timed = delay > 0;
    gp::Button* mode = button("MoveModeButton", canvas, {0.5f, 1}, {0.5f, 1}, {330, 110},
                              {-35, -380}, timed ? "Fast moves" : "Slow moves");
    gp::Button* newGame =
        button("NewGameButton", canvas, {1, 1}, {1, 1}, {300, 110}, {-60, -380}, "New Game");

    GameObject* hint = element("Hint", canvas, {0.5f, 1}, {0.5f, 1}, {960, 80}, {0, -525});
    auto* ht = hint->addComponent<gp::Text>();
    ht->text = "Join the numbers and reach 2048!";
    ht->fontSize = 44;
    ht->color = kDarkText;

    const vec2 boardSize{980, 980};
    const vec2 boardPos{0, -160};
    GameObject* board = element("Board", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, boardSize, boardPos);
    panelImage(board, boardSize, 24, kBoard);
    auto* grid = board->addComponent<games::game2048::AutoGridLayout2048>();
    grid->padding = {24, 24, 24, 24};
    grid->spacing = {24, 24};
    grid->m_IsColumn = true;
    grid->m_Column = 4;
    const float cellSide = (boardSize.x - 3 * 24 - 48) / 4;
    const CellClips clips = makeCellClips();
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) cell(&board->transform(), r, c, cellSide, clips);

    GameObject* footer = element("Footer", canvas, {0.5f, 0}, {0.5f, 0}, {960, 80}, {0, 170});
    auto* ft = footer->addComponent<gp::Text>();
    ft->text = "Arrow keys or swipes slide the tiles.";
    ft->fontSize = 40;
    ft->color = kDarkText;

    // The end panel covers the board; the buttons above it stay usable.
    GameObject* panel =
        element("GameOverPanel", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, boardSize, boardPos);
    panelImage(panel, boardSize, 24, Color(0.98f, 0.97f, 0.94f, 0.9f));
    GameObject* lost = element("GameOverText", &panel->transform(), {0.5f, 0.5f}, {0.5f, 0.5f},
                               {900, 160}, {0, 230});
    auto* lt = lost->addComponent<gp::Text>();
    lt->text = "Game over!";
    lt->fontSize = 110;
    lt->bold = true;
    lt->color = kDarkText;
    GameObject* won = element("YouWonText", &panel->transform(), {0.5f, 0.5f}, {0.5f, 0.5f},
                              {900, 160}, {0, 230});
    auto* wt = won->addComponent<gp::Text>();
    wt->text = "You win!";
    wt->fontSize = 120;
    wt->bold = true;
    wt->color = Color::hex(0xE0A030);
    won->setActive(false);
    GameObject* cap = element("ScoreCaption", &panel->transform(), {0.5f, 0.5f}, {0.5f, 0.5f},
                              {600, 70}, {0, 80});
    auto* ct = cap->addComponent<gp::Text>();
    ct->text = "Score";
    ct->fontSize = 52;
    ct->color = kDarkText;
    GameObject* finalScore = element("GameOverScoreText", &panel->transform(), {0.5f, 0.5f},
                                     {0.5f, 0.5f}, {800, 130}, {0, -20});
    auto* fs = finalScore->addComponent<gp::Text>();
    fs->text = "0";
    fs->fontSize = 110;
    fs->bold = true;
    fs->color = kDarkText;
    fs->wrap = false;
    gp::Button* again = button("PlayAgainButton", &panel->transform(), {0.5f, 0.5f}, {0.5f, 0.5f},
                               {380, 120}, {0, -230}, "Try again");
    panel->setActive(false);

    GameObject* managerObj = gp::createObject("GameManager");
    managerObj->tag = "GameController";
    auto* holder = managerObj->addComponent<games::game2048::TileStyleHolder2048>();
    holder->TileStyles.assign(std::begin(kStyles), std::end(kStyles));
    auto* score = managerObj->addComponent<games::game2048::ScoreTracker2048>();
    score->ScoreText = scoreText;
    score->HighScoreText = bestText;
    auto* gm = managerObj->addComponent<games::game2048::GameManager2048>();
    gm->delay = delay;
    gm->YouWonText = won;
    gm->GameOverText = lost;
    gm->GameOverScoreText = fs;
    gm->GameOverPanel = panel;
    managerObj->addComponent<games::game2048::InputManager2048>();
    managerObj->addComponent<games::game2048::TouchInputManager2048>();

    gp::Ref<games::game2048::GameManager2048> gmRef = gm;
    auto newGameFn = [gmRef] {
        if (auto* g = gmRef.get()) g->NewGameButtonHandler();
    };
    newGame->onClick.addListener(newGameFn, "GameManager2048.NewGameButtonHandler");
    again->onClick.addListener(newGameFn, "GameManager2048.NewGameButtonHandler");
    back->onClick.addListener([] { gp::SceneManager::loadScene(1); }, "SceneManager.loadScene(1)");
    const char* other = timed ? "2048" : "2048timed";
    mode->onClick.addListener([other] { gp::SceneManager::loadScene(other); },
                              std::string("SceneManager.loadScene(") + other + ")");
}

void add2048Scenes(gp::SceneList& list) {
    list.add("2048", [] { build2048Scene(0); });
    list.add("2048timed", [] { build2048Scene(0.08f); });
}

}  // namespace content
