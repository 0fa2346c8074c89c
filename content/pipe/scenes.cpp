// The pipe puzzle's scenes: 33 boards in three modes, their level menus, the mode select and a
// laid-out board.
#include "content/pipe/scenes.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

#include "content/controls.h"
#include "content/pipe/art.h"
#include "content/ui_kit.h"
#include "games/pipe/effects.h"
#include "games/pipe/game_manager.h"
#include "games/pipe/piece.h"
#include "games/pipe/pzlscore.h"
#include "games/pipe/theme.h"
#include "platform/core/camera.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/core/prefs.h"
#include "platform/core/tween.h"
#include "platform/media/render_data.h"
#include "platform/media/ui.h"
#include "platform/physics/physics2d.h"
#include "shell/sounds.h"

namespace content::pipe {

using gp::Color;
using gp::GameObject;
using gp::Transform;
using gp::vec2;
using gp::vec3;

// Builds the puzzle's screens from code and registers a builder under each scene name. The mode
// select loads a mode's menu, the menu's buttons load boards by name, and a board's buttons lead
// on or back through its GameManager. buildBoard assembles the camera, cells, six inactive piece
// templates, manager and interface; the hand-made board goes through it too and then places its
// own pieces. The mode table and the board table feed menus, boards and registration alike, and a
// board's name serves as both its scene name and the key of its saved wins.
const ModeInfo& modeInfo(Mode m) {
    // The values are given by position, so they must follow the order of ModeInfo's fields. The
    // suffix keeps board names of different modes apart; two modes with the same suffix would
    // share scene names and win counts.
    static const ModeInfo classic{"Classic",
                                  "pipemenu",
                                  "pipe",
                                  "",
                                  Color::hex(0xf2a541),
                                  Color::hex(0x24303f),
                                  Color::hex(0x16202b),
                                  Color::hex(0xfdf6e3)};
    static const ModeInfo colour{"Colour",
                                 "colorpipemenu",
                                 "colorpipe",
                                 "2",
                                 Color::hex(0xf7f7f7),
                                 Color::hex(0x2b2b3a),
                                 Color::hex(0x3a2d4f),
                                 Color::hex(0xfdf6e3)};
    static const ModeInfo waterMode{"Water",
                                    "waterpipemenu",
                                    "waterpipe",
                                    "3",
                                    Color::hex(0x9fd9f5),
                                    Color::hex(0x11304a),
                                    Color::hex(0x081a2a),
                                    Color::hex(0xe6f6ff)};
    // This mode has no size menu of its own: its menu scene is the mode select, so the Menu
    // buttons on the board lead straight back there. No entry in boards() uses it.
    static const ModeInfo laid{"Hand-made",
                               "pmenu",
                               "",
                               "",
                               Color::hex(0x8fd694),
                               Color::hex(0x25332a),
                               Color::hex(0x151f19),
                               Color::hex(0xf1faee)};
    // Any value without a case of its own falls through to the hand-made set, so a new mode needs
    // a case here as well as a table above.
    switch (m) {
        case Mode::Classic:
            return classic;
        case Mode::Colour:
            return colour;
        case Mode::Water:
            return waterMode;
        default:
            return laid;
    }
}

const std::vector<Board>& boards() {
    // Filled once, on first use, and constant afterwards. That is what lets boardsOf hand out
    // pointers into it. The order is by mode, then by size: index 0 is the classic 4x4, 11 the
    // colour 4x4 and 22 the water 4x4.
    static const std::vector<Board> table = [] {
        // Columns and rows of the eleven sizes, small to large; every mode has each of them.
        static const int sizes[][2] = {{4, 4},  {4, 5},  {4, 6},  {4, 7},  {4, 8}, {5, 9},
                                       {5, 10}, {6, 11}, {6, 12}, {7, 13}, {8, 15}};
        std::vector<Board> out;
        for (Mode mode : {Mode::Classic, Mode::Colour, Mode::Water})
            for (const auto& s : sizes) {
                Board b{.columns = s[0], .rows = s[1], .mode = mode};
                // Size plus suffix: 4x4 is named "4x4" in Classic, "4x42" in Colour and "4x43" in
                // Water. Columns and rows must be set before this, as sizeText reads them.
                // Changing a size or suffix cuts the board off from wins already saved under the
                // old name.
                b.name = sizeText(b) + modeInfo(mode).suffix;
                out.push_back(std::move(b));
            }
        return out;
    }();
    return table;
}

std::vector<const Board*> boardsOf(Mode mode) {
    // The pointers refer to the static table, so the caller owns nothing. Table order is kept,
    // which gives the same index the same size in each of the three modes that have boards; for
    // Laid the list is empty.
    std::vector<const Board*> out;
    for (const Board& b : boards())
        if (b.mode == mode) out.push_back(&b);
    return out;
}

std::string sizeText(const Board& board) {
    return std::to_string(board.columns) + "x" + std::to_string(board.rows);
}

std::string progress() {
    // Each board's wins are stored under its scene's name.
    int n = 0;
    // This adds up wins, so a board won three times counts as 3.
    for (const Board& b : boards()) n += gp::Prefs::getInt(b.name);
    return kit::countText(n, " board won", " boards won");
}

namespace {

using namespace content::kit;

GameObject* mainCamera(Color background) {
    return camera({.background = background});
}

// Fits the world box into the part of the screen the interface leaves free.
void frameBox(GameObject* camObj, float minX, float maxX, float minY, float maxY) {
    // The top keeps the banner strip and the board interface below it clear.
    const float screenW = kScreenWidth, screenH = kScreenHeight, top = kBannerStrip + 300,
                bottom = 110, side = 40;
    // The part left over after the margins. The box passed in must have a width and height above
    // zero, because both are divisors below.
    float freeW = screenW - 2 * side, freeH = screenH - top - bottom;
    // The tighter direction sets the scale, so the whole box fits and the other direction keeps
    // some spare room.
    float pxPerUnit = std::min(freeW / (maxX - minX), freeH / (maxY - minY));
    auto* cam = camObj->getComponent<gp::Camera>();
    // The size is half the screen's height expressed in world units, which makes one world unit
    // come out at pxPerUnit pixels.
    cam->orthographicSize = screenH / 2.f / pxPerUnit;
    float freeCentreY = bottom + freeH / 2.f;
    float cx = (minX + maxX) / 2.f;
    // The free part is centred below the middle of the screen, because the top margin is larger
    // than the bottom one. Raising the camera by that difference, (top - bottom) / 2 pixels turned
    // into units, lowers the box on screen into the free part.
    float cy = (minY + maxY) / 2.f + (screenH / 2.f - freeCentreY) / pxPerUnit;
    camObj->transform().setPosition({cx, cy, -10});
}

void tint(GameObject* o, const std::shared_ptr<gp::Material>& m, Color base, float amount) {
    // Without a material there is no theme to follow and the object keeps its own colour.
    // buildBoard relies on this: it passes null materials in every mode but Colour.
    if (!m) return;
    auto* t = o->addComponent<games::pipe::materialTint>();
    t->material = m;
    t->base = base;
    t->amount = amount;
}

void loadSceneNamed(const std::string& name) {
    gp::Engine::current().loadScene(name);
}

// ---------------------------------------------------------------------------------------------
// Board pieces.

const std::array<std::vector<int>, 6> kTemplateValues = {{
    {0, 0, 0, 0},  // none
    {1, 0, 0, 0},  // end, open at the top
    {1, 0, 1, 0},  // straight, top to bottom
    {1, 1, 1, 0},  // tee, closed on the left
    {1, 1, 1, 1},  // cross
    {1, 1, 0, 0},  // bend, top to right
}};
// Indexed by shape, like the values above and the openings table in pieceSprite. The three lists
// must keep one order, otherwise a piece would show arms other than those it connects with.
const std::array<const char*, 6> kTemplateNames = {"none", "end",   "straight",
                                                   "tee",  "cross", "bend"};

void addTapCollider(GameObject* o) {
    auto* box = o->addComponent<gp::BoxCollider2D>();
    // One unit square covers a whole cell, so the tap areas of neighbouring pieces meet without a
    // gap, even where the picture is empty.
    box->size = {1, 1};
}

GameObject* makeTemplate(int shape, const ModeInfo& info,
                         const std::shared_ptr<gp::Material>& theme) {
    // The shape must be 0 to 5, as it indexes the name and value lists directly.
    GameObject* o =
        gp::createObject(std::string("piece ") + kTemplateNames[static_cast<size_t>(shape)]);
    o->tag = "Piece";
    auto* sr = o->addComponent<gp::SpriteRenderer>();
    sr->sprite = pieceSprite(shape);
    sr->color = info.pipe;
    sr->sortingOrder = 1;
    auto* p = o->addComponent<games::pipe::piece>();
    // These are the openings before any turn, matching both the untouched picture and the rotation
    // of 0 set below. Turning code starts from this agreement, so the three have to change
    // together.
    p->values = kTemplateValues[static_cast<size_t>(shape)];
    p->speed = 0.25f;
    p->realRotation = 0;
    o->addComponent<gp::AudioSource>()->clip = shell::sounds::turn();
    addTapCollider(o);
    // Pipes keep a light core whatever colour the theme draws, so they stand out from the cells.
    tint(o, theme, Color::white(), 0.6f);
    // The template stays out of play and serves only to be copied. A copy has to be switched on by
    // whoever places it, as buildLaidBoard does.
    o->setActive(false);
    return o;
}

// The cells behind the pieces, one picture for the whole board.
GameObject* backdrop(int cols, int rows, Color colour, const std::shared_ptr<gp::Material>& theme) {
    GameObject* o = gp::createObject("board");
    auto* sr = o->addComponent<gp::SpriteRenderer>();
    sr->sprite = boardSprite(cols, rows);
    sr->color = colour;
    sr->sortingOrder = -5;
    // Pieces stand at whole coordinates from 0 to cols - 1, so the middle of the board is half of
    // that: a 4x5 board has its picture at (1.5, 2). The depth of 0.5 puts it further than the
    // pieces from the camera at -10.
    o->transform().setPosition({(cols - 1) / 2.f, (rows - 1) / 2.f, 0.5f});
    // Cells stay dark under any theme: the pipes over them must read.
    tint(o, theme, Color::hex(0x1c2430), 0.35f);
    return o;
}

// The two interface parts that buildBoard passes on to the manager. The pointers don't own
// anything; the objects belong to the scene.
struct BoardUi {
    gp::Image* progressFill = nullptr;
    GameObject* winPanel = nullptr;
};

BoardUi boardInterface(const std::string& title, const ModeInfo& info, games::pipe::GameManager* gm,
                       const std::shared_ptr<gp::Material>& panelTint) {
    BoardUi ui;
    // The button callbacks hold this reference and test it before use, because a tap may come when
    // the manager no longer exists. For the same reason the manager must be created before the
    // interface.
    gp::Ref<games::pipe::GameManager> board = gm;
    Color ink = Color::hex(0xf4f4f4);

    Transform* h = canvas({.name = "HUD"});
    // A dark band behind the title and bar, so they read on any background colour, just below
    // the banner strip.
    panel(h, {.name = "Band",
              .place = top({1080, 280}, kBannerStrip),
              .color = Color(0, 0, 0, 0.35f),
              .radius = 1});
    // Between the menu button and the right edge: "Hand-made 5x7" at 72 px ran into the button.
    label(h, {.name = "Title",
              .place = at({0, -215}, {600, 110}, {0.5f, 1}),
              .text = title,
              .fontSize = 62,
              .color = ink,
              .bold = true});
    // The board waits before it leaves for the menu: the waiting panel answers the tap at once.
    Transform* waitLayer = canvas({.name = "WaitCanvas", .sortingOrder = 30});
    // Its canvas has order 30 against the win panel's 10, so the waiting panel covers that one too
    // when the menu is chosen after a win.
    gp::Ref<GameObject> waiting = fillingPanel("Waiting", waitLayer);
    // Both Menu buttons share this callback. It keeps its own copy of the scene name, and shows
    // the waiting panel before asking the manager to leave, so that the tap is answered even
    // though loading follows later.
    auto toMenu = [board, waiting, menu = std::string(info.menuScene)] {
        if (GameObject* w = waiting.get()) w->setActive(true);
        if (board) board->loadLevel(menu);
    };
    button(h, {.name = "Menu",
               .place = at({130, -215}, {200, 100}, {0, 1}),
               .caption = "Menu",
               .color = Color::hex(0x3c4a5c),
               .textColor = ink,
               .onClick = toMenu,
               .binding = "GameManager.loadLevel"});
    // The trough is 820 by 44 and the fill inside it 808 by 32, which leaves an even 6-pixel rim.
    // Each radius is half the height, so both have fully round ends.
    gp::Image* barBack = panel(h, {.name = "Progress",
                                   .place = at({0, -318}, {820, 44}, {0.5f, 1}),
                                   .color = Color(0, 0, 0, 0.45f),
                                   .radius = 22});
    ui.progressFill =
        panel(&barBack->transform(),
              {.name = "Fill", .place = at({0, 0}, {808, 32}), .color = info.pipe, .radius = 16});
    // A horizontal fill shows part of the image's width instead of squeezing it, so the rounding
    // isn't distorted at low progress.
    ui.progressFill->fillMethod = gp::FillMethod::Horizontal;
    ui.progressFill->fillOrigin = 0;
    gp::Text* hint = label(h, {.name = "Hint",
                               .place = at({0, -385}, {900, 60}, {0.5f, 1}),
                               .text = "Tap a pipe to turn it",
                               .fontSize = 38,
                               .color = Color(1, 1, 1, 0.6f)});
    // The hint goes to the manager right here, while the bar and the win panel travel back through
    // BoardUi.
    gm->hint = hint->gameObject();

    Transform* over = canvas({.name = "WinCanvas", .sortingOrder = 10});
    // The sprite is drawn at 460 by 380, half the panel's size in both directions, so it is
    // stretched evenly and the corners stay round.
    gp::Image* bg = panel(over, {.name = "winPanl",
                                 .place = at({0, 0}, {920, 760}),
                                 .color = info.panel,
                                 .radius = 24,
                                 .spriteSize = {460, 380}});
    GameObject* panelObj = bg->gameObject();
    // The tint material is null outside the Colour mode, which leaves the panel in its mode's own
    // colour.
    content::pipe::tint(panelObj, panelTint, Color::white(), 0.3f);
    Color dark = Color::hex(0x1d2433);
    Transform* p = &panelObj->transform();
    // This label and Count below get a place and a style but no text here.
    label(p, {.name = "Mode",
              .place = at({0, 230}, {860, 120}),
              .fontSize = 60,
              .color = dark,
              .bold = true});
    label(p, {.name = "Count", .place = at({0, 90}, {860, 100}), .fontSize = 56, .color = dark});
    button(p, {.name = "Next",
               .place = at({0, -90}, {560, 130}),
               .caption = "Next board",
               .color = Color::hex(0x2e9e5b),
               .textColor = ink,
               .onClick =
                   [board] {
                       if (board) board->NextLevel();
                   },
               .binding = "GameManager.NextLevel"});
    button(p, {.name = "Menu",
               .place = at({0, -250}, {560, 110}),
               .caption = "Level menu",
               .color = Color::hex(0x3c4a5c),
               .textColor = ink,
               .onClick = toMenu,
               .binding = "GameManager.loadLevel"});
    ui.winPanel = panelObj;
    return ui;
}

// ---------------------------------------------------------------------------------------------
// The water mode's decorations: bobbing water in two glass tubes, flickering lamps above them,
// and a spark tagged "Respawn" running along a row of bulbs and two valves.

GameObject* spriteObject(const std::string& name, Transform* parent, std::shared_ptr<gp::Sprite> s,
                         Color c, int order, vec3 localPos) {
    // With a null parent the object stands at the root of the scene, so the local position given
    // is also its world position. Most of the water decorations are placed that way.
    GameObject* o = gp::createObject(name, parent);
    auto* sr = o->addComponent<gp::SpriteRenderer>();
    sr->sprite = std::move(s);
    sr->color = c;
    sr->sortingOrder = order;
    o->transform().setLocalPosition(localPos);
    return o;
}

void waterDecor(int cols, int rows) {
    // Tubes stand on the bottom row's level: the particles turn at world heights of +-0.48.
    for (float x : {-1.f, static_cast<float>(cols)}) {
        // The columns -1 and cols lie one cell outside the board on either side, since the pieces
        // occupy 0 to cols - 1.
        GameObject* tube =
            spriteObject("tube", nullptr, tubeSprite(), Color::white(), 1, {x, 0, 0});
        for (int k = 0; k < 7; ++k) {
            // The seven drops all start in the middle of the tube; spreading and moving them is
            // left to their component. As children of the tube they keep positions relative to it.
            GameObject* drop = spriteObject("water", &tube->transform(),
                                            gp::Sprite::circle(24, Color::white(), 200),
                                            Color::hex(0x7fdcff).withAlpha(0.85f), 2, {0, 0, 0});
            drop->addComponent<games::pipe::water>();
        }
        // A flickering lamp on top of each tube.
        GameObject* base =
            spriteObject("lamp", nullptr, lampBaseSprite(), Color::white(), 1, {x, 0.95f, 0});
        GameObject* glass =
            spriteObject("bulb", &base->transform(), gp::Sprite::circle(48, Color::white(), 160),
                         Color::white(), 2, {0, 0.15f, 0});
        spriteObject("halo", &glass->transform(), gp::Sprite::circle(96, Color::white(), 160),
                     Color::white(), 1, {0, 0, 0});
        glass->addComponent<games::pipe::bulb>();
    }

    // The top row's cells end at rows - 0.5 and the bulbs run 0.6 above that: at 5.1 for a board
    // of 5 rows. buildBoard's frame for water boards reaches up to rows + 0.45 to take this line
    // in.
    float y = rows - 0.5f + 0.6f;
    // The bulbs: object (socket) -> child 0 (lit, shown on contact) -> three nested glows.
    for (int x = 0; x < cols; ++x) {
        GameObject* socket =
            spriteObject("bulbblink", nullptr, gp::Sprite::circle(60, Color::hex(0x34495e), 200),
                         Color::white(), 1, {static_cast<float>(x), y, 0});
        // This radius and the spark's 0.12 add up to a contact distance of 0.42. Sockets stand one
        // unit apart, so the spark has left one bulb before it touches the next; from a sum of 0.5
        // upwards two would be touched at once.
        auto* trig = socket->addComponent<gp::CircleCollider2D>();
        trig->isTrigger = true;
        trig->radius = 0.3f;
        GameObject* lit = gp::createObject("lit", &socket->transform());
        // The glows are nested inside one another rather than placed side by side, and their
        // sorting orders 2, 3 and 4 lay each smaller circle over the larger one around it.
        GameObject* g1 =
            spriteObject("glow", &lit->transform(), gp::Sprite::circle(128, Color::white(), 160),
                         Color::white(), 2, {0, 0, 0});
        GameObject* g2 =
            spriteObject("core", &g1->transform(), gp::Sprite::circle(80, Color::white(), 160),
                         Color::white(), 3, {0, 0, 0});
        spriteObject("spark", &g2->transform(), gp::Sprite::circle(40, Color::white(), 160),
                     Color::white(), 4, {0, 0, 0});
        // Added once the chain of children is complete, so the component finds it whole. The lit
        // part is switched off afterwards and stays dark until contact.
        socket->addComponent<games::pipe::bulbblink>();
        lit->setActive(false);
    }
    // Valves at both ends of the run: each switches an indicator while the spark passes.
    for (int end = 0; end < 2; ++end) {
        float x = end == 0 ? -1.f : static_cast<float>(cols);
        GameObject* valve =
            spriteObject("valve", nullptr, valveSprite(), Color::white(), 1, {x, y, 0});
        auto* trig = valve->addComponent<gp::CircleCollider2D>();
        trig->isTrigger = true;
        trig->radius = 0.3f;
        GameObject* light = spriteObject(
            "valve light", nullptr, gp::Sprite::circle(40, Color::white(), 160),
            end == 0 ? Color::hex(0x6cff8f) : Color::hex(0xff7a6c), 3, {x, y + 0.35f, 0});
        auto* sw = valve->addComponent<games::pipe::waterpzltrick>();
        // The left valve is flipped and the right one isn't. The light's first state is the
        // opposite of the flag: off at the left, on at the right, so both must be changed
        // together.
        sw->flip = end == 0;
        sw->g = light;
        light->setActive(!sw->flip);
    }
    // The spark that lights them, running back and forth above the board.
    GameObject* spark = spriteObject("spark", nullptr, gp::Sprite::circle(48, Color::white(), 160),
                                     Color::hex(0xfff3a0), 5, {-1.4f, y, 0});
    spark->tag = "Respawn";
    auto* body = spark->addComponent<gp::Rigidbody2D>();
    // Kinematic and without gravity, so the tween alone decides where the spark is.
    body->bodyType = gp::RigidbodyType2D::Kinematic;
    body->gravityScale = 0;
    auto* sc = spark->addComponent<gp::CircleCollider2D>();
    sc->isTrigger = true;
    sc->radius = 0.12f;
    // The run goes from -1.4 to cols + 0.4, which is 0.4 beyond each valve and within the contact
    // distance of 0.42, so the spark still touches a valve as it turns round. The time grows with
    // the board to keep the pace about even: 3 seconds for 5.8 units at 4 columns, 4.8 seconds for
    // 9.8 units at 8.
    gp::Tween::move(spark->transform(), {cols + 0.4f, y, 0}, 1.2f + 0.45f * cols)
        .setEase(gp::Ease::InOutSine)
        .setLoops(-1, true);

    // A slow-moving water surface along the bottom: the scroller moves the material's offset, the
    // wave strip above the water body follows it.
    GameObject* surface = gp::createObject("water surface");
    auto* mf = surface->addComponent<gp::MeshFilter>();
    // Six units wider than the board has columns, so the water runs past the outer cells: with 4
    // columns it spans -3.5 to 6.5. Its height of 0.3 around -0.85 reaches down to -1, the lower
    // edge of the water frame in buildBoard.
    mf->mesh = gp::Mesh::box({cols + 6.f, 0.3f, 0.05f});
    auto* mr = surface->addComponent<gp::MeshRenderer>();
    // A fresh material for each scene, because the scroller changes its offset. The wave texture
    // beneath it is shared between scenes and is only read here.
    mr->sharedMaterial = std::make_shared<gp::Material>(Color::hex(0x1f6fa3));
    mr->sharedMaterial->texture = waveTexture();
    mr->sharedMaterial->name = "water";
    surface->transform().setPosition({(cols - 1) / 2.f, -0.85f, 1});
    auto* scroll = surface->addComponent<games::pipe::ScrollingUVs_Layers>();
    scroll->uvAnimationRate = {0.25f, 0};
    // The strip is two units wider than the water body, which leaves spare waves at the ends while
    // it shifts sideways.
    const int waveUnits = cols + 8;
    GameObject* waves = spriteObject("waves", &surface->transform(), waveStripSprite(waveUnits),
                                     Color::hex(0x7fcdf0).withAlpha(0.8f), 0, {0.5f, 0.2f, -0.1f});
    auto* follow = waves->addComponent<games::pipe::offsetScroll>();
    // The same material the scroller moves, so the strip keeps step with the surface. The base of
    // 0.5 repeats the strip's local x given above; the two have to agree or it would jump away
    // from where it was placed.
    follow->material = mr->sharedMaterial;
    follow->period = 1;
    follow->baseX = 0.5f;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Scenes.

void buildBoard(int cols, int rows, Mode mode, const std::string& title) {
    kit::keyControls("pipe");
    const ModeInfo& info = modeInfo(mode);
    GameObject* camObj = mainCamera(info.background);
    bool wet = mode == Mode::Water;
    // Cells reach half a unit beyond the outer piece centres, and the dry frame adds 0.1 to that:
    // 4 columns give -0.6 to 3.6. The water frame is wider to take in the tubes and valves at -1
    // and cols, the surface below and the bulbs above.
    frameBox(camObj, wet ? -1.55f : -0.6f, wet ? cols + 0.55f : cols - 0.4f, wet ? -1.0f : -0.6f,
             wet ? rows + 0.45f : rows - 0.4f);

    // The second mode draws its colours from four shared materials that changeColor repaints.
    std::shared_ptr<gp::Material> m, mm, mmm, endMat;
    // In the other modes all four stay null and tint() then does nothing. Here the same pointers
    // go to the tinted objects and to changeColor, so a repaint reaches everything; copies of the
    // materials would break that link.
    if (mode == Mode::Colour) {
        m = std::make_shared<gp::Material>(info.background);
        mm = std::make_shared<gp::Material>(info.backdrop);
        mmm = std::make_shared<gp::Material>(info.pipe);
        endMat = std::make_shared<gp::Material>(info.panel);
        m->name = "background";
        mm->name = "board";
        mmm->name = "pipes";
        endMat->name = "win panel";
        tint(camObj, m, Color::hex(0x101820), 0.45f);
    }

    backdrop(cols, rows, info.backdrop, mm);
    GameObject* holder = gp::createObject("templates");
    std::vector<gp::Ref<GameObject>> templates;
    for (int s = 0; s < 6; ++s) {
        // The position in the list must equal the shape number, because buildLaidBoard picks a
        // template by the result of shapeOf.
        GameObject* t = makeTemplate(s, info, mmm);
        t->transform().setParent(&holder->transform(), false);
        templates.push_back(t);
    }

    // The manager comes after the templates it is given and before the interface, whose buttons
    // refer to it.
    GameObject* gmObj = gp::createObject("GameManager");
    gmObj->tag = "GameController";
    auto* gm = gmObj->addComponent<games::pipe::GameManager>();
    gm->mode = info.modeName;
    // The hand-made board turns this off, as buildLaidBoard supplies the pieces itself after this
    // function returns.
    gm->GenerateRandom = mode != Mode::Laid;
    gm->puzzle.width = cols;
    gm->puzzle.height = rows;
    gm->pieceTemplates = templates;

    BoardUi ui = boardInterface(title, info, gm, endMat);
    gm->progressBar = ui.progressFill;
    gm->winPanl = ui.winPanel;

    if (mode == Mode::Colour) {
        auto* cc = gmObj->addComponent<games::pipe::changeColor>();
        cc->m = m;
        cc->mm = mm;
        cc->mmm = mmm;
        cc->end = endMat;
    }
    if (wet) waterDecor(cols, rows);
}

// Lets buildBoard make everything but the pieces, then copies one template per cell and turns it
// until it fits the drawing. buildBoard has to run first, since the templates and the manager come
// from it.
void buildLaidBoard() {
    kit::keyControls("pipe");
    // Drawn by hand: 'o' a cell, '-' and '|' the pipes between cells; the top line is the top row.
    static const char* const layout[] = {
        "o-o-o o-o",  //
        "|   | | |",  //
        "o o-o o o",  //
        "| |   | |",  //
        "o-o o-o-o",  //
        "    |    ",  //
        "o-o-o-o-o",  //
        "|   |   |",  //
        "o o-o-o o",  //
        "| |   | |",  //
        "o-o o o-o",  //
        "    | |  ",  //
        "o-o-o o-o",  //
    };
    // Must match the drawing: 5 columns take 2 * 5 - 1 = 9 characters per line, and 7 rows take 2
    // * 7 - 1 = 13 lines.
    const int cols = 5, rows = 7;
    buildBoard(cols, rows, Mode::Laid, "Hand-made 5x7");
    // buildBoard returns nothing, so the manager it has just made is looked up by type.
    auto* gm = gp::Engine::current().findObjectOfType<games::pipe::GameManager>();
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < cols; ++x) {
            std::vector<int> open = laidOutOpenings(layout, cols, rows, x, y);
            // The shape says which of the six kinds the cell is, whatever way it is turned; the
            // loop below finds the turn. The bottom left cell is open only to the right, {0, 1, 0,
            // 0}, so it starts from the end template {1, 0, 0, 0}.
            int shape = games::pipe::shapeOf(open);
            GameObject* tmpl = gm->pieceTemplates[static_cast<size_t>(shape)].get();
            GameObject* o = gp::instantiate(tmpl, {static_cast<float>(x), static_cast<float>(y), 0},
                                            gp::quat(1, 0, 0, 0));
            auto* p = o->getComponent<games::pipe::piece>();
            // RotatePiece is relied on to move the openings and realRotation together. Four
            // quarter turns lead back to the start, so the limit is enough to try every position
            // and also guarantees an end. A cross or a closed cell matches at once.
            for (int turn = 0; turn < 4 && p->values != open; ++turn) p->RotatePiece();
            // Sets the final angle directly, so the picture agrees with the openings before the
            // piece is switched on below.
            o->transform().setRotation(gp::maths::euler({0, 0, p->realRotation}));
            o->name = "piece " + std::to_string(x) + "," + std::to_string(y);
            o->setActive(true);
        }
}

std::vector<int> laidOutOpenings(const char* const* layout, int cols, int rows, int x, int y) {
    int row = 2 * (rows - 1 - y), col = 2 * x;
    auto at = [&](int r, int c) -> char {
        if (r < 0 || r > 2 * (rows - 1) || c < 0 || c > 2 * (cols - 1)) return ' ';
        const char* line = layout[r];
        // A line shorter than the others reads as blank at its end, so trailing spaces may be left
        // out of a drawing.
        return static_cast<int>(std::char_traits<char>::length(line)) > c ? line[c] : ' ';
    };
    // The order top, right, bottom, left is the one piece values use; the comparison in
    // buildLaidBoard depends on it.
    return {at(row - 1, col) == '|' ? 1 : 0, at(row, col + 1) == '-' ? 1 : 0,
            at(row + 1, col) == '|' ? 1 : 0, at(row, col - 1) == '-' ? 1 : 0};
}

// Lays the menu out in two layers at the same positions: a faint locked slot for each size, and
// over it the mode's real button, which starts switched off.
void buildModeMenu(Mode mode) {
    const ModeInfo& info = modeInfo(mode);
    mainCamera(info.background);
    Color ink = Color::hex(0xf4f4f4);
    Transform* t = canvas();
    heading(t, {.title = std::string(info.modeName) + " pipes",
                .subtitle = "Pick a board. Wins are counted on each.",
                .titlePlace = top({1000, 120}, kBannerStrip + 15),
                .subtitlePlace = top({1000, 60}, kBannerStrip + 145),
                .titleSize = 96,
                .subtitleSize = 40,
                .titleColor = ink,
                .subtitleColor = Color(1, 1, 1, 0.7f)});

    const vec2 cell{300, 250};
    auto slotPos = [&](int k) {
        // Three columns, filled row by row from the top. Slot 4 is column 1 of row 1, at (0, 150);
        // the last, slot 10, is column 1 of row 3, at (0, -430). Steps of 330 and 290 leave gaps
        // of 30 and 40 pixels around the 300 by 250 cells.
        int colIdx = k % 3, rowIdx = k / 3;
        return vec2((colIdx - 1) * 330.f, 440.f - rowIdx * 290.f);
    };
    // Locked slots sit behind the buttons, so a board not yet unlocked still shows its place.
    const std::vector<const Board*> sizes = boardsOf(Mode::Classic);
    // The classic sizes stand in for every mode, since boards() gives each the same eleven in the
    // same order. If the modes ever differed, slots and buttons would no longer line up.
    for (int k = 0; k < static_cast<int>(sizes.size()); ++k) {
        gp::Image* slot = panel(t, {.name = "slot",
                                    .place = at(slotPos(k), cell),
                                    .color = Color(1, 1, 1, 0.08f),
                                    .radius = 36});
        Transform* st = &slot->transform();
        label(st, {.name = "Size",
                   .place = at({0, 40}, {280, 90}),
                   .text = sizeText(*sizes[static_cast<size_t>(k)]),
                   .fontSize = 56,
                   .color = Color(1, 1, 1, 0.3f),
                   .bold = true});
        label(st, {.name = "Locked",
                   .place = at({0, -50}, {280, 70}),
                   .text = "locked",
                   .fontSize = 40,
                   .color = Color(1, 1, 1, 0.3f)});
    }

    // Only the board buttons become children of this element, so child k is board k, the same
    // index that is passed to am(). Other widgets go on the canvas to keep that numbering.
    GameObject* menu = element(info.menuObject, t, at({0, 0}, {kScreenWidth, kScreenHeight}));
    auto* score = menu->addComponent<games::pipe::pzlscore>();
    gp::Ref<games::pipe::pzlscore> sref = score;
    Color dark = Color::hex(0x1d2433);
    const std::vector<const Board*> menuBoards = boardsOf(mode);
    for (int k = 0; k < static_cast<int>(menuBoards.size()); ++k) {
        const Board& board = *menuBoards[static_cast<size_t>(k)];
        // A copy of the name, which the click callback then carries with it.
        const std::string scene = board.name;
        gp::Image* img = panel(&menu->transform(), {.name = "board " + scene,
                                                    .place = at(slotPos(k), cell),
                                                    .color = info.pipe,
                                                    .radius = 36});
        GameObject* b = img->gameObject();
        auto* btn = b->addComponent<gp::Button>();
        // The index is reported in a listener added ahead of the one that loads the board, so the
        // score component is told which board was picked before the scene change is requested.
        btn->onClick.addListener(
            [sref, k] {
                if (sref) sref->am(k);
            },
            "pzlscore.am");
        btn->onClick.addListener(
            [sref, scene] {
                if (sref) sref->loadScene(scene);
            },
            "pzlscore.loadScene");
        Transform* bt = &b->transform();
        label(bt, {.name = "Size",
                   .place = at({0, 45}, {280, 90}),
                   .text = sizeText(board),
                   .fontSize = 60,
                   .color = dark,
                   .bold = true});
        label(bt, {.name = "Wins",
                   .place = at({0, -30}, {280, 70}),
                   .text = "0",
                   .fontSize = 52,
                   .color = dark,
                   .bold = true});
        label(bt, {.name = "Caption",
                   .place = at({0, -85}, {280, 50}),
                   .text = "wins",
                   .fontSize = 32,
                   .color = dark.withAlpha(0.7f)});
        // Until the button is switched on, the locked slot behind it shows through.
        b->setActive(false);
    }
    button(t, {.name = "Back",
               .place = at({-250, 150}, {420, 120}, {0.5f, 0}),
               .caption = "Back",
               .color = Color::hex(0x3c4a5c),
               .textColor = ink,
               .onClick =
                   [sref] {
                       if (sref) sref->loadScene("pmenu");
                   },
               .binding = "pzlscore.loadScene"});
    button(t, {.name = "Quit",
               .place = at({250, 150}, {420, 120}, {0.5f, 0}),
               .caption = "Quit",
               .color = Color::hex(0x8c3b3b),
               .textColor = ink,
               .onClick =
                   [sref] {
                       if (sref) sref->quitra();
                   },
               .binding = "pzlscore.quitra"});
}

void buildModeSelect() {
    mainCamera(Color::hex(0x16202b));
    Color ink = Color::hex(0xf4f4f4);
    Transform* t = canvas();
    element("Logo", t, at({0, -345}, {340, 340}, {0.5f, 1}))->addComponent<gp::Image>()->sprite =
        logoSprite();
    heading(t, {.title = "Pipe Puzzle",
                .subtitle = "Turn the pipes until every end meets another",
                .titlePlace = at({0, -600}, {1000, 140}, {0.5f, 1}),
                .subtitlePlace = at({0, -700}, {1000, 70}, {0.5f, 1}),
                .titleSize = 104,
                .subtitleSize = 40,
                .titleColor = ink,
                .subtitleColor = Color(1, 1, 1, 0.7f)});
    struct Entry {
        const char* label;
        const char* scene;
        Color colour;
    };
    // The scene names must be ones that addScenes registers. The first three open a menu, while
    // the hand-made entry goes straight to its board. Colour has a violet of its own here, because
    // its pipe colour in the mode table is nearly white.
    const Entry entries[] = {
        {"Classic", "pipemenu", modeInfo(Mode::Classic).pipe},
        {"Colour", "colorpipemenu", Color::hex(0xc792ea)},
        {"Water", "waterpipemenu", modeInfo(Mode::Water).pipe},
        {"Hand-made board", "pipelaid", modeInfo(Mode::Laid).pipe},
    };
    float y = 130;
    for (const Entry& e : entries) {
        // The callback outlives this function and its entry list, so it takes a copy of the name
        // and not a reference to the entry.
        std::string scene = e.scene;
        button(t, {.name = std::string("mode ") + e.label,
                   .place = at({0, y}, {720, 150}),
                   .caption = e.label,
                   .color = e.colour,
                   .textColor = Color::hex(0x1d2433),
                   .onClick = [scene] { loadSceneNamed(scene); },
                   .binding = "loadScene.loadSceneWithName"});
        // The buttons are 150 high and 190 apart, leaving 40 pixels between them; the four stand
        // at 130, -60, -250 and -440.
        y -= 190;
    }
    // This one leaves by scene number and not by name, so where it leads depends on the order in
    // which scenes are registered.
    button(t, {.name = "Back",
               .place = at({0, 150}, {420, 120}, {0.5f, 0}),
               .caption = "Back",
               .color = Color::hex(0x3c4a5c),
               .textColor = ink,
               .onClick = [] { gp::Engine::current().loadScene(1); },
               .binding = "loadScene(1)"});
}

// Only registers the builders; nothing is built until a scene is loaded. The names are the ones
// used by the mode table, the entries of the mode select and the menus' Back button, and have to
// change with them.
void addScenes(gp::SceneList& list) {
    list.add("pmenu", [] { buildModeSelect(); });
    list.add("pipemenu", [] { buildModeMenu(Mode::Classic); });
    list.add("colorpipemenu", [] { buildModeMenu(Mode::Colour); });
    list.add("waterpipemenu", [] { buildModeMenu(Mode::Water); });
    list.add("pipelaid", [] { buildLaidBoard(); });
    for (const Board& b : boards()) {
        std::string title = std::string(modeInfo(b.mode).modeName) + "  " + sizeText(b);
        // The board and title are captured by value, so each builder carries its own. The title
        // reads like "Classic  4x4", while the scene name holds the size and the mode's suffix.
        list.add(b.name, [b, title] { buildBoard(b.columns, b.rows, b.mode, title); });
    }
}

}  // namespace content::pipe
