// The ball and bottle shoot scene: the launch pair on its spring, the target box and its broken
// pieces, the flying stars, the ground, the scenery that follows the box, the hand, the cable
// and the interface.
#include "content/bottles/scenes.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "content/bottles/art.h"
#include "content/kit_mesh.h"
#include "content/terms_page.h"
#include "content/ui_kit.h"
#include "games/bottles/ball1.h"
#include "games/bottles/ball2.h"
#include "games/bottles/blinkstar.h"
#include "games/bottles/bottle.h"
#include "games/bottles/cable_component.h"
#include "games/bottles/cam_driver.h"
#include "games/bottles/finger.h"
#include "games/bottles/launch_spring.h"
#include "games/bottles/marde.h"
#include "games/bottles/pingpong.h"
#include "games/bottles/scenery.h"
#include "games/bottles/sounds.h"
#include "games/bottles/spring_line.h"
#include "platform/core/camera.h"
#include "platform/core/prefs.h"
#include "platform/media/render_data.h"
#include "platform/media/sound.h"
#include "platform/media/ui.h"
#include "platform/physics/physics3d.h"
#include "shell/terms.h"

namespace content::bottles {

namespace {

namespace gb = games::bottles;
using gp::Color;
using gp::GameObject;
using gp::vec2;
using gp::vec3;

// Builds the ball and bottle scene and registers it. build() first makes the templates under a
// switched-off holder, then the interface and the ground, and after them the launch pair, the
// target box, the camera, the scenery and the cable. Objects are tied together through plain
// references: most followers get the ball or the box, while ball1 receives its sounds, texts,
// buttons, star template and spawn point in one block near the end. Nothing here runs per frame;
// the attached components do the play.
const Color kSky = Color::hex(0x2a7fc1);
// Edge of the target box. The broken pieces, the box's trigger and the height of the island stands
// are all worked out from it, so they change together.
constexpr float kBoxSize = 6;
// The ground lies deep below the lowest box, so a ball that broke a box is still falling when
// the next level starts.
constexpr float kGroundY = -90;

// Clips are synthesised afresh for each build of the scene. The first three go to ball1; the
// others go to the audio sources of the box, the second ball and the island stands.
struct Sounds {
    std::shared_ptr<gp::AudioClip> whoosh = gp::AudioClip::chirp(700, 250, 0.25f, 0.4f, "in air");
    std::shared_ptr<gp::AudioClip> replay = gp::AudioClip::chirp(400, 900, 0.3f, 0.5f, "replay");
    std::shared_ptr<gp::AudioClip> coin = gp::AudioClip::tone(1320, 0.06f, 0.25f, "coin");
    std::shared_ptr<gp::AudioClip> crack = gp::AudioClip::noiseBurst(0.25f, 0.6f, 5, "crack");
    std::shared_ptr<gp::AudioClip> stretch = gp::AudioClip::chirp(180, 260, 0.2f, 0.2f, "stretch");
    std::shared_ptr<gp::AudioClip> knock = gp::AudioClip::noiseBurst(0.1f, 0.4f, 9, "knock");
};

/// The broken box: eight small crates that burst apart and fade away.
GameObject* brokenBoxTemplate(gp::Transform* holder) {
    auto* root = gp::createObject("woodenboxcracked", holder);
    // Half a box less 0.2 gives an edge of 2.8. The piece centres are 3 apart, so before they are
    // turned neighbours have a gap of 0.2.
    auto mesh = gp::Mesh::box(vec3(kBoxSize / 2 - 0.2f));
    for (int k = 0; k < 8; ++k) {
        // The three bits of k pick a corner: bit 0 sets y, bit 1 sets z and bit 2 sets x. For k =
        // 5 that is x 1.5, y 1.5, z -1.5, and the eight values cover each corner once.
        vec3 at{0, (k & 1 ? 1 : -1) * kBoxSize / 4, (k & 2 ? 1 : -1) * kBoxSize / 4};
        at.x = (k & 4 ? 1 : -1) * kBoxSize / 4;
        auto* piece =
            kit::meshObject({.name = "Piece",
                             .parent = &root->transform(),
                             .mesh = mesh,
                             .material = kit::material(Color::hex(0xb07a44), Color::black())});
        piece->transform().setLocalPosition(at);
        // Each piece gets its own tilt, so the burst does not look like a neat grid. Piece 0 stays
        // straight; piece 7 is turned by 77, 161 and 49 degrees.
        piece->transform().setLocalEulerAngles({k * 11.f, k * 23.f, k * 7.f});
        piece->addComponent<gp::BoxCollider>()->size = vec3(kBoxSize / 2 - 0.2f);
        auto* body = piece->addComponent<gp::Rigidbody>();
        body->mass = 0.3f;
        // Pieces fly outward from the box's centre, 3.75 along each axis, with 4 added upwards.
        // The upper four start at 7.75 up and the lower four at 0.25, so none starts downwards.
        body->setVelocity(at * 2.5f + vec3(0, 4, 0));
        piece->addComponent<gb::marde>();
    }
    return root;
}

// Builds the star that ball1 later receives as blinkstr. It hangs under the inactive holder, so
// this object itself stays out of the picture. At scale 0.7 the gem is 1.4 high and 1.12 wide.
GameObject* starTemplate(gp::Transform* holder) {
    Color gold = Color::hex(0xffd23f);
    auto* s = kit::meshObject({.name = "blinkstr",
                               .parent = holder,
                               .mesh = gemMesh(),
                               .material = kit::material(gold, gold)});
    s->transform().setLocalScale(vec3(0.7f));
    s->addComponent<gb::blinkstar>();
    return s;
}

/// Ground and far bounds: triggers the ball falls into, over a solid floor that catches the
/// second ball and the broken pieces.
void ground() {
    auto* zone =
        kit::meshObject({.name = "Ground",
                         .mesh = gp::Mesh::box({400, 2, 1}),
                         .material = kit::material(Color::hex(0x2a7fc1), Color::hex(0x0a2a44))});
    // The ground, the floor under it and the back bound share one tag, so code that checks the tag
    // treats touching any of them alike.
    zone->tag = gb::kRespawnTag;
    zone->transform().setPosition({0, kGroundY, 3000});
    // The mesh and the trigger are both 1 deep and are stretched by this scale, which makes the
    // ground run from z -100 to z 3100. The trigger's size must therefore stay unscaled, unlike
    // that of the floor below.
    zone->transform().setLocalScale({1, 1, 6200});
    auto* trigger = zone->addComponent<gp::BoxCollider>();
    trigger->isTrigger = true;
    trigger->size = {400, 2, 1};
    auto* floor = gp::createObject("Floor");
    floor->tag = gb::kRespawnTag;
    // The floor's top is at -93 and the trigger's underside at -91, so a falling ball meets the
    // trigger before anything solid stops it.
    floor->transform().setPosition({0, kGroundY - 4, 3000});
    floor->addComponent<gp::BoxCollider>()->size = {400, 2, 6200};
    // Behind the first launch point, for shots thrown backwards.
    auto* back = gp::createObject("Back bound");
    back->tag = gb::kRespawnTag;
    back->transform().setPosition({0, 0, -60});
    auto* wall = back->addComponent<gp::BoxCollider>();
    // A trigger too, so it reports a ball without bouncing it back. It reaches from 200 above to
    // 200 below the launch height, which takes it past the ground at -90.
    wall->isTrigger = true;
    wall->size = {400, 400, 2};
}

// Carries the widgets from buildUi to build, which passes them on to ball1 and the cable once
// those exist.
struct Ui {
    gp::Ref<gp::Text> score, highscore, stars, hint;
    gp::Ref<GameObject> scorepanel, mrstar;
    gp::Ref<gp::Button> chance;
    gp::Ref<GameObject> hand;
    gp::Ref<GameObject> terms;
};

/// The terms panel for players who come here first: tick, then play. The cable hides it once
/// the terms were accepted.
GameObject* termsPanel(gp::Transform* c) {
    using namespace kit;
    // Shown from the start, unlike the score panel, which keeps the card's hidden default.
    Card terms = card(c, {.name = "termspanl", .size = {900, 1000}, .hidden = false});
    gp::Transform* t = terms.card;
    label(t, {.name = "Title",
              .place = top({820, 130}, 50),
              .text = "Before you throw",
              .fontSize = 80,
              .bold = true});
    label(t, {.name = "Body",
              .place = top({800, 220}, 190),
              .text = "Please read and accept our terms of use. They explain the ads in this game.",
              .fontSize = 44});
    auto* readTerms = button(t, {.name = "TermsButton",
                                 .place = top({600, 130}, 430),
                                 .caption = "Read the terms",
                                 .color = kAccent})
                          ->gameObject()
                          ->addComponent<shell::terms>();
    // The page is made on the canvas and not inside the card, so it is not tied to the card's
    // size. It needs the button's terms component, so the button comes first.
    termsPage(c, readTerms);
    gp::Button* tick = button(t, {.name = "Accept",
                                  .place = top({760, 120}, 590),
                                  .caption = "[  ]  I accept the terms",
                                  .color = kGrey,
                                  .fontSize = 44});
    // The tick box is an ordinary button with a toggle added. It has no check mark of its own, so
    // the listener below swaps the caption between "[  ]" and "[X]".
    auto* toggle = tick->gameObject()->addComponent<gp::Toggle>();
    // Relies on the kit's button keeping its caption as child 0.
    gp::Ref<gp::Text> caption = tick->transform().child(0)->gameObject()->getComponent<gp::Text>();
    // The reference is captured by value because this function's locals are gone when the player
    // taps. The test inside skips the update if the text no longer exists.
    toggle->onValueChanged.push_back([caption](bool on) {
        if (caption) caption->text = on ? "[X]  I accept the terms" : "[  ]  I accept the terms";
    });
    gp::Text* warning = label(t, {.name = "Warning",
                                  .place = top({820, 90}, 720),
                                  .text = "Tick the box first, please.",
                                  .fontSize = 40,
                                  .color = kRed,
                                  .bold = true});
    warning->gameObject()->setActive(false);
    gp::Button* go = button(t, {.name = "PlayButton",
                                .place = bottom({500, 150}, 40),
                                .caption = "PLAY",
                                .color = kGreen,
                                .fontSize = 70});
    // The play component works with the panel, the warning and the toggle, so it is wired after
    // all three have been made.
    auto* play = go->gameObject()->addComponent<shell::play>();
    play->termspanel = terms.root;
    play->umstagri = warning;
    play->termstogl = toggle;
    return terms.root;
}

Ui buildUi() {
    using namespace kit;
    Ui ui;
    gp::Transform* c = canvas({.name = "Canvas", .sortingOrder = 10});
    // Top edge of the score row, 40 below the strip kept for the banner. The hint and its button
    // are offset from it as well: the hint ends at row + 290 and the button starts at row + 300.
    const float row = kBannerStrip + 40;
    ui.score = label(c, {.name = "score",
                         .place = top({300, 140}, row),
                         .text = "00",
                         .fontSize = 120,
                         .color = kWhite,
                         .bold = true});
    ui.highscore = label(c, {.name = "highscore",
                             .place = top({420, 70}, row + 10, -320),
                             .text = "High Score:0",
                             .fontSize = 42,
                             .color = kInk,
                             .bold = true,
                             .alignment = gp::TextAnchor::MiddleLeft});
    gp::GameObject* icon = element("mrstar", c, top({90, 90}, row, 290));
    icon->addComponent<gp::Image>()->sprite = starSprite();
    ui.mrstar = icon;
    ui.stars = label(c, {.name = "stars",
                         .place = top({160, 90}, row, 420),
                         .text = "00",
                         .fontSize = 70,
                         .color = Color::hex(0xffd23f),
                         .bold = true,
                         .alignment = gp::TextAnchor::MiddleLeft});
    ui.hint = label(c, {.name = "Hint",
                        .place = top({980, 120}, row + 170),
                        .text = "Touch the ball, drag it a little right, up or down to aim, and "
                                "let go. Break the box!",
                        .fontSize = 40,
                        .color = kInk});
    gp::Button* gotIt = button(c, {.name = "GotIt",
                                   .place = top({300, 110}, row + 300),
                                   .caption = "Got it",
                                   .color = kGreen,
                                   .fontSize = 50});
    // Makes the button swell between its normal size and 1.12 times that, to draw the eye. It also
    // holds the hint text, which must therefore be created before it.
    auto* pulse = gotIt->gameObject()->addComponent<gb::pingpong>();
    pulse->mytxt = ui.hint;
    pulse->initialscale = vec3(1);
    pulse->wantscale = vec3(1.12f);

    Card panel = card(c, {.name = "scorepanel", .size = {860, 760}, .pos = {0, 120}});
    label(panel.card, {.name = "Title",
                       .place = top({800, 140}, 60),
                       .text = "Missed!",
                       .fontSize = 96,
                       .color = kRed,
                       .bold = true});
    label(panel.card, {.name = "Body",
                       .place = top({780, 200}, 220),
                       .text = "Watch an ad for one more chance, or start again.",
                       .fontSize = 46});
    // Restarting loads this same scene by name, which runs build again, so every object, panel and
    // reference is made anew instead of being reset one by one.
    button(panel.card, {.name = "Restart",
                        .place = bottom({360, 140}, 60, -200),
                        .caption = "Restart",
                        .color = kAccent,
                        .onClick = [] { gp::SceneManager::loadScene(kScene); },
                        .binding = "loadScene(bottles)"});
    button(panel.card, {.name = "Menu",
                        .place = bottom({360, 140}, 60, 200),
                        .caption = "Menu",
                        .color = kGrey,
                        .onClick = [] { gp::SceneManager::loadScene("mainmenu"); },
                        .binding = "loadScene(mainmenu)"});
    ui.scorepanel = panel.root;
    // Over the panel, so it shows with or without it.
    gp::Button* chance = button(c, {.name = "onemorechancebtn",
                                    .place = at({0, -420}, {700, 160}),
                                    .caption = "One more chance",
                                    .color = kOrange});
    // Hidden at first and handed to ball1. It covers heights -500 to -340 from the middle of the
    // screen, and the card ends at -260, so 80 stays clear between them.
    chance->gameObject()->setActive(false);
    ui.chance = chance;

    // Anchored to the lower left corner with its pivot in the middle, so its position reads as
    // canvas coordinates of the hand's centre. It starts 250 below the middle of the screen.
    GameObject* hand = element("finger", c,
                               {.anchor = {0, 0},
                                .pivot = {0.5f, 0.5f},
                                .size = {170, 170},
                                .pos = {kScreenWidth / 2, kScreenHeight / 2 - 250}});
    hand->addComponent<gp::Image>()->sprite = handSprite();
    hand->addComponent<gb::finger>();
    ui.hand = hand;
    // Added last, so it is drawn over the score row, the hint and the hand until it is hidden.
    ui.terms = termsPanel(c);
    return ui;
}

}  // namespace

// Runs whenever the scene is loaded. The templates and the interface come first because later
// objects are given references to them; the links that need the camera's children are left until
// the end.
void build() {
    Sounds sounds;
    // Gravity is a global physics setting, and the barrel levels ask for ten times this value, so
    // the scene sets its own instead of relying on what was left behind.
    gp::Physics::setGravity({0, -9.81f, 0});
    auto* holder = gp::createObject("Templates");
    // Switched off before the templates are added, so their components do not start, fall or draw
    // while they wait to be used.
    holder->setActive(false);
    GameObject* broken = brokenBoxTemplate(&holder->transform());
    GameObject* star = starTemplate(&holder->transform());

    Ui ui = buildUi();
    ground();

    // The launch pair. The second ball holds still (heavy, floating); the spring pushes the
    // ball away from it while they are nearer than the reach, then lets it fly.
    auto* ball =
        kit::meshObject({.name = "Ball",
                         .mesh = gp::Mesh::sphere(kLaunch.ballRadius, 20, 14),
                         .material = kit::material(Color::hex(0xe63946), Color::hex(0x401010))});
    ball->tag = gb::kPlayerTag;
    ball->addComponent<gp::SphereCollider>()->radius = kLaunch.ballRadius;
    auto* body = ball->addComponent<gp::Rigidbody>();
    // Held still until it is thrown: while kinematic, neither gravity nor the spring moves it,
    // although the joint is already attached.
    body->isKinematic = true;
    // A thrown ball covers a good distance in one physics step. Continuous detection sweeps its
    // path, so it does not skip through a thin solid collider.
    body->collisionDetectionMode = gp::CollisionDetectionMode::Continuous;
    ball->addComponent<gp::AudioSource>();
    auto* b1 = ball->addComponent<gb::ball1>();

    auto* second =
        kit::meshObject({.name = "Second ball",
                         .mesh = gp::Mesh::sphere(kLaunch.secondRadius, 16, 10),
                         .material = kit::material(Color::hex(0x9aa5b1), Color::black())});
    second->transform().setPosition({0, -2, 0});
    second->addComponent<gp::SphereCollider>()->radius = kLaunch.secondRadius;
    auto* body2 = second->addComponent<gp::Rigidbody>();
    body2->isKinematic = true;
    // Without gravity, at mass 5000 and with strong drag, the second ball hardly moves when the
    // spring pushes back, so nearly all of the push goes into the first ball.
    body2->useGravity = false;
    body2->mass = 5000;
    body2->drag = 20;
    body2->freezeRotation = true;
    second->addComponent<gp::AudioSource>()->clip = sounds.stretch;
    second->addComponent<gb::ball2>()->sp1 = ball;
    auto* spring = ball->addComponent<gp::SpringJoint>();
    spring->connectedBody = body2;
    // Turned off so that the anchor is not worked out from where the two balls happen to stand
    // now; distances are meant to be measured from the second ball itself.
    spring->autoConfigureConnectedAnchor = false;
    spring->spring = kLaunch.spring;
    spring->damper = 0;
    // The spring acts only when the distance is outside the range from minimum to maximum. Nearer
    // than the reach it pushes the balls apart; beyond it, with a maximum of a million, nothing
    // pulls the flying ball back.
    spring->minDistance = kLaunch.reach;
    spring->maxDistance = 1e6f;
    auto* hold = ball->addComponent<gb::launchSpring>();
    hold->ball = ball;
    hold->anchor = second;
    // Must equal the joint's minimum distance, so that both agree on where the push ends. Taking
    // both from kLaunch keeps them in step.
    hold->reach = kLaunch.reach;
    auto* coil = gp::createObject("Spring");
    // The coil is a drawn line with no physics of its own. springLine is given both balls as its
    // ends, and equal start and end widths keep it from tapering.
    auto* coilLine = coil->addComponent<gp::LineRenderer>();
    coilLine->startWidth = coilLine->endWidth = 0.22f;
    coilLine->startColor = coilLine->endColor = Color::hex(0x39424e);
    coilLine->material = kit::material(Color::hex(0x39424e), Color::black());
    auto* drawn = coil->addComponent<gb::springLine>();
    drawn->from = ball;
    drawn->to = second;

    // The target box.
    auto* box =
        kit::meshObject({.name = "Box",
                         .mesh = gp::Mesh::box(vec3(kBoxSize)),
                         .material = kit::material(Color::hex(0xc68a4c), Color::hex(0x553311))});
    box->tag = gb::kBottleTag;
    auto* boxTrigger = box->addComponent<gp::BoxCollider>();
    // A trigger, so the ball flies on through the box instead of bouncing off, and the hit arrives
    // as a trigger event.
    boxTrigger->isTrigger = true;
    boxTrigger->size = vec3(kBoxSize);
    box->addComponent<gp::AudioSource>()->clip = sounds.crack;
    // A child at the box's centre, so this point moves along with the box and still marks the
    // right place after the box has been set elsewhere.
    auto* piecesAt = gp::createObject("wodenboxpos", &box->transform());
    auto* target = box->addComponent<gb::bottle>();
    target->sp1 = ball;
    target->woodenboxcracked = broken;
    target->wodenboxpos = piecesAt;

    // The camera, high above and looking down the line of play.
    auto* cam = kit::camera(
        {.background = kSky, .orthographic = false, .fieldOfView = 70, .position = {0, 70, 5}});
    // Looking 66 degrees down from a height of 70, the middle of the view meets launch height at
    // about z 36. The ball at the origin is about 28 degrees below that line, inside the 35
    // degrees that half the field of view allows.
    cam->transform().setEulerAngles({66, 0, 0});
    cam->addComponent<gb::camDriver>()->sp1 = ball;
    // The star counter's place in the world, and where stars set off, ride with the camera.
    auto* strpos = gp::createObject("strpos", &cam->transform());
    strpos->tag = gb::kStarPosTag;
    // In camera space: 14 to the right, 19 up and 40 ahead, towards the upper right where the star
    // counter is shown. Changing the field of view or moving the counter means setting this again.
    strpos->transform().setLocalPosition({14, 19, 40});
    auto* spawnAt = gp::createObject("blinkstrpos", &cam->transform());
    spawnAt->transform().setLocalPosition({0, -10, 20});

    // Scenery: two islands take turns standing under the box, a post row follows its depth, and
    // a pointer arrow turns towards it while the ball is in play.
    auto island = gp::Mesh::cylinder(9, 3, 24);
    for (int k = 0; k < 2; ++k) {
        auto* piece = kit::meshObject(
            {.name = k ? "Island B" : "Island A",
             .mesh = island,
             .material = kit::material(Color::hex(k ? 0x6ab04c : 0x58a23c), Color::black())});
        // Both islands wait far below and behind the launch point, out of view, until their follow
        // components place them.
        piece->transform().setPosition({0, -200, -600});
        auto* top =
            kit::meshObject({.name = "Stand",
                             .parent = &piece->transform(),
                             .mesh = gp::Mesh::box({8, 1, 8}),
                             .material = kit::material(Color::hex(0x8c6239), Color::black())});
        top->transform().setLocalPosition({0, -kBoxSize / 2 - 1, 0});
        top->addComponent<gp::BoxCollider>()->size = {8, 1, 8};
        top->addComponent<gp::AudioSource>()->clip = sounds.knock;
        top->addComponent<gb::mysound>();
        // The two islands carry different components so that they can take turns. Both get the
        // same box and ball.
        if (k == 0) {
            auto* follow = piece->addComponent<gb::mypos>();
            follow->bottle = box;
            follow->sp1 = ball;
        } else {
            auto* follow = piece->addComponent<gb::mypos1>();
            follow->bottle = box;
            follow->sp1 = ball;
        }
        // The squash applies to the child as well: the island becomes 1.2 thick, and the stand 0.4
        // thick with its centre 1.6 below the island's origin instead of 4.
        piece->transform().setLocalScale({1, 0.4f, 1});
    }
    auto* depthMarker =
        kit::meshObject({.name = "Flag",
                         .mesh = gp::Mesh::cylinder(0.4f, 30, 10),
                         .material = kit::material(Color::hex(0xffffff), Color::black())});
    // The pole is 30 high and placed by its middle, so raising it 15 above the ground height puts
    // its foot at -90 and its tip at -60.
    depthMarker->transform().setPosition({-14, kGroundY + 15, 0});
    depthMarker->addComponent<gb::myzpos>()->bottleg = box;
    auto* arrow =
        kit::meshObject({.name = "Arrow",
                         .mesh = gp::Mesh::box({0.6f, 0.6f, 5}),
                         .material = kit::material(Color::hex(0xffd23f), Color::hex(0x332200))});
    // The arrow's long side is its z axis, the forward direction, so turning the object to face
    // the box makes the bar point at it.
    arrow->transform().setPosition({-9, 1, 0});
    auto* turn = arrow->addComponent<gb::enrotate>();
    turn->sp1 = ball;
    turn->target = box;

    // The cable between two posts beside the launch point.
    auto post = gp::Mesh::cylinder(0.5f, 10, 12);
    auto postMat = kit::material(Color::hex(0x5b4636), Color::black());
    auto* left = kit::meshObject({.name = "Post", .mesh = post, .material = postMat});
    left->transform().setPosition({-12, 0, 2});
    auto* right = kit::meshObject({.name = "Post", .mesh = post, .material = postMat});
    right->transform().setPosition({12, 0, 2});
    auto* end = gp::createObject("Cable end", &right->transform());
    // The post is 10 high and centred on its origin, so 5 up is its top. The cable's start on the
    // other post is set in the same way.
    end->transform().setLocalPosition({0, 5, 0});
    auto* start = gp::createObject("Cable", &left->transform());
    start->transform().setLocalPosition({0, 5, 0});
    auto* cable = start->addComponent<gb::CableComponent>();
    cable->endPoint = end;
    cable->cableMaterial = kit::material(Color::hex(0x222222), Color::black());
    // The post tops are 24 apart, so a length of 28 leaves 4 to spare and the cable sags. At 24 or
    // less it would hang taut.
    cable->cableLength = 28;
    cable->totalSegments = 0;
    cable->segmentsPerUnit = 0.6f;
    cable->cableWidth = 0.25f;
    cable->verletIterations = 1;
    cable->solverIterations = 4;
    // Gives the cable the terms panel, which it hides once the terms have been accepted.
    cable->termspanl = ui.terms;

    // ball1 was added long before some of the things it uses; the star spawn point, for one, needs
    // the camera. Its links are therefore all made here, before play begins.
    b1->inair = sounds.whoosh;
    b1->replay = sounds.replay;
    b1->coincollect = sounds.coin;
    b1->mrstar = ui.mrstar;
    b1->onemorechancebtn = ui.chance;
    b1->scorepanel = ui.scorepanel;
    b1->score = ui.score;
    b1->highscore = ui.highscore;
    b1->stars = ui.stars;
    b1->sp2 = second;
    b1->blinkstr = star;
    b1->blinkstrpos = spawnAt;
    b1->secondsForOneLength = 1;
    // The listener holds a reference and tests it on each tap, so a tap does nothing if the ball
    // has gone before the button.
    gp::Ref<gb::ball1> ballRef = b1;
    ui.chance->onClick.addListener(
        [ballRef] {
            if (ballRef) ballRef->OneMoreChance();
        },
        "ball1.OneMoreChance");
    gp::createObject("Sounds")->addComponent<gb::soundManager>();
}

// Reads the saved high score straight from the preferences, so it needs no built scene. The same
// wording is passed for one and for many.
std::string progress() {
    return kit::countText(gp::Prefs::getInt("highestscore"), " best levels", " best levels");
}

// Only registers the builder under the scene's name; nothing is created until that scene is
// loaded, which the Restart button does by the same name.
void addScenes(gp::SceneList& list) {
    list.add(kScene, build);
}

}  // namespace content::bottles
