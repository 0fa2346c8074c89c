// Walker pack scenes: the two level selects, the caves the linked pair climbs, and the pickup
// fields the sweeper clears.
#include "content/walker/scenes.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "content/kit_mesh.h"
#include "content/ui_kit.h"
#include "content/walker/art.h"
#include "content/walker/levels.h"
#include "games/walker/buttons.h"
#include "games/walker/hold_movers.h"
#include "games/walker/menus.h"
#include "games/walker/nxt_lvl.h"
#include "games/walker/pair.h"
#include "platform/core/camera.h"
#include "platform/core/log.h"
#include "platform/core/prefs.h"
#include "platform/media/render_data.h"
#include "platform/media/ui.h"
#include "platform/physics/physics2d.h"
#include "platform/physics/physics3d.h"
#include "shell/pack_switch.h"

namespace content::walker {

namespace {

using gp::Color;
using gp::GameObject;
using gp::vec2;
using gp::vec3;
namespace gw = games::walker;

// Builds the pack's scenes from level data when the scene list runs their builders. A walker scene
// takes its level's route, gathers the points the pair can reach, carves rock around them, tries
// out hazards against the route, and then adds the goal, interface and linked pieces. A collect
// scene lays out rings of pickups and a sweeper from a table of counts and spins. Both make the
// win panel before the objects that hold a pointer to it. The menu's buttons open scenes by name,
// so its prefixes and counts have to agree with what addScenes registers.
const Color kNight = Color::hex(0x1b2340);
const Color kBlue = Color::hex(0x3d8bff);
const Color kAmber = Color::hex(0xffa62b);
const Color kSteel = Color::hex(0xe9eef5);

// ---- art made in code --------------------------------------------------------------------------

GameObject* spriteObject(const std::string& name, gp::Transform* parent,
                         std::shared_ptr<gp::Sprite> sprite, vec2 size, Color tint, int order) {
    // The order decides what covers what in a cave: goal 1, rock tiles 2, hazards 3, link 5,
    // pieces 6. A null parent leaves the object at the top of the scene.
    auto* o = gp::createObject(name, parent);
    auto* r = o->addComponent<gp::SpriteRenderer>();
    r->sprite = std::move(sprite);
    r->size = size;
    r->color = tint;
    r->sortingOrder = order;
    return o;
}

// ---- shared interface --------------------------------------------------------------------------

/// The level's bar (title, back to the menu), its hint and its hidden win panel.
GameObject* levelInterface(const std::string& title, const std::string& hint, bool last,
                           Color titleColor) {
    using namespace content::kit;
    // Sorting order 10 puts this canvas above the collect scene's count canvas, which uses 5.
    gp::Transform* c = canvas({.name = "Canvas", .sortingOrder = 10});
    panel(c, {.name = "TopBar",
              .place = top({1040, 150}, kBannerStrip + 16),
              .color = Color(0.05f, 0.07f, 0.15f, 0.75f),
              .radius = 40});
    label(c, {.name = "Title",
              .place = top({760, 110}, kBannerStrip + 36, 60),
              .text = title,
              .fontSize = 52,
              .color = titleColor,
              .bold = true});
    auto* back = button(c, {.name = "BackButton",
                            .place = top({130, 130}, kBannerStrip + 26, -430),
                            .caption = "<",
                            .color = Color::hex(0x3a5a8c),
                            .fontSize = 72});
    back->gameObject()->addComponent<gw::firstSn>()->lvl = kMenu;
    label(c, {.name = "Hint",
              .place = bottom({1020, 120}, 30),
              .text = hint,
              .fontSize = 34,
              .color = kWhite,
              .bold = true});

    // The last level gets no "Next" button, and the wiring below skips it under the same test. The
    // two tests must stay alike, or wire would log a missing button.
    std::vector<WinButton> buttons = {{.name = "Replay", .caption = "Replay", .color = kOrange}};
    if (!last) buttons.push_back({.name = "Next", .caption = "Next level", .color = kGreen});
    buttons.push_back({.name = "Menu", .caption = "Level menu", .color = kAccent});
    // The card fits its title and buttons: the button column starts right under the title.
    const float rows = static_cast<float>(buttons.size());
    // Each button past the first adds 200 to the card: two buttons give 700, three give 900.
    const float height = 500 + 200 * (rows - 1);
    Card win = winPanel(c, {.name = "WinPanel",
                            .title = "Level clear!",
                            .card = {.size = {860, height}, .pos = {0, 60}},
                            .buttons = buttons});
    // Moves the buttons as a block to follow the card's height. At height 900 the shift is 450 -
    // 355 = 95 up, and at 700 it is 350 - 355 = 5 down. Children without a Button, such as the
    // title, stay where they are.
    for (int k = 0; k < win.card->childCount(); ++k)
        if (auto* b = win.card->child(k)->gameObject()->getComponent<gp::Button>())
            if (auto* r = b->getComponent<gp::UiRect>())
                r->setAnchoredPosition(r->anchoredPosition() + gp::vec2(0, height / 2 - 355));
    // Finds a button by the name given in the list above. A missing one is logged and comes back
    // as null, so the scene still builds and only that button stays without its action.
    auto wire = [&win](const char* name) {
        gp::Transform* t = win.card->find(name);
        if (!t) gp::Log::error(std::string("walker: win panel has no ") + name);
        return t ? t->gameObject() : nullptr;
    };
    if (auto* o = wire("Replay")) o->addComponent<gw::relod>();
    if (!last)
        if (auto* o = wire("Next")) o->addComponent<gw::relodNxt>();
    if (auto* o = wire("Menu")) o->addComponent<gw::firstSn>()->lvl = kMenu;
    return win.root;
}

// ---- walker caves ------------------------------------------------------------------------------

constexpr float kCell = 0.5f;

// Measures how far the point lies outside the box on each axis, with negative values cut to 0, so
// a point inside gives 0. With centre (0, 0), half (0.25, 0.25) and p (1, 0), the excess is (0.75,
// 0) and the result 0.75.
float pointBoxDistance(vec2 p, vec2 centre, vec2 half) {
    vec2 d = glm::max(glm::abs(p - centre) - half, vec2(0));
    return glm::length(d);
}

// Projects p on the line through a and b, then clamps t so the nearest point stays between the
// ends. The 1e-6 floor keeps the division defined when a and b coincide, and the result is then
// the distance to a.
float pointSegmentDistance(vec2 p, vec2 a, vec2 b) {
    vec2 ab = b - a;
    float t = std::clamp(glm::dot(p - a, ab) / std::max(glm::dot(ab, ab), 1e-6f), 0.f, 1.f);
    return glm::length(p - (a + ab * t));
}

// Positive degrees turn anticlockwise: (1, 0) turned by 90 gives (0, 1). The poses in hazards and
// the end swings rely on this matching the z angles set on the objects.
vec2 turnedBy(vec2 v, float degrees) {
    const float r = degrees * gp::maths::deg2rad;
    return {std::cos(r) * v.x - std::sin(r) * v.y, std::sin(r) * v.x + std::cos(r) * v.y};
}

/// Where the pieces may be: the route, and a short swing either way around each end pose, so
/// pressing the win panel's buttons cannot crash the pair into a wall.
std::vector<vec2> reachedPoints(const Route& route) {
    // Two centres per route frame. The route needs at least one frame, because back() on an empty
    // vector is undefined.
    std::vector<vec2> pts;
    for (const RouteFrame& f : route.frames) {
        pts.push_back(f.a);
        pts.push_back(f.b);
    }
    const RouteFrame& end = route.frames.back();
    // Swings each piece about the other from its final place: 41 angles, two points each, so 82
    // points. At 0 degrees they are the end pose itself.
    for (int deg = -40; deg <= 40; deg += 2) {
        pts.push_back(end.b + turnedBy(end.a - end.b, static_cast<float>(deg)));
        pts.push_back(end.a + turnedBy(end.b - end.a, static_cast<float>(deg)));
    }
    return pts;
}

/// A bar (a capsule from p to q of half width w) as it stands at a given hold time.
struct Bar {
    vec2 p, q;
    float w;
};

/// True when the bar, posed for each frame by `at`, keeps clear of both pieces all along the
/// route and for a second of holding after it.
template <class Pose>
bool staysClear(const Route& route, const std::vector<vec2>& endPoints, float clearance, Pose at) {
    // The template gets the motion as a function of the frame's held and flipped values, so the
    // one test serves spinners, gates and shuttles.
    for (const RouteFrame& f : route.frames) {
        Bar bar = at(f.held, f.flipped);
        // Distances run from a piece's centre to the bar's centre line, so both half thicknesses
        // are added before the clearance. A bar of half width 0.14 must stay kPieceRadius + 0.14 +
        // clearance away.
        float need = kPieceRadius + bar.w + clearance;
        if (pointSegmentDistance(f.a, bar.p, bar.q) < need) return false;
        if (pointSegmentDistance(f.b, bar.p, bar.q) < need) return false;
    }
    const RouteFrame& end = route.frames.back();
    // After the finish the player may hold on in either direction, so flipped is run both up and
    // down while held only grows. Every end swing point is tested against each of these bar poses,
    // which is stricter than following one real motion.
    for (float extra = 0; extra <= 1.0f; extra += 0.05f)
        for (float sign : {-1.f, 1.f}) {
            Bar bar = at(end.held + extra, end.flipped + sign * extra);
            float need = kPieceRadius + bar.w + clearance;
            for (vec2 p : endPoints)
                if (pointSegmentDistance(p, bar.p, bar.q) < need) return false;
        }
    return true;
}

/// A moving "enemy": a striped bar with a held body, so its collider follows the transform.
GameObject* enemyBar(const std::string& name, gp::Transform* parent, vec2 local, vec2 size,
                     Color tint) {
    // The local position counts from the parent, or from the scene when parent is null. Sprite and
    // collider take the same size, so what is seen is what hits.
    GameObject* o = spriteObject(name, parent, hazardSprite(), size, tint, 3);
    o->tag = "enemy";
    o->transform().setLocalPosition({local.x, local.y, 0});
    o->addComponent<gp::BoxCollider2D>()->size = size;
    o->addComponent<gp::Rigidbody2D>()->bodyType = gp::RigidbodyType2D::Kinematic;
    return o;
}

void hazards(const WalkerLevel& level, const Route& route, const std::vector<vec2>& open) {
    // Seeding from the level gives the same hazards on each visit with a given standard library.
    // The draws share one stream, so adding, removing or reordering one changes every hazard
    // placed after it.
    std::mt19937 rng(level.seed * 7919u);
    auto uniform = [&rng](float lo, float hi) {
        return std::uniform_real_distribution<float>(lo, hi)(rng);
    };
    std::vector<vec2> endPoints;
    const RouteFrame& end = route.frames.back();
    // The same swing as in reachedPoints but in steps of 4 degrees, 42 points in all, since
    // staysClear goes through them for each later bar pose.
    for (int deg = -40; deg <= 40; deg += 4) {
        endPoints.push_back(end.b + turnedBy(end.a - end.b, static_cast<float>(deg)));
        endPoints.push_back(end.a + turnedBy(end.b - end.a, static_cast<float>(deg)));
    }
    // Rock keeps the full margin from the route, while hazards may come a fifth closer: a margin
    // of 0.5 gives a clearance of 0.4.
    const float clearance = level.margin * 0.8f;
    float minY = 1e9f, maxY = -1e9f;
    for (const RouteFrame& f : route.frames) {
        // The height range of the climb, used to choose where shuttles start.
        minY = std::min({minY, f.a.y, f.b.y});
        maxY = std::max({maxY, f.a.y, f.b.y});
    }
    // Without an open cell no hazard is made, shuttles included. The test must come before pick,
    // whose size() - 1 would wrap round on an empty vector.
    if (open.empty()) return;
    // Scales a draw to an index and cuts the fraction: with 101 cells a draw of 0.257 gives 25.7
    // and so index 25.
    auto pick = [&] { return open[static_cast<size_t>(uniform(0, 1) * (open.size() - 1))]; };

    int placed = 0;
    // Random places are tried until enough pass staysClear. The limit of 600 ends the search in a
    // tight cave, so a level may get fewer than it asks for. Gates and shuttles below follow the
    // same scheme.
    for (int tries = 0; placed < level.spinners && tries < 600; ++tries) {
        vec2 c = pick();
        float half = uniform(0.7f, 1.1f), a0 = uniform(0, 180);
        float z = (uniform(0, 1) < 0.5f ? -1 : 1) * uniform(45, 90);
        // A spinner's angle depends on held alone: from 30 degrees at z = 60, a hold time of 1.5
        // gives 120. The same z and a0 go to the object below, so the tested motion and the built
        // one must be changed together. The 0.14 is half of the 0.28 thickness.
        auto pose = [=](float held, float) {
            vec2 d = turnedBy({half, 0}, a0 + z * held);
            return Bar{c - d, c + d, 0.14f};
        };
        if (!staysClear(route, endPoints, clearance, pose)) continue;
        GameObject* o = enemyBar("Spinner", nullptr, c, {half * 2, 0.28f}, Color::white());
        o->transform().setEulerAngles({0, 0, a0});
        o->addComponent<gw::rot>()->z = z;
        ++placed;
    }
    placed = 0;
    for (int tries = 0; placed < level.gates && tries < 600; ++tries) {
        vec2 c = pick();
        float len = uniform(1.2f, 1.9f), a0 = uniform(0, 360);
        // A gate depends on flipped instead, so it can turn back: from 90 degrees, a flipped value
        // of -0.5 gives 65. The factor 50 is used for testing only, as gw::rotate is added below
        // without a speed; the test holds only while the two agree.
        auto pose = [=](float, float flipped) {
            return Bar{c, c + turnedBy({len, 0}, a0 + 50 * flipped), 0.14f};
        };
        if (!staysClear(route, endPoints, clearance, pose)) continue;
        GameObject* hinge = gp::createObject("Gate");
        hinge->transform().setPosition({c.x, c.y, 0});
        hinge->transform().setEulerAngles({0, 0, a0});
        hinge->addComponent<gw::rotate>();
        // Shifting the bar by half its length puts one end on the hinge, so turning the hinge
        // sweeps the bar round that point, as the pose from c outwards assumes.
        enemyBar("GateBar", &hinge->transform(), {len / 2, 0}, {len, 0.28f}, Color::hex(0xffd166));
        spriteObject("Hinge", &hinge->transform(), gp::Sprite::circle(48, kSteel), {0.36f, 0.36f},
                     Color::white(), 3);
        ++placed;
    }
    placed = 0;
    for (int tries = 0; placed < level.shuttles && tries < 600; ++tries) {
        float side = uniform(0, 1) < 0.5f ? -1 : 1;
        // Starts on one side, 4.5 to 12 units from the middle, and not from an open cell, so it
        // may begin inside rock. The height range needs a climb at least 0.5 tall, because the
        // distribution requires its low bound not to exceed its high one.
        vec2 c{side * uniform(4.5f, 12), uniform(minY + 0.5f, maxY)};
        auto pose = [=](float held, float) {
            // Travel is 3 units per unit of hold time towards the other side: from x = 9 on the
            // right, a hold time of 2 brings it to x = 3.
            vec2 at = c + vec2(-side * 3 * held, 0);
            return Bar{at - vec2(0.45f, 0), at + vec2(0.45f, 0), 0.2f};
        };
        if (!staysClear(route, endPoints, clearance, pose)) continue;
        GameObject* o = enemyBar("Shuttle", nullptr, c, {1.3f, 0.4f}, Color::hex(0xc8b4ff));
        // Its own y axis points across the cave, towards the far side.
        o->transform().setEulerAngles({0, 0, side * 90});
        o->addComponent<gw::move>();
        ++placed;
    }
}

/// One of the pair: a kinematic circle with its three looks (children 0 to 2).
GameObject* piece(const std::string& name, vec2 at, Color body) {
    auto* o = gp::createObject(name);
    o->tag = "Player";
    o->transform().setPosition({at.x, at.y, 0});
    vec2 size{kPieceRadius * 2, kPieceRadius * 2};
    // The creation order of the looks fixes their child indices, and child(1) below depends on it.
    // Insert other children only after these three.
    spriteObject("LookOn", &o->transform(), pieceLook(body, 1), size, Color::white(), 6);
    spriteObject("LookOff", &o->transform(), pieceLook(body, -1), size, Color::white(), 6);
    spriteObject("LookMoving", &o->transform(), pieceLook(body, 0), size, Color::white(), 6)
        ->getComponent<gp::SpriteRenderer>()
        ->setEnabled(false);
    // Until the first press neither resting look is the last direction's: show the first one.
    o->transform().child(1)->gameObject()->getComponent<gp::SpriteRenderer>()->setEnabled(false);
    // The collider is as wide as the sprites, and staysClear and the rock carving use the same
    // radius, so changing kPieceRadius keeps all of them in step.
    o->addComponent<gp::CircleCollider2D>()->radius = kPieceRadius;
    auto* rb = o->addComponent<gp::Rigidbody2D>();
    rb->bodyType = gp::RigidbodyType2D::Kinematic;
    return o;
}

void buildWalker(int number) {
    // Levels count from 1 and the table from 0. The number is not checked here, so it must lie
    // between 1 and the table's size, as the loop in addScenes ensures.
    const WalkerLevel& level = walkerLevels()[static_cast<size_t>(number - 1)];
    const Route route = walkerRoute(level);
    const std::vector<vec2> reached = reachedPoints(route);

    // The camera hangs under a rig with a fixed offset. gw::myPos is put on the rig at the end, so
    // the offset stays whatever position the rig is given.
    auto* rig = gp::createObject("CameraRig");
    GameObject* cam = kit::camera({.background = kNight, .orthographicSize = 6});
    cam->transform().setParent(&rig->transform(), false);
    cam->transform().setLocalPosition({0, 0.6f, -10});

    // The cave: every cell of the grid that the climb keeps clear of is rock, row runs merged.
    float top = route.finish.y + 7, bottom = -7;
    // The length of this vector serves as a radius, so a round area is opened around the finish.
    // For a finish of 1.7 by 1.7 the half becomes (1, 1) and the radius about 1.41.
    const vec2 finishHalf = route.finishSize / 2.f + vec2(0.15f);
    std::vector<vec2> open;
    auto* cave = gp::createObject("Cave");
    for (float y = bottom; y < top; y += kCell) {
        // Rock cells of a row are counted until a free cell or the row's end, and flush then turns
        // the run into one object. Both variables start afresh in each row, so runs never join
        // across rows.
        float runStart = 0;
        int run = 0;
        // For three cells from x = -6, endX is -4.5: the collider is 1.5 wide and centred on
        // -5.25, with tiles at -5.75, -5.25 and -4.75. An empty run makes nothing, which lets free
        // cells call this one after another.
        auto flush = [&](float endX) {
            if (run == 0) return;
            // One collider a run of rock, one tile a cell.
            auto* rock = gp::createObject("Rock", &cave->transform());
            rock->tag = "enemy";
            rock->transform().setPosition({(runStart + endX) / 2, y + kCell / 2, 0});
            rock->addComponent<gp::BoxCollider2D>()->size = {endX - runStart, kCell};
            for (int k = 0; k < run; ++k) {
                auto* tile = spriteObject("Tile", &rock->transform(), rockSprite(), {kCell, kCell},
                                          Color::white(), 2);
                tile->transform().setPosition({runStart + (k + 0.5f) * kCell, y + kCell / 2, 0});
            }
            run = 0;
        };
        // The small allowance keeps rounding in x from adding a column beyond the right edge.
        for (float x = -kCaveHalfWidth; x < kCaveHalfWidth - 1e-4f; x += kCell) {
            vec2 centre{x + kCell / 2, y + kCell / 2};
            bool free =
                pointBoxDistance(route.finish, centre, vec2(kCell / 2)) < glm::length(finishHalf);
            float nearest = 1e9f;
            // Looks for the closest reached point, measured to the cell's nearest edge and not its
            // centre, so that a corner of rock cannot stick into the path.
            for (vec2 p : reached)
                nearest = std::min(nearest, pointBoxDistance(p, centre, vec2(kCell / 2)));
            // Free when a piece with its margin would touch the cell somewhere on its way. Cells
            // around the finish are already free and stay so.
            free = free || nearest < kPieceRadius + level.margin;
            // The outermost column is wall, whatever the climb.
            if (std::abs(centre.x) > kCaveHalfWidth - kCell) free = false;
            if (free) {
                flush(x);
                // Only cells some way off the path become hazard centres. With a margin of 0.6 or
                // less, that leaves just cells opened for the finish, so a level that wants
                // spinners or gates needs a wider margin.
                if (nearest > kPieceRadius + 0.6f) open.push_back(centre);
            } else {
                if (run == 0) runStart = x;
                ++run;
            }
        }
        // Closes the run that reaches the right edge, which the loop itself never flushes because
        // no free cell follows it.
        flush(kCaveHalfWidth);
    }
    // Closed on every side: walls past both edges of the grid, a roof over it and a floor under
    // it, so a pair that leaves the climb always meets rock and the level restarts.
    auto wall = [&](const char* name, vec2 centre, vec2 size) {
        auto* rock = gp::createObject(name, &cave->transform());
        rock->tag = "enemy";
        rock->transform().setPosition({centre.x, centre.y, 0});
        rock->addComponent<gp::BoxCollider2D>()->size = size;
    };
    // The extra 8 makes the side walls cover the 4 units of roof and of floor, so the corners
    // overlap without a gap. With top 30 and bottom -7 the height is 45 and the middle 11.5, so
    // the walls run from -11 to 34.
    const float height = top - bottom + 8, middle = (top + bottom) / 2;
    wall("WallLeft", {-kCaveHalfWidth - 2, middle}, {4, height});
    wall("WallRight", {kCaveHalfWidth + 2, middle}, {4, height});
    wall("Roof", {0, top + 2}, {2 * kCaveHalfWidth + 8, 4});
    wall("Floor", {0, bottom - 2}, {2 * kCaveHalfWidth + 8, 4});
    // Has to follow the grid loop, which fills open.
    hazards(level, route, open);

    auto* goal = spriteObject("Finish", nullptr, goalSprite(), route.finishSize, Color::white(), 1);
    goal->tag = "Finish";
    goal->transform().setPosition({route.finish.x, route.finish.y, 0});
    goal->addComponent<gp::BoxCollider2D>()->size = route.finishSize;

    GameObject* win = levelInterface("Walker " + std::to_string(number) + ": " + level.title,
                                     "Hold left: blue swings. Hold right: orange swings.\n"
                                     "A new press swings the other way.",
                                     number == static_cast<int>(walkerLevels().size()), kAmber);

    GameObject* a = piece("PieceA", kStartA, kBlue);
    GameObject* b = piece("PieceB", kStartB, kAmber);
    // The link between them, carried by A (the pair turns as one bar).
    auto* bar = spriteObject("Link", &a->transform(), gp::Sprite::rect(8, 8, kSteel),
                             {kBarLength, 0.12f}, Color::white(), 5);
    // Centred half a bar length along A's own x axis, so the link reaches B only if B starts that
    // far to the right of an unturned A. As a child of A it then turns with A.
    bar->transform().setLocalPosition({kBarLength / 2, 0, 0.01f});
    // Each mover needs the panel and the other piece, so this wiring waits until both pieces and
    // the interface exist.
    auto* m1 = a->addComponent<gw::move1>();
    m1->winPal = win;
    m1->sp2 = b;
    auto* m2 = b->addComponent<gw::move2>();
    m2->winPanl = win;
    m2->sp1 = a;
    auto* follow = rig->addComponent<gw::myPos>();
    follow->sp1 = a;
    follow->sp2 = b;
}

// ---- collect fields ------------------------------------------------------------------------

constexpr float kHubRadius = 0.5f;
// Sets both the trigger and the looks: a coin of mesh radius 0.5 scaled by 0.44 is 0.22 in radius,
// and a gem scaled by 0.396 a little less.
constexpr float kPickupRadius = 0.22f;

// Rings count from 0: the first three have radii 1.2, 2.1 and 3.0.
float ringRadius(int ring) {
    return 1.2f + ring * 0.9f;
}

void buildCollect(int number) {
    const CollectLevel& level = collectLevels()[static_cast<size_t>(number - 1)];
    kit::camera({.background = Color::hex(0x14302b),
                 .orthographic = false,
                 .fieldOfView = 60,
                 .position = {0, 0.3f, -18}});
    // Static locals are made on the first visit to a collect scene and shared by later ones.
    // Changing such a material at run time would therefore change every object that uses it.
    static const auto gold = kit::material(Color::hex(0xffd23f), Color::hex(0x6b5200));
    static const auto gem = kit::material(Color::hex(0x4de1ff), Color::hex(0x0d4d5c));
    static const auto board = kit::material(Color::hex(0x1f4d44));
    static const auto track = kit::material(Color::hex(0x2a6157));
    static const auto arm = kit::material(Color::hex(0xff5d73));
    static const auto hub = kit::material(Color::hex(0xf4f1de));
    static const auto coin = gp::Mesh::cylinder(0.5f, 0.2f, 18);
    static const auto ball = gp::Mesh::sphere(0.5f, 12, 8);
    static const auto disc = gp::Mesh::cylinder(0.5f, 0.1f, 48);

    const int rings = static_cast<int>(level.ring.size());
    // Half a unit beyond the outermost ring: three rings give 3.0 + 0.5 = 3.5. The board and the
    // sweeper's blades are both sized from it.
    const float reach = ringRadius(rings - 1) + 0.5f;
    auto* base = kit::meshObject({.name = "Board",
                                  .mesh = disc,
                                  .material = board,
                                  .position = {0, 0, 0.5f},
                                  .scale = {reach * 2 + 0.4f, 1, reach * 2 + 0.4f}});
    // The disc's axis is y, so a quarter turn about x makes its flat side face the camera on the z
    // axis.
    base->transform().setEulerAngles({-90, 0, 0});

    GameObject* win =
        levelInterface("Collect " + std::to_string(number) + ": " + level.title,
                       "Hold anywhere to turn the sweeper.\n"
                       "A new press turns it the other way.",
                       number == static_cast<int>(collectLevels().size()), Color::hex(0xffd23f));

    {
        using namespace content::kit;
        gp::Transform* c = canvas({.name = "CountCanvas", .sortingOrder = 5});
        label(c, {.name = "Count",
                  .place = top({700, 80}, kBannerStrip + 190),
                  .text = "",
                  .fontSize = 50,
                  .color = kWhite,
                  .bold = true})
            ->gameObject()
            ->addComponent<gw::btText>();
    }
    for (int r = 0; r < rings; ++r) {
        // The spin list may be shorter than the ring list; rings without an entry stand still.
        const float spin =
            r < static_cast<int>(level.spins.size()) ? level.spins[static_cast<size_t>(r)] : 0;
        auto* table = gp::createObject("Ring" + std::to_string(r + 1));
        // Only a turning ring gets the mover and the visible track. A still ring's table is just a
        // parent for its pickups.
        if (spin != 0) {
            table->addComponent<gw::rot>()->z = spin;
            auto* groove = kit::meshObject(
                {.name = "Track",
                 .parent = &table->transform(),
                 .mesh = disc,
                 .material = track,
                 .position = {0, 0, 0.42f},
                 .scale = {ringRadius(r) * 2 + 0.7f, 0.5f, ringRadius(r) * 2 + 0.7f}});
            groove->transform().setLocalEulerAngles({-90, 0, 0});
        }
        const int n = level.ring[static_cast<size_t>(r)];
        // Half a gap off the first arm, so the sweeper starts between pickups.
        const float offset = 180.f / n;
        for (int k = 0; k < n; ++k) {
            float ang = (offset + 360.f * k / n) * gp::maths::deg2rad;
            vec3 at{std::cos(ang) * ringRadius(r), std::sin(ang) * ringRadius(r), 0};
            auto* p = gp::createObject("Pickup", &table->transform());
            // The place is local to the ring's table, so turning the table carries the pickup
            // round the board's centre.
            p->transform().setLocalPosition(at);
            auto* trigger = p->addComponent<gp::SphereCollider>();
            trigger->isTrigger = true;
            trigger->radius = kPickupRadius;
            // A pickup that rides a turntable is a held body, so its trigger moves with it.
            if (spin != 0) p->addComponent<gp::Rigidbody>()->isKinematic = true;
            // Each pickup holds the panel, which is why levelInterface runs before this loop.
            p->addComponent<gw::nxtLvl>()->winPanl = win;
            // Rings alternate from the centre: coins on the first, gems on the second, coins again
            // on the third. The difference is only in the look; trigger and component are the
            // same.
            if (r % 2 == 0) {
                auto* c = kit::meshObject({.name = "Coin",
                                           .parent = &p->transform(),
                                           .mesh = coin,
                                           .material = gold,
                                           .position = vec3(0),
                                           .scale = {kPickupRadius * 2, 1, kPickupRadius * 2}});
                c->transform().setLocalEulerAngles({-90, 0, 0});
            } else {
                kit::meshObject({.name = "Gem",
                                 .parent = &p->transform(),
                                 .mesh = ball,
                                 .material = gem,
                                 .position = vec3(0),
                                 .scale = vec3(kPickupRadius * 1.8f)});
            }
        }
    }

    // The sweeper: a held body turned about the board's centre, its arms reaching every ring.
    auto* sweeper = gp::createObject("Sweeper");
    sweeper->addComponent<gp::Rigidbody>()->isKinematic = true;
    sweeper->addComponent<gw::rotate>();
    kit::meshObject({.name = "Hub",
                     .parent = &sweeper->transform(),
                     .mesh = disc,
                     .material = hub,
                     .position = {0, 0, -0.1f},
                     .scale = {kHubRadius * 2, 3, kHubRadius * 2}})
        ->transform()
        .setLocalEulerAngles({-90, 0, 0});
    static const auto unitBox = gp::Mesh::box(vec3(1));
    // The blades run from the hub's edge to reach. With three rings len is 3.0 and the centre 2.0,
    // so a blade covers 0.5 to 3.5, past the outer pickups' edge at 3.22.
    const float len = reach - kHubRadius;
    for (int k = 0; k < level.arms; ++k) {
        auto* holder = gp::createObject("Arm" + std::to_string(k + 1), &sweeper->transform());
        // The holder sits at the hub's centre and carries the angle, so each blade is simply
        // placed along the holder's x axis. Three arms point to 0, 120 and 240 degrees.
        holder->transform().setLocalEulerAngles({0, 0, 360.f * k / level.arms});
        auto* part = kit::meshObject({.name = "Blade",
                                      .parent = &holder->transform(),
                                      .mesh = unitBox,
                                      .material = arm,
                                      .position = {kHubRadius + len / 2, 0, 0},
                                      .scale = {len, 0.3f, 0.3f}});
        // The size is 1 because the blade's own scale already stretches the unit box to its length
        // and thickness; giving len here would count it twice.
        part->addComponent<gp::BoxCollider>()->size = vec3(1);
    }
}

// ---- the menu --------------------------------------------------------------------------------

/// One level select: a title and a grid of slots; each slot shows a lock under its button, and
/// the button (hidden until unlocked) opens the level.
template <class Select, class Button>
void levelSelect(gp::Transform* c, const std::string& title, float fromTop, int count,
                 const std::string& prefix, Color color, int columns) {
    using namespace content::kit;
    label(c, {.name = title,
              .place = top({1000, 90}, fromTop),
              .text = title,
              .fontSize = 60,
              .color = color,
              .bold = true});
    // Rounds up, so 11 slots in 5 columns take 3 rows. The 150 a row below is the cell height of
    // 130 plus the spacing of 20.
    const int rows = (count + columns - 1) / columns;
    gp::GridLayoutGroup* g = grid(c, {.name = title + " grid",
                                      .place = top({1000, rows * 150.f}, fromTop + 110),
                                      .cellSize = {170, 130},
                                      .spacing = {30, 20},
                                      .columns = columns});
    auto* select = g->gameObject()->addComponent<Select>();
    // Addresses of the select's button members in level order, starting with level 2. The list
    // limits count: at most 10 levels for gw::levels and 15 for the other type, or the lookup
    // below would run past its end.
    std::vector<gp::Ref<GameObject>*> slots;
    // Decided at compile time, because gw::levels has no b11 to b15 to take the address of.
    if constexpr (std::is_same_v<Select, gw::levels>) {
        slots = {&select->b2, &select->b3, &select->b4, &select->b5, &select->b6,
                 &select->b7, &select->b8, &select->b9, &select->b10};
    } else {
        slots = {&select->b2,  &select->b3,  &select->b4,  &select->b5,  &select->b6,
                 &select->b7,  &select->b8,  &select->b9,  &select->b10, &select->b11,
                 &select->b12, &select->b13, &select->b14, &select->b15};
    }
    for (int k = 1; k <= count; ++k) {
        GameObject* slot =
            element("Slot" + std::to_string(k), &g->transform(), {.size = {170, 130}});
        // Made before the button so that the button, which fills the slot, lies on top and hides
        // the lock when shown.
        panel(&slot->transform(), {.name = "Locked", .color = Color::hex(0x3a4257), .radius = 30});
        label(
            &slot->transform(),
            {.name = "LockText", .text = "locked", .fontSize = 30, .color = Color::hex(0x8892a8)});
        gp::Button* b = button(&slot->transform(), {.name = "b" + std::to_string(k),
                                                    .place = fill(),
                                                    .caption = std::to_string(k),
                                                    .color = color,
                                                    .textColor = Color::hex(0x10131c),
                                                    .fontSize = 60,
                                                    .radius = 30});
        // Must equal a name registered in addScenes, such as "walker3".
        const std::string scene = prefix + std::to_string(k);
        if constexpr (std::is_same_v<Button, gw::clk>)
            b->gameObject()->addComponent<gw::clk>()->level = scene;
        else
            b->gameObject()->addComponent<gw::firstSn>()->lvl = scene;
        // Level 1 has no member in the select, so its button is not handed over; level 2 goes to
        // entry 0.
        if (k >= 2) *slots[static_cast<size_t>(k - 2)] = b->gameObject();
    }
}

void buildMenu() {
    using namespace content::kit;
    gp::Transform* c = screen({.background = kNight});
    label(c, {.name = "Title",
              .place = top({1000, 130}, kBannerStrip + 40),
              .text = "Walk & Sweep",
              .fontSize = 96,
              .color = kWhite,
              .bold = true});
    // The count is given by hand and should match the level table. The grid starts 110 below the
    // heading, at 310 under the strip, and two rows of 150 end at 610, just above the hint at 620.
    levelSelect<gw::levels, gw::clk>(c, "Walker levels", kBannerStrip + 200, 10, "walker", kAmber,
                                     5);
    label(c, {.name = "WalkerHint",
              .place = top({1000, 60}, kBannerStrip + 620),
              .text = "Swing the linked pair up to the chequered goal",
              .fontSize = 36,
              .color = Color::hex(0xb9c2d8)});
    // Three rows here run from 830 to 1280, and the hint follows at 1290. More rows in either grid
    // would mean moving everything below it.
    levelSelect<gw::levels2, gw::firstSn>(c, "Collect levels", kBannerStrip + 720, 15, "collect",
                                          Color::hex(0x4de1ff), 5);
    label(c, {.name = "CollectHint",
              .place = top({1000, 60}, kBannerStrip + 1290),
              .text = "Turn the sweeper and pick up 49 coins and gems",
              .fontSize = 36,
              .color = Color::hex(0xb9c2d8)});
    button(c, {.name = "MainMenu",
               .place = bottom({460, 130}, 90),
               .caption = "Main menu",
               .color = kGrey,
               .onClick = [] { shell::PackSwitch::toMainMenu(); },
               .binding = "PackSwitch.toMainMenu"});
}

}  // namespace

std::string progress() {
    // "lvlcomplete" starts at 1 and "lvlcomplete2" at 11: what lies above them is done.
    const int n = std::max(0, gp::Prefs::getInt("lvlcomplete") - 1) +
                  std::max(0, gp::Prefs::getInt("lvlcomplete2") - 11);
    return kit::countText(n, " level done", " levels done");
}

void addScenes(gp::SceneList& list) {
    // Progress is kept as build indices: walker level k at k, collect level k at k + 10.
    list.add(kMenu, buildMenu);
    // The order of the calls sets the indices: with the menu at 0, exactly ten walker levels put
    // the first collect level at 11. Each builder captures n by value because it runs after the
    // loop has ended.
    for (int n = 1; n <= static_cast<int>(walkerLevels().size()); ++n)
        list.add("walker" + std::to_string(n), [n] { buildWalker(n); });
    for (int n = 1; n <= static_cast<int>(collectLevels().size()); ++n)
        list.add("collect" + std::to_string(n), [n] { buildCollect(n); });
}

void addGateway(gp::SceneList& list) {
    list.add(kMenu, [] {
        kit::screen({.background = kNight});
        gp::Engine::current().switchPack(kPack);
    });
}

}  // namespace content::walker
