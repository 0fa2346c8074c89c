// Barrel hit scenes: the level select and twelve levels of boxes and barrels on a table.
#include "content/barrel/scenes.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "content/barrel/art.h"
#include "content/barrel/levels.h"
#include "content/controls.h"
#include "content/kit_mesh.h"
#include "content/ui_kit.h"
#include "games/barrel/barrel_number.h"
#include "games/barrel/buttons.h"
#include "games/barrel/effects.h"
#include "games/barrel/game_manager_barrel_hit.h"
#include "games/barrel/jelly.h"
#include "games/barrel/table_cover.h"
#include "games/barrel/world_gravity.h"
#include "platform/core/camera.h"
#include "platform/core/prefs.h"
#include "platform/core/tween.h"
#include "platform/media/render_data.h"
#include "platform/media/sound.h"
#include "platform/media/ui.h"
#include "platform/physics/physics3d.h"

namespace content::barrel {

namespace {

using gp::Color;
using gp::GameObject;
using gp::vec2;
using gp::vec3;

// The world is built at 10 units to the metre (1 unit = 10 cm). A tap's push is a velocity change
// of 5000 x the frame time, about 83 units (8 m/s) a second at 60 frames: at this scale that is
// the hard knock that sends an 80 cm crate off the table, and gravity is the real one.
constexpr float kUnitsPerMetre = 10;
constexpr float kGravity = 9.81f * kUnitsPerMetre;
constexpr float kBox = 8;          // crate edge, 80 cm
constexpr float kColumn = 4.5f;    // half a crate plus a small gap: one level-map character
constexpr float kDepth = 9;        // between the front and the back row
constexpr float kTableMargin = 8;  // table top beyond the widest row, each side: one crate
constexpr float kTableHalfZ = 13;  // table top half depth: a pushed piece soon reaches the edge
constexpr float kTableThick = 3;
constexpr float kLegLength = 60;
// Masses in kilograms, from the pieces' sizes: a packed 80 cm wooden crate, an empty 350 litre
// oak barrel and a hollow jelly shell of a crate's size. Near one another, so a piece pushed into
// the one behind knocks that one on.
constexpr float kCrateMass = 50;
constexpr float kBarrelMass = 60;
constexpr float kJellyMass = 70;
constexpr float kLyingBarrelDrag = 2;
const Color kSky = Color::hex(0x0d1330);
// Drawing order of the flat art; every mesh draws in order 0, sorted by depth.
constexpr int kOrderStars = -3;
constexpr int kOrderTableLegs = -2;
constexpr int kOrderTableTop = -1;

Color shade(Color c, float light) {
    return {c.r * light, c.g * light, c.b * light, c.a};
}

// ---- meshes and art made in code ----------------------------------------------------------

// ---- interface ---------------------------------------------------------------------------
// The barrel look: white bold captions, buttons and cards from a few stretched rounded shapes.

/// A rounded button with a caption (child 0).
GameObject* button(const std::string& name, gp::Transform* parent, vec2 anchor, vec2 pos, vec2 size,
                   const std::string& caption, Color color, int fontSize = 60) {
    return kit::button(parent, {.name = name,
                                .place = kit::at(pos, size, anchor),
                                .caption = caption,
                                .color = color,
                                .fontSize = fontSize,
                                .radius = 40,
                                .spriteSize = {240, 120}})
        ->gameObject();
}

/// A hidden full-screen panel: a dimmed backdrop and a card in the middle.
GameObject* panel(const std::string& name, gp::Transform* parent, Color card) {
    return kit::card(parent, {.name = name,
                              .size = {880, 1060},
                              .pos = {0, 40},
                              .color = card,
                              .radius = 36,
                              .spriteSize = {440, 530},
                              .blockTaps = false})
        .root;
}

// ---- the world ---------------------------------------------------------------------------

GameObject* mainCamera(vec3 pos, vec3 lookAt) {
    return kit::camera({.background = kSky,
                        .orthographic = false,
                        .position = pos,
                        .lookAtTarget = true,
                        .target = lookAt});
}

void starField(int count) {
    auto* sky = gp::createObject("Stars");
    const Color tints[] = {Color::hex(0xfff6d5), Color::hex(0xcfe3ff), Color::hex(0xffe08a)};
    for (int k = 0; k < count; ++k) {
        auto* s = gp::createObject("Star", &sky->transform());
        auto* r = s->addComponent<gp::SpriteRenderer>();
        r->sprite = starSprite();
        r->color = tints[k % 3];
        r->sortingOrder = kOrderStars;
        s->addComponent<games::barrel::starsBarrelHit>();
    }
}

/// Half the width of the table top that carries a level's stack.
float tableHalfWidth(const LevelData& level) {
    float widest = 0;
    for (auto& layer : level.layers)
        for (auto& row : layer)
            for (size_t col = 0; col < row.size(); ++col)
                if (row[col] != '.' && row[col] != ' ')
                    widest = std::max(widest, std::fabs(col - (row.size() - 1) / 2.f) * kColumn);
    return widest + kBox / 2 + kTableMargin;
}

/// A flat, double-sided quad of one colour in the object's xy plane, drawn in `order`.
gp::SpriteRenderer* flat(const std::string& name, gp::Transform* parent, vec2 size, Color color,
                         int order) {
    static std::shared_ptr<gp::Sprite> white = gp::Sprite::rect(4, 4);
    auto* o = gp::createObject(name, parent);
    auto* r = o->addComponent<gp::SpriteRenderer>();
    r->sprite = white;
    r->size = size;
    r->color = color;
    r->sortingOrder = order;
    return r;
}

/// The table: a top that is drawn before the pieces, so their edges stay clean where they meet
/// it, a slab's sides and four legs drawn before the top, and a catch floor far out of sight.
GameObject* table(float halfX) {
    auto* t = gp::createObject("Table");
    const Color wood = Color::hex(0x9a6234), legWood = Color::hex(0x5a3218);
    vec3 slab{halfX * 2, kTableThick, kTableHalfZ * 2};
    auto* top = flat("Top", &t->transform(), {slab.x, slab.z}, shade(wood, 0.87f), kOrderTableTop);
    top->transform().setLocalEulerAngles({90, 0, 0});
    auto* sides = kit::meshObject({.name = "Slab",
                                   .parent = &t->transform(),
                                   .mesh = tiledBox(slab, 12, false),
                                   .material = kit::material(wood)});
    sides->transform().setPosition({0, -kTableThick / 2, 0});
    sides->addComponent<gp::BoxCollider>()->size = slab;
    constexpr float leg = 3.5f;
    for (int k = 0; k < 4; ++k) {
        float sx = k % 2 ? 1.f : -1.f, sz = k / 2 ? 1.f : -1.f;
        vec3 at{sx * (halfX - leg), -kTableThick - kLegLength / 2, sz * (kTableHalfZ - leg)};
        // The face towards the camera and the one towards the middle, shaded as the light falls.
        auto* front =
            flat("Leg", &t->transform(), {leg, kLegLength}, shade(legWood, 0.69f), kOrderTableLegs);
        front->transform().setPosition(at - vec3(0, 0, leg / 2));
        auto* side = flat("Leg side", &t->transform(), {leg, kLegLength},
                          shade(legWood, sx < 0 ? 0.38f : 0.6f), kOrderTableLegs);
        side->transform().setPosition(at - vec3(sx * leg / 2, 0, 0));
        side->transform().setLocalEulerAngles({0, 90, 0});
    }
    // Far below, so fallen pieces come to rest instead of falling for ever, out of the view.
    auto* floor = gp::createObject("Catch floor");
    floor->transform().setPosition({0, -4000, 0});
    floor->addComponent<gp::BoxCollider>()->size = {20000, 10, 20000};
    return t;
}

struct Sounds {
    std::shared_ptr<gp::AudioClip> crate = gp::AudioClip::noiseBurst(0.18f, 0.6f, 7, "crate hit");
    std::shared_ptr<gp::AudioClip> barrel = gp::AudioClip::chirp(180, 90, 0.3f, 0.6f, "barrel hit");
    std::shared_ptr<gp::AudioClip> jelly = gp::AudioClip::chirp(300, 620, 0.25f, 0.5f, "jelly hit");
};

struct LevelUi {
    gp::Ref<GameObject> winPanl, losePanl;
    gp::Ref<gp::Text> maxHitText;
};

/// One knockable piece: body, collider, sound, looks, and the level-play component.
void piece(char kind, vec3 pos, int index, gp::Transform* stack, const LevelUi& ui,
           const LevelData& level, const Sounds& sounds) {
    GameObject* o = nullptr;
    static const unsigned palette[] = {0xe8a33d, 0xd9534f, 0x4fa3d9, 0x6cc24a, 0xb06ad9, 0xf2d04b};
    Color crate = Color::hex(palette[index % 6]);
    switch (kind) {
        case 'j': {
            o = kit::meshObject({.name = "Jelly",
                                 .parent = stack,
                                 .mesh = softBox(kBox, 4),
                                 .material = kit::material(Color::hex(0xff4f9a))});
            o->addComponent<gp::BoxCollider>()->size = vec3(kBox);
            auto* j = o->addComponent<games::barrel::jelly>();
            j->Intensity = 1;
            j->Mass = 1;
            j->stiffness = 0.5f;
            j->damping = 0.85f;
            o->addComponent<gp::AudioSource>()->clip = sounds.jelly;
            break;
        }
        case 'r':
        case 'l': {
            o = kit::meshObject(
                {.name = kind == 'r' ? "Barrel" : "Barrel lying",
                 .parent = stack,
                 .mesh = barrelMesh(20),
                 .material = kit::material(Color::hex(kind == 'r' ? 0xb5523b : 0xc8743a))});
            auto hoop = kit::material(Color::hex(0x2b2f3a));
            for (float y : {-2.5f, 2.5f}) {
                auto* h =
                    kit::meshObject({.name = "Hoop",
                                     .parent = &o->transform(),
                                     .mesh = gp::Mesh::cylinder(barrelRadiusAt(y) + 0.3f, 0.7f, 20),
                                     .material = hoop});
                h->transform().setLocalPosition({0, y, 0});
            }
            if (kind == 'r') {
                // Standing barrels rest on a flat footprint; a rounded collider would topple at
                // once.
                o->addComponent<gp::BoxCollider>()->size = {kBarrelRadius * 1.8f, kBarrelLength,
                                                            kBarrelRadius * 1.8f};
            } else {
                auto* c = o->addComponent<gp::CapsuleCollider>();
                c->radius = kBarrelRadius;
                c->height = kBarrelLength + 1;
                c->direction = 1;
                o->transform().setLocalEulerAngles({0, 0, 90});
            }
            o->addComponent<gp::AudioSource>()->clip = sounds.barrel;
            break;
        }
        default: {
            o = kit::meshObject({.name = "Crate",
                                 .parent = stack,
                                 .mesh = tiledBox(vec3(kBox), 2),
                                 .material = kit::material(crate)});
            o->addComponent<gp::BoxCollider>()->size = vec3(kBox);
            o->addComponent<gp::AudioSource>()->clip = sounds.crate;
            break;
        }
    }
    o->transform().setPosition(pos);
    auto* body = o->addComponent<gp::Rigidbody>();
    body->mass = kind == 'j' ? kJellyMass : kind == 'r' || kind == 'l' ? kBarrelMass : kCrateMass;
    // A lying barrel rests on one line of contact, and nothing in the world resists its rolling:
    // the drag stops the slow creep that the settling stack would give it, not a knock.
    body->angularDrag = kind == 'l' ? kLyingBarrelDrag : 0.1f;
    // A knocked piece moves about a fifth of a crate a step: swept, it never passes through the
    // piece behind, even after a long frame has made the push several times stronger.
    body->collisionDetectionMode = gp::CollisionDetectionMode::Continuous;
    auto* gm = o->addComponent<games::barrel::GameManagerBarrelHit>();
    gm->maxclk = level.hits;
    // The table sits inside the lose area, so a piece resting on it always counts as standing;
    // a piece is down once it has dropped off the table or flown well past its edges.
    float halfX = tableHalfWidth(level);
    gm->minX = -(halfX + 16);
    gm->maxX = halfX + 16;
    gm->z = kTableHalfZ + 16;
    gm->minusX = -(halfX + 6);
    gm->plusX = halfX + 6;
    gm->minusZ = -(kTableHalfZ + 6);
    gm->plusZ = kTableHalfZ + 6;
    gm->winPanl = ui.winPanl.get();
    gm->losePanl = ui.losePanl.get();
    gm->maxHitText = ui.maxHitText.get();
}

/// Places a level map: rows from the top down, one character per half crate.
void stackFromMap(const LevelData& level, gp::Transform* stack, const LevelUi& ui) {
    Sounds sounds;
    int index = 0;
    for (size_t layer = 0; layer < level.layers.size(); ++layer) {
        const auto& rows = level.layers[layer];
        float z = (static_cast<float>(layer) - (level.layers.size() - 1) / 2.f) * kDepth;
        int nrows = static_cast<int>(rows.size());
        for (int r = 0; r < nrows; ++r) {
            const std::string& row = rows[r];
            int fromBottom = nrows - 1 - r;
            for (size_t col = 0; col < row.size(); ++col) {
                char k = row[col];
                if (k == '.' || k == ' ') continue;
                float x = (static_cast<float>(col) - (row.size() - 1) / 2.f) * kColumn;
                float y =
                    kBox * fromBottom + (k == 'l' ? kBarrelRadius : kBox / 2) + 0.02f * fromBottom;
                piece(k, {x, y, z}, index++, stack, ui, level, sounds);
            }
        }
    }
}

LevelUi levelUi(int number, bool last) {
    LevelUi ui;
    gp::Transform* ct = kit::canvas();
    // Below the banner strip (kit::kBannerStrip) that ads lay across the top.
    ui.maxHitText = kit::label(ct, {.name = "MaxHitText",
                                    .place = kit::at({0, -240}, {900, 120}, {0.5f, 1}),
                                    .text = "Max Hit: 0",
                                    .fontSize = 80,
                                    .color = Color::white(),
                                    .bold = true});
    kit::label(ct, {.name = "LevelText",
                    .place = kit::at({0, -340}, {900, 70}, {0.5f, 1}),
                    .text = "Level " + std::to_string(number),
                    .fontSize = 46,
                    .color = Color::hex(0xaab4e0)});
    kit::label(ct, {.name = "Hint",
                    .place = kit::at({0, 110}, {980, 80}, {0.5f, 0}),
                    .text = "Tap the boxes to knock them off the table",
                    .fontSize = 38,
                    .color = Color::hex(0x8d97c4)});
    button("BackButton", ct, {0, 1}, {110, -235}, {170, 110}, "<", Color::hex(0x3a4680), 70)
        ->addComponent<games::barrel::onClickBarrelHit>()
        ->sin = "barrelmenu";

    auto* win = panel("WinPanl", ct, Color::hex(0x27306b));
    auto* card = win->transform().child(0);
    kit::label(card, {.name = "Title",
                      .place = kit::at({0, 400}, {820, 120}),
                      .text = last ? "All Levels Done!" : "Level Complete!",
                      .fontSize = 78,
                      .color = Color::hex(0xffe27a),
                      .bold = true});
    auto* cup = kit::element("Cup", card, kit::at({0, 90}, {420, 420}));
    cup->addComponent<gp::Image>()->sprite = cupSprite();
    cup->addComponent<games::barrel::winCupBarrelHit>();
    button("MenuButton", card, {0.5f, 0.5f}, {-200, -330}, {340, 150}, "Menu", Color::hex(0x4a5ab8))
        ->addComponent<games::barrel::menuBarrelHit>();
    button("NextButton", card, {0.5f, 0.5f}, {200, -330}, {340, 150}, last ? "Levels" : "Next",
           Color::hex(0x3fae5a))
        ->addComponent<games::barrel::nextBarrelHit>();
    ui.winPanl = win;

    auto* lose = panel("LosePanl", ct, Color::hex(0x4a2440));
    card = lose->transform().child(0);
    auto* caption = kit::label(card, {.name = "TryAgain",
                                      .place = kit::at({0, 330}, {820, 150}),
                                      .text = "Try Again",
                                      .fontSize = 100,
                                      .color = Color::hex(0xff8a8a),
                                      .bold = true});
    caption->gameObject()->addComponent<games::barrel::tryAgainBarrelHit>();
    kit::label(card, {.name = "Why",
                      .place = kit::at({0, 120}, {820, 100}),
                      .text = "Out of hits, the stack still stands",
                      .fontSize = 44,
                      .color = Color::hex(0xe8c8d8)});
    button("RetryButton", card, {0.5f, 0.5f}, {-200, -330}, {340, 150}, "Retry",
           Color::hex(0xd2584f))
        ->addComponent<games::barrel::reloadBarrelHit>();
    // Losing does not mark the level as done, so this is a plain scene button.
    button("MenuButton", card, {0.5f, 0.5f}, {200, -330}, {340, 150}, "Menu", Color::hex(0x4a5ab8))
        ->addComponent<games::barrel::onClickBarrelHit>()
        ->sin = "barrelmenu";
    ui.losePanl = lose;
    return ui;
}

void buildLevel(int number) {
    kit::keyControls("barrel");
    const LevelData& level = levels()[number - 1];
    gp::GameObject* gravity = gp::createObject("Gravity");
    gravity->addComponent<games::barrel::WorldGravity>()->gravity = {0, -kGravity, 0};
    float height = level.rows() * kBox, halfX = tableHalfWidth(level);
    // The camera looks a little down on the stack from as far back as it takes for the stack to
    // fill the screen below the banner strip and the table to fill its width.
    const float pitch = 16 * gp::maths::pi / 180;
    float distance = std::max(1.85f * height, 3.2f * halfX);
    vec3 target{0, height * 0.45f, 0};
    vec3 eye = target + vec3(0, std::sin(pitch), -std::cos(pitch)) * distance;
    auto* cam = mainCamera(eye, target);
    // Dragging looks around: the drag control moves a rig (within its own small range) that
    // carries the camera.
    auto* rig = gp::createObject("Camera rig");
    rig->transform().setPosition({0, 5, 0});
    cam->transform().setParent(&rig->transform(), true);
    rig->addComponent<games::barrel::patti>();
    starField(40);
    GameObject* tableObject = table(halfX);
    LevelUi ui = levelUi(number, number == static_cast<int>(levels().size()));
    auto* stack = gp::createObject("Stack");
    stackFromMap(level, &stack->transform(), ui);
    auto* cover = tableObject->addComponent<games::barrel::TableCover>();
    cover->stack = stack;
    cover->halfX = halfX;
    cover->halfZ = kTableHalfZ;
}

void buildLevelSelect() {
    mainCamera({0, 0, -10}, {0, 0, 0});
    starField(60);
    // A spinning barrel and a bouncing jelly under the buttons, wholly above the bottom edge.
    auto* spinner = kit::meshObject({.name = "Spinning barrel",
                                     .mesh = gp::Mesh::cylinder(0.55f, 1.2f, 24),
                                     .material = kit::material(Color::hex(0xc8743a))});
    spinner->transform().setPosition({2.1f, -4.6f, 0});
    spinner->transform().setLocalScale(gp::vec3(0.8f));
    spinner->transform().setLocalEulerAngles({15, 0, 20});
    spinner->addComponent<games::barrel::rotBarrelHit>();
    auto* jel = kit::meshObject({.name = "Jelly",
                                 .mesh = softBox(0.95f, 5),
                                 .material = kit::material(Color::hex(0xff4f9a))});
    jel->transform().setPosition({0, -4.95f, 0});
    jel->transform().setLocalScale(gp::vec3(0.8f));
    jel->transform().setLocalEulerAngles({15, 30, 0});
    auto* j = jel->addComponent<games::barrel::jelly>();
    j->stiffness = 0.2f;
    j->damping = 0.88f;
    gp::Tween::moveLocal(jel->transform(), {0, -4.4f, 0}, 0.45f)
        .setEase(gp::Ease::InOutSine)
        .setLoops(-1, true);

    gp::Transform* ct = kit::canvas();
    // Below the banner strip (kit::kBannerStrip) that ads lay across the top.
    kit::heading(ct, {.title = "Barrel Hit",
                      .subtitle = "Choose a level",
                      .titlePlace = kit::at({0, -245}, {1000, 140}, {0.5f, 1}),
                      .subtitlePlace = kit::at({0, -360}, {1000, 70}, {0.5f, 1}),
                      .titleSize = 110,
                      .subtitleSize = 50,
                      .titleColor = Color::hex(0xffd25e),
                      .subtitleColor = Color::hex(0xaab4e0)});
    gp::GridLayoutGroup* layout = kit::grid(ct, {.name = "Levels",
                                                 .place = kit::at({0, -45}, {880, 1190}),
                                                 .cellSize = {260, 260},
                                                 .spacing = {50, 50},
                                                 .columns = 3});
    GameObject* grid = layout->gameObject();
    int count = static_cast<int>(levels().size());
    for (int k = 0; k < count; ++k) {
        auto* b = kit::element("Level", &grid->transform(), {.anchor = {0, 1}, .size = {260, 260}});
        auto* img = b->addComponent<gp::Image>();
        img->sprite = frameSprite();
        img->color = Color::white();
        b->addComponent<gp::Button>();
        b->addComponent<games::barrel::lvlBtnBarrelHit>()->scnIniString = "barrel";
        kit::label(&b->transform(),
                   {.name = "Number", .fontSize = 110, .color = Color::white(), .bold = true});
    }
    auto* numbers = grid->addComponent<games::barrel::barrelNumber>();
    numbers->scnIniLetter = "barrel";
    numbers->maxButtons = count - 1;
    numbers->c = Color::hex(0x5ad16b);
    button("BackButton", ct, {0, 0}, {170, 130}, {260, 130}, "Back", Color::hex(0x3a4680))
        ->addComponent<games::barrel::onClickBarrelHit>()
        ->sin = "mainmenu";
}

}  // namespace

std::string progress() {
    // Each level's flag is stored under its scene's name once its win panel has shown.
    int n = 0;
    for (size_t k = 1; k <= levels().size(); ++k)
        n += gp::Prefs::getInt("barrel" + std::to_string(k)) == 1;
    return kit::countText(n, " level done", " levels done");
}

void addScenes(gp::SceneList& list) {
    // The levels come first and the select right after the last one, so the last level's next
    // button (build index + 1) leads back to the select.
    int count = static_cast<int>(levels().size());
    for (int n = 1; n <= count; ++n) list.add("barrel" + std::to_string(n), [n] { buildLevel(n); });
    list.add("barrelmenu", buildLevelSelect);
}

}  // namespace content::barrel
