// Shooter scenes: the level select and the arenas of guns, jumping targets, robots and blades.
#include "content/shooter/scenes.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "content/kit_mesh.h"
#include "content/shooter/art.h"
#include "content/shooter/levels.h"
#include "content/solved_marks.h"
#include "content/ui_kit.h"
#include "games/shooter/bullet_die.h"
#include "games/shooter/effects.h"
#include "games/shooter/generator.h"
#include "games/shooter/guns.h"
#include "games/shooter/jumpers.h"
#include "games/shooter/plr_die.h"
#include "games/shooter/rotator.h"
#include "games/shooter/tomato_manager.h"
#include "platform/core/camera.h"
#include "platform/core/tween.h"
#include "platform/media/render_data.h"
#include "platform/media/sound.h"
#include "platform/media/ui.h"
#include "platform/physics/physics3d.h"
#include "shell/navigation.h"

namespace content::shooter {

namespace {

using gp::Color;
using gp::GameObject;
using gp::vec3;
namespace sg = games::shooter;

const Color kSky = Color::hex(0x8fd3f4);

// World size of one map cell. The tile ring and the fences are worked out from it, while objects
// are placed through cellX and cellZ, so it has to match the 1.5-unit cell those use.
constexpr float kCell = 1.5f;
// The two force constants below are worked out for this mass: doubling it would halve the speed of
// both kinds of shot.
constexpr float kBulletMass = 0.05f;
constexpr float kBarrelHeight = 0.75f;  // bullets leave the guns at this height
// One 0.02 s step of force on a 0.05 bullet: 30 and 25 units a second. Barrels point a little
// up, so the shots arc over the arena at about the targets' middle.
constexpr float kBulletForce = 75;
// 62.5 * 0.02 / 0.05 = 25 units a second.
constexpr float kSparkForce = 62.5f;
// Applied to the whole gun, so the muzzle tilts with it: 1.6 ahead and 0.75 up in the gun's frame
// comes out at about 0.83 above the ground.
constexpr float kBarrelPitch = -3;

// ---- art made in code ------------------------------------------------------------------------

// ---- templates -----------------------------------------------------------------------------

/// A tall tomato that finds the ground with a ray from its capsule's centre.
GameObject* tomatoTemplate(gp::Transform* holder) {
    const Art& a = Art::get();
    auto* root = gp::createObject("Tomato", holder);
    auto* body = gp::createObject("Body", &root->transform());
    // The capsule is 2 tall and centred on the body, so lifting the body by 1 puts its foot at the
    // root's own y.
    body->transform().setLocalPosition({0, 1.0f, 0});
    auto* cap = body->addComponent<gp::CapsuleCollider>();
    cap->radius = 0.45f;
    cap->height = 2.0f;
    auto* rb = body->addComponent<gp::Rigidbody>();
    // Heavy enough that the pushes it gets before its ray leaves the ground make a short hop.
    rb->mass = 20;
    rb->drag = 0.5f;
    // Keeps the tomato upright however it is pushed or hit.
    rb->freezeRotation = true;
    body->addComponent<sg::p11>();
    auto* die = body->addComponent<sg::plrDie>();
    tomatoLook(&body->transform());
    // The burst pieces go under the root, not the body, and the body's plrDie is handed to the
    // call that makes them. Root, body and pieces therefore have to stay together as one template.
    burstPieces(root, die, a.tomato, a.leaf, a.ball, a.splat);
    return root;
}

/// A melon crate that jumps while it sits in a "ground" trigger.
GameObject* melonTemplate(gp::Transform* holder) {
    const Art& a = Art::get();
    auto* root = gp::createObject("Melon", holder);
    auto* body = gp::createObject("Body", &root->transform());
    // Half the cube's height, so its underside sits at the root's y and reaches into the thin pad
    // trigger when the root stands on the ground.
    body->transform().setLocalPosition({0, 0.5f, 0});
    body->addComponent<gp::BoxCollider>()->size = vec3(1);
    auto* rb = body->addComponent<gp::Rigidbody>();
    rb->freezeRotation = true;
    // Its trigger tells it has left the pad a step late, so it takes two or three pushes: air
    // drag keeps the hop near the bullets' height.
    rb->drag = 3;
    // The melon gets p13 where the tomato gets p11: this one goes with the pad trigger that
    // groundPad lays, the other needs no pad.
    body->addComponent<sg::p13>();
    auto* die = body->addComponent<sg::plrDie>();
    melonLook(&body->transform());
    burstPieces(root, die, a.melon, a.flesh, a.unitBox, a.squish);
    return root;
}

/// A bullet: "enemy" to the targets, with its flash and its sound. Modelled upright.
GameObject* bulletTemplate(gp::Transform* holder, bool shortRange) {
    const Art& a = Art::get();
    auto* b = gp::createObject(shortRange ? "Spark" : "Bullet", holder);
    // The same tag as the spinning blade, so targets meet shots and blades under one name.
    b->tag = "enemy";
    // Wider than the 0.11 shell it carries, so a near miss by the drawn bullet can still count as
    // a hit.
    b->addComponent<gp::SphereCollider>()->radius = 0.18f;
    auto* rb = b->addComponent<gp::Rigidbody>();
    // The guns' forces assume this mass; leaving it at another value would change the speed of
    // every shot.
    rb->mass = kBulletMass;
    rb->angularDrag = 0;
    // Swept, so a shot cannot slip through a thin fence or the edge of a target between steps.
    rb->collisionDetectionMode = gp::CollisionDetectionMode::Continuous;
    b->addComponent<sg::bulletDie>();
    // The sound sits on the bullet itself, so each shot brings its own source and the guns need
    // none.
    auto* src = b->addComponent<gp::AudioSource>();
    src->clip = shortRange ? a.zap : a.shot;
    src->playOnAwake = true;
    if (shortRange) {
        auto* s = kit::meshObject({.name = "Glow",
                                   .parent = &b->transform(),
                                   .mesh = a.ball,
                                   .material = a.spark,
                                   .position = {0, 0, 0}});
        // The shared ball has a radius of 0.5, so this gives a glow of radius 0.17, just inside
        // the 0.18 collider.
        s->transform().setLocalScale(vec3(0.34f));
    } else {
        // The capsule's length runs along the bullet's y, which is why the bullet has to be turned
        // before its long side points down the barrel.
        kit::meshObject({.name = "Shell",
                         .parent = &b->transform(),
                         .mesh = a.bulletBody,
                         .material = a.brass,
                         .position = {0, 0, 0}});
    }
    auto* trail = b->addComponent<gp::TrailRenderer>();
    trail->time = 0.12f;
    trail->startWidth = 0.16f;
    trail->startColor = shortRange ? Color::hex(0x9af0ff) : Color::hex(0xfff2b0);
    // Fades to the same colour with no alpha, so the tail thins out without changing hue. It reads
    // startColor, so it has to come after that is set.
    trail->endColor = trail->startColor.withAlpha(0);
    // Lies flat along the barrel once the gun has turned the bullet.
    auto* f = kit::meshObject({.name = "Flash",
                               .parent = &b->transform(),
                               .mesh = a.flash,
                               .material = shortRange ? a.plasma : a.fire,
                               .position = {0, 0, 0},
                               .euler = {90, 0, 0}});
    f->transform().setLocalScale(vec3(shortRange ? 0.8f : 1.0f));
    f->addComponent<sg::muzzleFlash>()->life = 0.09f;
    return b;
}

// ---- the arena -------------------------------------------------------------------------------

/// A gun under parent, facing its own +z; the whole body takes taps.
void gunObject(gp::Transform* parent, vec3 localPos, bool shortRange, GameObject* bullet) {
    const Art& a = Art::get();
    auto* g = gp::createObject(shortRange ? "Gun3" : "Gun", parent);
    // The position is local: the caller supplies a parent already standing in the right place and
    // turned the right way.
    g->transform().setLocalPosition(localPos);
    g->transform().setLocalEulerAngles({kBarrelPitch, 0, 0});
    auto* c = g->addComponent<gp::BoxCollider>();
    c->size = {1.3f, 1.5f, 2.0f};
    // The box spans z from -0.7 to 1.3 and y from 0 to 1.5, so it rests on the ground and covers
    // the base, the body and most of the barrel.
    c->center = {0, 0.75f, 0.3f};
    auto paint = shortRange ? a.gun3Paint : a.gunPaint;
    auto* base = kit::meshObject({.name = "Base",
                                  .parent = &g->transform(),
                                  .mesh = a.unitBox,
                                  .material = a.dark,
                                  .position = {0, 0.2f, 0}});
    base->transform().setLocalScale({1.2f, 0.4f, 1.2f});
    auto* body = kit::meshObject({.name = "Body",
                                  .parent = &g->transform(),
                                  .mesh = a.unitBox,
                                  .material = paint,
                                  .position = {0, kBarrelHeight, 0.1f}});
    body->transform().setLocalScale({0.8f, 0.6f, 1.3f});
    // The rod stands along y, so it is turned 90 degrees about x to lie along z. Centred at 0.95
    // and 1 long, it ends at 1.45, just behind the muzzle.
    auto* barrel = kit::meshObject({.name = "Barrel",
                                    .parent = &g->transform(),
                                    .mesh = a.rod,
                                    .material = a.steel,
                                    .position = {0, kBarrelHeight, 0.95f},
                                    .euler = {90, 0, 0}});
    // The rod is 1 across before scaling, so the x and z values are the barrel's thickness: the
    // short-range gun has the fatter one.
    barrel->transform().setLocalScale(
        {shortRange ? 0.42f : 0.32f, 1.0f, shortRange ? 0.42f : 0.32f});
    auto* muzzle = gp::createObject("Muzzle", &g->transform());
    // The gun's own box ends at z = 1.3. A bullet of radius 0.18 starting here reaches back only
    // to 1.42, so it does not begin inside the gun that fired it. Keep that gap if the box or the
    // muzzle moves.
    muzzle->transform().setLocalPosition({0, kBarrelHeight, 1.6f});
    // The two guns are separate component types with the same three fields, so each branch fills
    // its own. The bullet passed in has to be the matching template, because nothing here checks
    // it against shortRange.
    if (shortRange) {
        auto* f = g->addComponent<sg::firing3>();
        f->Bullet_Emitter = muzzle;
        f->Bullet = bullet;
        f->Bullet_Forward_Force = kSparkForce;
    } else {
        auto* f = g->addComponent<sg::firing>();
        f->Bullet_Emitter = muzzle;
        f->Bullet = bullet;
        f->Bullet_Forward_Force = kBulletForce;
    }
}

/// A gun on a turner: the turner's own z points up, so it sweeps the gun round.
void turret(vec3 at, bool shortRange, GameObject* bullet, float speed) {
    const Art& a = Art::get();
    auto* plinth = kit::meshObject({.name = "Turret plinth",
                                    .mesh = a.rod,
                                    .material = a.dark,
                                    .position = at + vec3(0, 0.05f, 0)});
    // A disc 1.9 across and 0.1 thick; with its centre at 0.05 it lies on the ground.
    plinth->transform().setLocalScale({1.9f, 0.1f, 1.9f});
    auto* t = gp::createObject("Turret");
    t->transform().setPosition(at);
    // Tips the turner so that its z, the axis the rotator spins about, stands upright.
    t->transform().setEulerAngles({-90, 0, 0});
    t->addComponent<sg::rotator>()->spd = speed;
    auto* holder = gp::createObject("Mount", &t->transform());
    // Undoes the turner's tilt (-90 + 90 = 0), so the gun stands upright and starts out facing the
    // far end. Without the mount it would lie on its back.
    holder->transform().setLocalEulerAngles({90, 0, 0});
    gunObject(&holder->transform(), vec3(0), shortRange, bullet);
}

// Builds a standing robot from boxes around one collider on the root. It has no rigidbody, so
// shots do not push it, and it carries the same tag as the fences.
void robot(vec3 at) {
    const Art& a = Art::get();
    auto* r = gp::createObject("Robot");
    r->tag = "robot";
    r->transform().setPosition(at);
    auto* c = r->addComponent<gp::BoxCollider>();
    c->size = {1.3f, 2.6f, 1.0f};
    // Half the height, so the box runs from the ground to 2.6. The ball on the antenna, at 2.68,
    // sticks out above it.
    c->center = {0, 1.3f, 0};
    for (float x : {-0.3f, 0.3f}) {
        auto* leg = kit::meshObject({.name = "Leg",
                                     .parent = &r->transform(),
                                     .mesh = a.unitBox,
                                     .material = a.steel,
                                     .position = {x, 0.35f, 0}});
        leg->transform().setLocalScale({0.3f, 0.7f, 0.4f});
    }
    auto* torso = kit::meshObject({.name = "Torso",
                                   .parent = &r->transform(),
                                   .mesh = a.unitBox,
                                   .material = a.robot,
                                   .position = {0, 1.2f, 0}});
    torso->transform().setLocalScale({1.2f, 1.0f, 0.8f});
    auto* head = kit::meshObject({.name = "Head",
                                  .parent = &r->transform(),
                                  .mesh = a.unitBox,
                                  .material = a.robot,
                                  .position = {0, 2.05f, 0}});
    head->transform().setLocalScale({0.8f, 0.6f, 0.7f});
    // The head's face is at z = -0.35, so the eyes at -0.36 stand half out of it, looking towards
    // the near end and the camera.
    for (float x : {-0.18f, 0.18f}) {
        auto* e = kit::meshObject({.name = "Eye",
                                   .parent = &r->transform(),
                                   .mesh = a.eyeBall,
                                   .material = a.robotEye,
                                   .position = {x, 2.1f, -0.36f}});
        e->transform().setLocalScale(vec3(0.18f));
    }
    auto* ant = kit::meshObject({.name = "Antenna",
                                 .parent = &r->transform(),
                                 .mesh = a.rod,
                                 .material = a.steel,
                                 .position = {0, 2.5f, 0}});
    ant->transform().setLocalScale({0.05f, 0.3f, 0.05f});
    auto* tip = kit::meshObject({.name = "Tip",
                                 .parent = &r->transform(),
                                 .mesh = a.eyeBall,
                                 .material = a.robotEye,
                                 .position = {0, 2.68f, 0}});
    tip->transform().setLocalScale(vec3(0.14f));
}

/// A spinning blade on a pole: "enemy" to any jumper that hops into it.
void blade(vec3 at, float speed) {
    const Art& a = Art::get();
    auto* pole = kit::meshObject({.name = "Pole",
                                  .mesh = gp::Mesh::cylinder(0.15f, 2.6f, 12),
                                  .material = a.steel,
                                  .position = at + vec3(0, 1.3f, 0)});
    // The pole and the blade are separate objects because their tags differ: the pole stops things
    // as a fence does, and only the blade counts as an enemy.
    pole->tag = "robot";
    auto* stick = pole->addComponent<gp::CapsuleCollider>();
    stick->radius = 0.15f;
    stick->height = 2.6f;
    auto* b = gp::createObject("Blade");
    b->tag = "enemy";
    // The pole ends at 2.6 and the blade's underside is at about 2.63. A tomato at rest is 2 tall
    // and passes beneath; it has to hop more than about 0.6 to touch the blade.
    b->transform().setPosition(at + vec3(0, 2.7f, 0));
    // Turns local z upright, so the rotator sweeps the blade round level with the ground.
    b->transform().setEulerAngles({-90, 0, 0});
    // Kinematic, so the rotator alone moves the blade: it neither falls nor gets knocked aside by
    // what it hits.
    b->addComponent<gp::Rigidbody>()->isKinematic = true;
    // In the blade's tilted frame x is its length, y its width and z its thickness. It reaches 1.7
    // to each side, a little past the centres of the neighbouring cells, which are 1.5 away.
    b->addComponent<gp::BoxCollider>()->size = {3.4f, 0.4f, 0.15f};
    b->addComponent<sg::rotator>()->spd = speed;
    auto* arm = kit::meshObject({.name = "Arm",
                                 .parent = &b->transform(),
                                 .mesh = a.unitBox,
                                 .material = a.blade,
                                 .position = {0, 0, 0}});
    arm->transform().setLocalScale({3.4f, 0.4f, 0.12f});
    auto* hub = kit::meshObject({.name = "Hub",
                                 .parent = &b->transform(),
                                 .mesh = a.rod,
                                 .material = a.robotEye,
                                 .position = {0, 0, 0},
                                 .euler = {90, 0, 0}});
    // The hub stands upright, 0.25 tall around y = 2.7, so it reaches down to 2.575 and closes the
    // gap to the top of the pole.
    hub->transform().setLocalScale({0.5f, 0.25f, 0.5f});
}

// Builds a tower with four turning sails as scenery; no collider is added to it here.
void windmill(vec3 at) {
    const Art& a = Art::get();
    auto* tower = kit::meshObject({.name = "Windmill",
                                   .mesh = a.unitBox,
                                   .material = a.wood,
                                   .position = at + vec3(0, 1.6f, 0.4f)});
    tower->transform().setLocalScale({0.7f, 3.2f, 0.7f});
    auto* sails = gp::createObject("Sails");
    // The tower's front face is at z = 0.05, so the sails turn just in front of it, on the
    // camera's side. The object is not tilted, so its z stays level and the sails spin upright.
    sails->transform().setPosition(at + vec3(0, 3.1f, -0.05f));
    sails->addComponent<sg::rotator>()->spd = 2;
    auto sailMesh = gp::Mesh::box({0.35f, 1.6f, 0.05f});
    // Each arm is an empty pivot turned by 0, 90, 180 or 270 degrees. Its sail runs from 0.05 to
    // 1.65 along the arm, so the turn carries it out from the hub.
    for (int k = 0; k < 4; ++k) {
        auto* arm = gp::createObject("Arm", &sails->transform());
        arm->transform().setLocalEulerAngles({0, 0, k * 90.f});
        kit::meshObject({.name = "Sail",
                         .parent = &arm->transform(),
                         .mesh = sailMesh,
                         .material = a.sail,
                         .position = {0, 0.85f, 0}});
    }
}

/// Grass in two shades, a fence of "robot" walls that takes stray bullets, the solid "ground".
void arena(const LevelData& level) {
    const Art& a = Art::get();
    int cols = level.columns(), rows = static_cast<int>(level.rows.size());
    // Half the map's width plus a margin, up to the inner face of the side fences. Seven columns
    // give 7 * 1.5 / 2 + 0.4 = 5.65.
    float halfW = cols * kCell / 2 + 0.4f;
    // Row 0 is the far end, so farZ comes from the first row and nearZ from the last. The map
    // needs at least one row: with none, rows - 1 is -1 and the clamp below gets its limits the
    // wrong way round.
    float nearZ = cellZ(level, rows - 1) - 1.3f, farZ = cellZ(level, 0) + 1.1f;
    float midZ = (nearZ + farZ) / 2, depth = farZ - nearZ;

    auto* ground = gp::createObject("Ground");
    ground->tag = "ground";
    ground->transform().setPosition({0, -0.5f, midZ});
    // The box is 1 thick with its centre at -0.5, so its top is at y = 0, and it runs 3 units past
    // the arena on each side. The collider is sized instead of scaling the object, which would
    // stretch the tiles under it.
    ground->addComponent<gp::BoxCollider>()->size = {halfW * 2 + 6, 1, depth + 6};
    // Runs one step past the map on every side, to lay a ring of grass outside the fences.
    for (int r = -1; r <= rows; ++r)
        for (int c = -1; c <= cols; ++c) {
            float x = c < 0 ? -halfW - 0.75f : c >= cols ? halfW + 0.75f : cellX(level, c);
            // For the ring, row -1 takes row 0's z plus a cell and row `rows` takes the last row's
            // z minus a cell, so cellZ is only asked about real rows.
            float z = cellZ(level, std::clamp(r, 0, rows - 1)) + (r < 0       ? kCell
                                                                  : r >= rows ? -kCell
                                                                              : 0);
            // The range checks have to come before the lookup: ring tiles have no map cell, and a
            // row may be shorter than the widest one.
            bool pad = r >= 0 && r < rows && c >= 0 && c < cols &&
                       c < static_cast<int>(level.rows[static_cast<size_t>(r)].size()) &&
                       level.rows[static_cast<size_t>(r)][static_cast<size_t>(c)] == 'M';
            // The remainder is only tested for zero, so the chequer holds for the ring's negative
            // indices too: -1 % 2 is -1, which counts as odd.
            auto mat = pad ? a.pad : (r + c) % 2 ? a.grass : a.grass2;
            // Placed relative to the ground object, hence z - midZ. In y, -0.5 + 0.45 puts the
            // tile's centre at -0.05, and its 0.1 thickness brings its top level with the collider
            // at 0.
            auto* t = kit::meshObject({.name = pad ? "Straw" : "Grass",
                                       .parent = &ground->transform(),
                                       .mesh = a.unitBox,
                                       .material = mat,
                                       .position = {x, 0.45f, z - midZ}});
            t->transform().setLocalScale({kCell, 0.1f, kCell});
        }

    struct Wall {
        vec3 pos, size;
    };
    // Each centre is 0.2 outside the edge and each wall 0.4 thick, so the inner faces lie right on
    // the edge. The end walls are 0.8 longer than the arena is wide, to close the corners. The
    // near one is only 1 high, against 1.8 for the others.
    const Wall walls[] = {
        {{-halfW - 0.2f, 0.9f, midZ}, {0.4f, 1.8f, depth}},
        {{halfW + 0.2f, 0.9f, midZ}, {0.4f, 1.8f, depth}},
        {{0, 0.9f, farZ + 0.2f}, {halfW * 2 + 0.8f, 1.8f, 0.4f}},
        {{0, 0.5f, nearZ - 0.2f}, {halfW * 2 + 0.8f, 1.0f, 0.4f}},
    };
    for (const Wall& w : walls) {
        auto* o = kit::meshObject({.name = "Fence",
                                   .mesh = gp::Mesh::box(w.size),
                                   .material = a.fence,
                                   .position = w.pos});
        o->tag = "robot";
        o->addComponent<gp::BoxCollider>()->size = w.size;
    }
}

/// A thin "ground" trigger on a melon's straw tile: the melon jumps while it sits in it.
void groundPad(vec3 at) {
    auto* trigger = gp::createObject("Pad");
    trigger->tag = "ground";
    trigger->transform().setPosition(at);
    auto* c = trigger->addComponent<gp::BoxCollider>();
    // A trigger, so it holds nothing up: the melon rests on the solid ground and merely overlaps
    // the pad.
    c->isTrigger = true;
    // Centred on y = 0, the pad reaches 0.05 above the ground, so a melon is clear of it once its
    // underside rises past that.
    c->size = {1.3f, 0.1f, 1.3f};
}

/// The level's interface: title, burst count, hint, back button and the win panel.
GameObject* levelInterface(const LevelData& level, int number) {
    using namespace content::kit;
    gp::Transform* c = canvas({.name = "Canvas"});
    panel(c, {.name = "TopBar",
              .place = top({1040, 190}, kBannerStrip + 16),
              .color = Color(0.08f, 0.12f, 0.2f, 0.72f),
              .radius = 40});
    label(c, {.name = "LevelText",
              .place = top({760, 80}, kBannerStrip + 30, 60),
              .text = "Level " + std::to_string(number) + ": " + level.title,
              .fontSize = 52,
              .color = kWhite,
              .bold = true});
    auto* count = label(c, {.name = "BurstText",
                            .place = top({760, 70}, kBannerStrip + 112, 60),
                            .text = "Bursts: 0 / 16",
                            .fontSize = 50,
                            .color = Color::hex(0xffd45e),
                            .bold = true});
    count->gameObject()->addComponent<sg::burstText>();
    button(c, {.name = "BackButton",
               .place = top({150, 150}, kBannerStrip + 36, -430),
               .caption = "<",
               .color = Color::hex(0x3a5a8c),
               .fontSize = 72,
               .onClick = [] { gp::SceneManager::loadScene("shootermenu"); },
               .binding = "loadScene(shootermenu)"});
    label(c, {.name = "Hint",
              .place = bottom({1000, 90}, 40),
              .text = level.hint,
              .fontSize = 40,
              .color = kWhite,
              .bold = true});

    Card win = winPanel(c, {.name = "WinPanel",
                            .title = "Level clear!",
                            .titleColor = Color::hex(0xe8402f),
                            .card = {.size = {880, 900}, .pos = {0, 240}}});
    // Made before the buttons, because Next and Menu bind their clicks to it.
    auto* nav = win.root->addComponent<shell::winPanlh1>();
    win.root->addComponent<sg::tapGuard>();
    // The 16 is plain text here, in the counter's starting text and in the menu's subtitle, so all
    // three have to be changed together.
    label(win.card, {.name = "Score",
                     .place = top({800, 80}, 240),
                     .text = "16 targets burst",
                     .fontSize = 48,
                     .color = kInk});
    auto* replay = button(win.card, {.name = "Replay",
                                     .place = at({0, -20}, {640, 140}),
                                     .caption = "Replay",
                                     .color = kOrange});
    // Replay has no onClick of its own: reloadThis on the button's object takes that part.
    replay->gameObject()->addComponent<shell::reloadThis>();
    button(win.card, {.name = "Next",
                      .place = at({0, -190}, {640, 140}),
                      .caption = "Next",
                      .color = kGreen,
                      .onClick = shell::bindClick(nav, &shell::winPanlh1::loadNextScene),
                      .binding = "winPanlh1.loadNextScene"});
    button(win.card, {.name = "Menu",
                      .place = at({0, -360}, {640, 140}),
                      .caption = "Main menu",
                      .color = kAccent,
                      .onClick = shell::bindClick(nav, &shell::winPanlh1::loadMainMenu),
                      .binding = "winPanlh1.loadMainMenu"});
    // Make any further children of the panel's root above this line, so that the loading panel
    // stays last.
    loadingBarPanel("LoadingPanel", &win.root->transform());  // winPanlh1 runs its last child
    // Uses the same scene name that the menu's marks and progress() look up, so a win shows in
    // both.
    markSolvedOnWin(win.root, levelScene(number));
    return win.root;
}

// Builds one arena from its map: camera, ground, shared templates, interface and manager, then one
// object per marked cell. The number counts from 1 and has to be within the level list, since it
// is used as an index without a check.
void buildLevel(int number) {
    const LevelData& level = levels()[static_cast<size_t>(number - 1)];
    int rows = static_cast<int>(level.rows.size());
    float nearZ = cellZ(level, rows - 1), farZ = cellZ(level, 0);
    kit::camera({.background = kSky,
                 .orthographic = false,
                 .fieldOfView = 60,
                 .position = {0, 18.5f, nearZ - 6.5f},
                 .lookAtTarget = true,
                 .target = {0, 0, (nearZ + farZ) / 2 - 0.2f}});
    arena(level);

    auto* holder = gp::createObject("Templates");
    // Switched off before any template goes under it, so that the tomato, melon and bullets serve
    // only as patterns for copies.
    holder->setActive(false);
    GameObject* tomato = tomatoTemplate(&holder->transform());
    GameObject* melon = melonTemplate(&holder->transform());
    GameObject* bullet = bulletTemplate(&holder->transform(), false);
    GameObject* spark = bulletTemplate(&holder->transform(), true);

    // Comes before the manager, which needs the win panel it returns.
    GameObject* win = levelInterface(level, number);
    auto* manager = gp::createObject("GameManager");
    manager->addComponent<sg::tomatoManager>()->winPanl = win;

    for (int r = 0; r < rows; ++r) {
        const std::string& row = level.rows[static_cast<size_t>(r)];
        for (int c = 0; c < static_cast<int>(row.size()); ++c) {
            vec3 at{cellX(level, c), 0, cellZ(level, r)};
            switch (row[static_cast<size_t>(c)]) {
                case 'T':
                case 'M': {
                    bool isMelon = row[static_cast<size_t>(c)] == 'M';
                    // Only melons get a pad; a tomato finds the ground with its ray.
                    if (isMelon) groundPad(at);
                    auto* s = gp::createObject("Spawner");
                    s->transform().setPosition(at);
                    auto* g = s->addComponent<sg::generator>();
                    // The spawner is its own emission point, so targets come from the cell's
                    // centre at ground level.
                    g->emi1 = s;
                    g->plr = isMelon ? melon : tomato;
                    break;
                }
                case 'F':
                case 'f': {
                    // gunObject places the gun relative to a parent, so a plain stand carries the
                    // world position.
                    auto* stand = gp::createObject("Gun stand");
                    stand->transform().setPosition(at);
                    gunObject(&stand->transform(), vec3(0), row[static_cast<size_t>(c)] == 'f',
                              row[static_cast<size_t>(c)] == 'f' ? spark : bullet);
                    break;
                }
                case 'U':
                case 'u': {
                    bool s = row[static_cast<size_t>(c)] == 'u';
                    turret(at, s, s ? spark : bullet, level.turretSpeed);
                    break;
                }
                case 'R':
                    robot(at);
                    break;
                case 'B':
                    blade(at, level.bladeSpeed);
                    break;
                case 'W':
                    windmill(at);
                    break;
                // Dots and characters not listed above leave the cell empty without any complaint.
                default:
                    break;
            }
        }
    }
}

// Builds the level select: a button per level with its solved mark, hopping targets beneath them
// and a way back to the main menu.
void buildMenu() {
    using namespace content::kit;
    // No full-screen image: the hopping tomato and melon are drawn by the camera behind it.
    gp::Transform* c = screen({.background = Color::hex(0x2b4a6f), .backgroundImage = false});
    heading(c, {.title = "Tomato Shooter",
                .subtitle = "Tap the guns to burst 16 jumping targets",
                .titlePlace = top({1000, 160}, kBannerStrip + 90),
                .subtitlePlace = top({960, 140}, kBannerStrip + 260),
                .titleSize = 100,
                .subtitleSize = 46,
                .titleColor = Color::hex(0xffd45e),
                .subtitleColor = kWhite});
    const Color colours[] = {Color::hex(0xe8402f), Color::hex(0xf29c1f), Color::hex(0x3b7fe0)};
    int count = static_cast<int>(levels().size());
    for (int k = 0; k < count; ++k) {
        // A copy of the name goes into the click handler, which runs long after this loop's
        // variable is gone.
        std::string scene = levelScene(k + 1);
        gp::Button* b = button(
            c, {.name = "Level" + std::to_string(k + 1),
                .place = at({0, 300 - k * 230.f}, {760, 170}),
                .caption = std::to_string(k + 1) + ". " + levels()[static_cast<size_t>(k)].title,
                .color = colours[k % 3],
                .fontSize = 60,
                .onClick = [scene] { gp::SceneManager::loadScene(scene); },
                .binding = "loadScene(" + scene + ")"});
        markIfSolved(b, scene);
    }
    // A tomato and a melon hop under the buttons, in front of the screen's camera.
    const struct {
        vec3 at;
        bool melon;
        // Staggers the starts by a quarter of a second, so the three do not hop in unison.
        float delay;
    } hoppers[] = {{{-1.9f, -2.5f, 0}, false, 0},
                   {{0, -2.9f, 0}, true, 0.25f},
                   {{1.9f, -2.5f, 0}, false, 0.5f}};
    for (const auto& h : hoppers) {
        auto* o = gp::createObject(h.melon ? "Melon" : "Tomato");
        o->transform().setPosition(h.at);
        o->transform().setLocalScale(vec3(h.melon ? 0.75f : 0.55f));
        o->transform().setEulerAngles({-12, 0, 0});
        // Only the looks are used, with no rigidbody or jumper, so the tween alone moves them and
        // nothing here can burst.
        if (h.melon)
            melonLook(&o->transform());
        else
            tomatoLook(&o->transform());
        gp::Tween::moveLocal(o->transform(), h.at + vec3(0, 0.45f, 0), 0.4f)
            .setEase(gp::Ease::OutQuad)
            .setDelay(h.delay)
            .setLoops(-1, true);
    }
    button(c, {.name = "BackButton",
               .place = bottom({420, 140}, 140),
               .caption = "Main menu",
               .color = kGrey,
               .onClick = [] { gp::SceneManager::loadScene("mainmenu"); },
               .binding = "loadScene(mainmenu)"});
}

}  // namespace

// The one place that forms a level's scene name (3 gives "shooter3"). The scene list, the menu's
// buttons and the solved marks all go through it, so they cannot drift apart.
std::string levelScene(int n) {
    return "shooter" + std::to_string(n);
}

// Gathers the scene names of all levels, numbered from 1, and lets solvedText turn them into the
// progress text.
std::string progress() {
    std::vector<std::string> scenes;
    for (int n = 1; n <= static_cast<int>(levels().size()); ++n) scenes.push_back(levelScene(n));
    return solvedText(scenes);
}

void addScenes(gp::SceneList& list) {
    // The levels first and the select right after the last one, so the last level's next
    // button (build index + 1) leads back to the select.
    int count = static_cast<int>(levels().size());
    // Each builder keeps its own copy of n, since it is run later, when the loop is over; a
    // reference would be left dangling.
    for (int n = 1; n <= count; ++n) list.add(levelScene(n), [n] { buildLevel(n); });
    // The arenas' back button loads this scene by the same literal name, so a rename has to reach
    // both.
    list.add("shootermenu", buildMenu);
}

}  // namespace content::shooter
