// The ant smasher's scene: the ground between the queen's nest and the picnic, the ants, the
// finger killer, the power-ups, the splat pool and the interface.
#include "content/ants/scenes.h"

#include <string>
#include <vector>

#include "content/ants/art.h"
#include "content/ui_kit.h"
#include "games/ants/ant_game_manager.h"
#include "games/ants/ant_killer_gun.h"
#include "games/ants/ant_rani.h"
#include "games/ants/body_parts.h"
#include "games/ants/end_score.h"
#include "games/ants/feet.h"
#include "games/ants/followers.h"
#include "games/ants/hed.h"
#include "games/ants/pachak.h"
#include "games/ants/power_ups.h"
#include "games/ants/rndm_gem.h"
#include "games/ants/sounds.h"
#include "platform/core/camera.h"
#include "platform/core/prefs.h"
#include "platform/media/ui.h"
#include "platform/physics/physics2d.h"
#include "shell/sounds.h"

namespace content::ants {

namespace {

using gp::Color;
using gp::GameObject;
using gp::vec2;
using gp::vec3;
namespace ga = games::ants;

// Builds the ant scene in code: build() makes the objects, then hands the manager the ones it
// drives. Two small helpers create and draw an object, and makeAnt, splat, bombPowerUp and
// knifePowerUp assemble larger pieces from them and return them switched off, ready for game code
// to turn on. Creation order counts: the manager comes before the ants, an ant's feet before its
// legs, and the power-ups after the ants. Layering comes from the sorting orders instead, from the
// ground at -10 up to the killer at 30.
constexpr float kViewHalfWidth = kViewHalfHeight * 1080.f / 1920.f;
constexpr int kSplats = 14;
// The end panel grows by this much for the score and the best; its buttons move down half of it
// (the card grows both ways).
constexpr float kEndGrowth = 160;

// The traits that differ by kind in the drawing. makeAnt multiplies its lengths by size, so a kind
// grows or shrinks as a whole.
struct Look {
    Color body, leg;
    float size;    // the whole ant
    // Multiplies the abdomen widths only: the widest honey segment is 0.36 * 1.45 * 1.35, about
    // 0.70, against 0.52 for a black ant of the same size.
    float gaster;  // the abdomen on top of that
};

// Honey shares its case with default, so a value outside the enum still gets a usable look.
Look lookOf(Kind k) {
    switch (k) {
        case Kind::Red:
            return {Color::hex(0xc23b22), Color::hex(0x6e1d10), 1.3f, 1.0f};
        case Kind::Black:
            return {Color::hex(0x34343c), Color::hex(0x16161a), 1.45f, 1.0f};
        case Kind::Brown:
            return {Color::hex(0x8a5527), Color::hex(0x4a2b12), 1.6f, 1.0f};
        case Kind::Honey:
        default:
            return {Color::hex(0xe6a32e), Color::hex(0x5e3a12), 1.45f, 1.35f};
    }
}

// With a null parent the object sits at the top of the scene and local is its world position;
// otherwise it is an offset from the parent.
GameObject* object(const std::string& name, gp::Transform* parent, vec3 local) {
    GameObject* o = gp::createObject(name, parent);
    o->transform().setLocalPosition(local);
    return o;
}

// Size, tint and order are set on the renderer, not on the sprite, so one shared picture serves
// ants of different kinds and sizes.
gp::SpriteRenderer* draw(GameObject* o, std::shared_ptr<gp::Sprite> s, vec2 size, Color c,
                         int order) {
    auto* r = o->addComponent<gp::SpriteRenderer>();
    r->sprite = std::move(s);
    r->size = size;
    r->color = c;
    r->sortingOrder = order;
    return r;
}

/// A foot under the ant root: it stays where it steps, because the root never moves.
GameObject* foot(const std::string& name, gp::Transform* parent, vec3 local) {
    return object(name, parent, local);
}

/// The leg from a foot to a point on the body: a line on a child of the foot, drawn by
/// antLineRenderer. Made after every foot of the ant, so it is drawn after the feet have stepped
/// in that frame (a leg drawn first would stretch for a frame after every send-back).
void leg(GameObject* foot, GameObject* bodyPoint, const Look& look) {
    GameObject* o = object("leg", &foot->transform(), {0, 0, 0});
    auto* l = o->addComponent<gp::LineRenderer>();
    l->setPositionCount(2);
    l->startWidth = 0.05f * look.size;
    l->endWidth = 0.035f * look.size;
    l->startColor = l->endColor = look.leg;
    // Order 9 keeps the legs under the thorax (14) and the front of the abdomen, but above its
    // last segment (8).
    l->sortingOrder = 9;
    // Only the body end is passed in; the foot end comes from the line's own place under the foot.
    o->addComponent<ga::antLineRenderer>()->mycenter = bodyPoint;
}

}  // namespace

// The root holds the parts side by side, not nested: the head leads, the thorax follows the head,
// the waist the thorax and each abdomen segment the part before it. Nesting them would make a part
// inherit its leader's movement on top of following it. Child positions are part of the layout, so
// new parts must not be slipped in before the feet.
GameObject* makeAnt(Kind kind, int index, GameObject* startLine, GameObject* endLine) {
    const Look look = lookOf(kind);
    const float s = look.size;
    GameObject* root = gp::createObject("Ant" + std::to_string(index));
    // The root takes the start line's place once, here, so the line must already be positioned.
    // Every foot offset below is measured from this point.
    root->transform().setPosition(startLine->transform().position());
    gp::Transform* r = &root->transform();

    // Child 0: the head, which walks and dies.
    GameObject* head = object("head", r, {0, 0, 0});
    draw(head, art::head(), {0.36f * s, 0.34f * s}, look.body, 15);
    // A collider without a body: heads meet the killer, the blast and the knife, never each other.
    auto* col = head->addComponent<gp::CircleCollider2D>();
    col->isTrigger = true;
    col->radius = 0.24f * s;
    auto* h = head->addComponent<ga::hed>();
    h->start_ = startLine;
    h->end = endLine;
    // Exactly one of the four flags is true, for any of the four kinds.
    h->redant = kind == Kind::Red;
    h->blackant = kind == Kind::Black;
    h->brownant = kind == Kind::Brown;
    h->honeyant = kind == Kind::Honey;
    for (int side : {-1, 1}) {
        // Ants walk down the screen, from y 5.8 to -5.5, so negative y is forward throughout this
        // function. The side factor mirrors both offset and tilt: -1 gives the antenna at -0.07 *
        // s turned by -28 degrees.
        GameObject* a = object("antenna", &head->transform(), {side * 0.07f * s, -0.12f * s, 0});
        a->transform().setLocalEulerAngles({0, 0, side * 28.f});
        a->transform().setLocalScale({2, 1, 2});
        draw(a, art::antenna(), {0.018f * s, 0.16f * s}, look.leg, 14);
        a->addComponent<ga::leg>();
    }

    // Child 1: the thorax, trailing the head and carrying the front and back legs.
    GameObject* thorax = object("thorax", r, {0, 0, 0});
    draw(thorax, art::segment(), {0.24f * s, 0.3f * s}, look.body, 14);
    auto* t = thorax->addComponent<ga::falo1>();
    t->plyr = head;
    // The gap grows with the square of the size: at 1.45 it is 0.16 * 2.1025 / 2.1, about 0.16,
    // and at 1.3 about 0.13.
    t->mindistance = 0.16f * s * s / 2.1f;
    gp::Transform* th = &thorax->transform();
    // The stamps ride on the thorax while the feet stay put under the root, so the distance
    // between a stamp and its foot shows how far the body has moved on. They start at the same
    // offsets as the right feet below.
    t->rlegstamp_f = object("front stamp", th, {0.28f * s, -0.2f * s, 0});
    t->rlegstamp_b = object("back stamp", th, {0.28f * s, 0.22f * s, 0});
    t->rflegStart = object("front leg start", th, {0, -0.08f * s, 0});
    t->lblegStart = object("back leg start", th, {0, 0.08f * s, 0});

    // Child 2: the waist, standing on the thorax and swinging after it.
    GameObject* waist = object("waist", r, {0, 0, 0});
    waist->addComponent<ga::falo>()->plyr = thorax;
    // The picture hangs 0.17 * s behind the waist's own origin, so turning the waist swings it
    // around the joint with the thorax instead of spinning it in place.
    draw(object("waist picture", &waist->transform(), {0, 0.17f * s, 0}), art::segment(),
         {0.11f * s, 0.16f * s}, look.body, 13);

    // Children 3 to 7: the abdomen, a tight chain of round segments.
    const float radii[5] = {0.26f, 0.33f, 0.36f, 0.31f, 0.22f};
    // Each pass ends by making the new segment the leader of the next, so the first one follows
    // the waist and the other four follow each other.
    GameObject* leader = waist;
    for (int k = 0; k < 5; ++k) {
        GameObject* seg = object("abdomen" + std::to_string(k + 1), r, {0, 0, 0});
        // The table's values are used as full widths, since d is passed as the drawn size.
        float d = radii[k] * s * look.gaster;
        Color c = kind == Kind::Honey && k > 0 ? Color::lerp(look.body, Color::hex(0xffd98a), 0.3f)
                                               : look.body;
        // Orders 12 down to 8 tuck each segment under the one ahead of it.
        draw(seg, art::segment(), {d, d}, c, 12 - k);
        auto* f = seg->addComponent<ga::falo1>();
        f->plyr = leader;
        // The first segment keeps a longer gap, to leave room for the waist picture; the rest sit
        // close enough to overlap. At size 1.45 the gaps are about 0.20 and 0.07.
        f->mindistance = (k == 0 ? 0.2f : 0.07f) * s * s / 2.1f;
        leader = seg;
    }

    // Feet (children 8 and up): the front and back pairs step diagonally with the thorax.
    GameObject* rightFront = foot("right front foot", r, {0.28f * s, -0.2f * s, 0});
    // The left foot is a child of the right one, so moving one foot steps the diagonal pair. The
    // offset lands it on the mirrored spot: 0.28 - 0.56 = -0.28 across and -0.2 + 0.42 = 0.22
    // back, times s.
    GameObject* leftBack =
        foot("left back foot", &rightFront->transform(), {-0.56f * s, 0.42f * s, 0});
    GameObject* rightBack = foot("right back foot", r, {0.28f * s, 0.22f * s, 0});
    GameObject* leftFront =
        foot("left front foot", &rightBack->transform(), {-0.56f * s, -0.42f * s, 0});
    // Only the right feet are handed over; the left ones move along as their children.
    t->rleg_f = rightFront;
    t->rleg_b = rightBack;

    // The middle pair: each kind steps it its own way.
    GameObject* right = foot("right middle foot", r, {0.32f * s, 0, 0});
    GameObject* left = foot("left middle foot", r, {-0.32f * s, 0, 0});
    // This object rides on the thorax and serves twice: its children mark where the middle feet
    // should step, and its own position is the body end of both middle legs.
    GameObject* mid = object("middle legs", th, {0, 0, 0});
    // Red and black ants get a back and a front target on each side, 0.12 * s either way from the
    // anchor. The component is given only the feet, so keep the order of these children: right
    // before left, back before front.
    if (kind == Kind::Red || kind == Kind::Black) {
        for (int side : {1, -1}) {
            GameObject* anchor = object("anchor", &mid->transform(), {side * 0.32f * s, 0, 0});
            object("back target", &anchor->transform(), {0, 0.12f * s, 0});
            object("front target", &anchor->transform(), {0, -0.12f * s, 0});
        }
        auto* m = mid->addComponent<ga::moveLegs>();
        m->right_f_leg = right;
        m->left_f_leg = left;
    } else {
        // Brown and honey ants have a single anchor per side, set 0.08 * s forward of the feet's
        // starting line. The two kinds share this layout and differ in the component that steps
        // the feet.
        object("right anchor", &mid->transform(), {0.32f * s, -0.08f * s, 0});
        object("left anchor", &mid->transform(), {-0.32f * s, -0.08f * s, 0});
        if (kind == Kind::Brown) {
            auto* f = mid->addComponent<ga::antFootSteps>();
            f->rf = right;
            f->lf = left;
        } else {
            auto* f = mid->addComponent<ga::antFootSteps1>();
            f->rf = right;
            f->lf = left;
        }
    }
    // Front legs meet the thorax at the front start point and back legs at the rear one, so the
    // two legs of a diagonal pair end at different points.
    leg(rightFront, t->rflegStart.get(), look);
    leg(leftBack, t->lblegStart.get(), look);
    leg(rightBack, t->lblegStart.get(), look);
    leg(leftFront, t->rflegStart.get(), look);
    leg(right, mid, look);
    leg(left, mid, look);

    // Switched off last, once the parts and links are complete, so the ant stays hidden until it
    // is released.
    root->setActive(false);
    return root;
}

namespace {

// One pool entry: a goo picture on its own pivot and eight drops, all stacked at the centre. The
// goo can then be turned or scaled through its pivot without touching the drops, which are drawn
// one order above it.
GameObject* splat(int k) {
    GameObject* o = gp::createObject("Splat" + std::to_string(k));
    GameObject* pivot = object("goo", &o->transform(), {0, 0, 0});
    draw(object("goo picture", &pivot->transform(), {0, 0, 0}), art::splat(), {0.95f, 0.95f},
         Color::white(), 2);
    for (int i = 1; i <= 8; ++i)
        draw(object("drop", &o->transform(), {0, 0, 0}), art::droplet(), {0.09f, 0.2f},
             Color::white(), 3);
    o->addComponent<ga::pachak>();
    o->setActive(false);
    return o;
}

// The body falls under normal gravity, and the trigger collider reports contacts without pushing
// anything. The body is returned so the caller can hand it to the component that throws it.
gp::Rigidbody2D* throwable(GameObject* o, float radius) {
    auto* rb = o->addComponent<gp::Rigidbody2D>();
    rb->gravityScale = 1;
    rb->angularDrag = 0.5f;
    auto* c = o->addComponent<gp::CircleCollider2D>();
    c->isTrigger = true;
    c->radius = radius;
    return rb;
}

// Makes the bomb or the freeze. Exactly one of the two flags on antbom ends up true, and the
// object waits one unit below the power-up floor, switched off.
GameObject* bombPowerUp(const std::string& name, bool isBomb) {
    GameObject* o = gp::createObject(name);
    o->transform().setPosition({0, ga::kPowerUpFloor - 1, 0});
    gp::Rigidbody2D* rb = throwable(o, 0.65f);
    draw(o, isBomb ? art::bomb() : art::freeze(), {1.3f, 1.3f}, Color::white(), 25);
    // Child 0: the blast (the freeze has a harmless empty one, so both keep the same layout).
    GameObject* blast = object("blast", &o->transform(), {0, 0, 0});
    if (isBomb) {
        // The same tag as the knife and the finger killer carry, so the blast belongs to the same
        // group. The freeze's empty child has neither the tag nor a collider.
        blast->tag = "Finish";
        blast->addComponent<gp::CircleCollider2D>()->isTrigger = true;
        // Half of the 3.8 drawn below, so the hit area matches the edge of the blast picture.
        blast->getComponent<gp::CircleCollider2D>()->radius = 1.9f;
        draw(blast, art::blast(), {3.8f, 3.8f}, Color::white(), 24);
        for (int k = 0; k < 12; ++k) {
            GameObject* pivot = object("spark pivot", &blast->transform(), {0, 0, 0});
            // Twelve pivots 30 degrees apart make a full circle. A spark moving along its own
            // pivot's axis therefore flies out in its own direction, and the pivot's scale of 3.4
            // stretches both its path and its picture, 0.6 * 3.4 = 2.04 across.
            pivot->transform().setLocalEulerAngles({0, 0, k * 30.f});
            pivot->transform().setLocalScale({3.4f, 3.4f, 1});
            GameObject* spark = object("spark", &pivot->transform(), {0, 0, 0});
            draw(spark, art::spark(), {0.6f, 0.6f}, Color::white(), 26);
            spark->addComponent<ga::antbombsplash>();
        }
    }
    // The blast is switched off separately from the bomb, so activating the bomb does not set off
    // its collider and sparks.
    blast->setActive(false);
    auto* b = o->addComponent<ga::antbom>();
    b->bomb = isBomb;
    b->freeze = !isBomb;
    b->rb = rb;
    o->setActive(false);
    return o;
}

// Unlike the bomb, the knife has no blast child: the tag and the collider are on the thrown object
// itself.
GameObject* knifePowerUp() {
    GameObject* o = gp::createObject("Knife");
    o->tag = "Finish";
    o->transform().setPosition({0, ga::kPowerUpFloor - 1, 0});
    gp::Rigidbody2D* rb = throwable(o, 0.6f);
    draw(o, art::knife(), {0.62f, 1.95f}, Color::white(), 25);
    auto* k = o->addComponent<ga::antChaku>();
    k->rb = rb;
    o->setActive(false);
    return o;
}

}  // namespace

// Everything here is created within one call, so the links set near the end are in place before
// the scene's first frame. Something that needs the manager's fields must not run while build is
// still going.
void build() {
    using namespace kit;
    camera({.background = Color::hex(0xc9a46a), .orthographicSize = kViewHalfHeight});

    // The manager first: its every-frame call then runs before the ants'.
    GameObject* managerObject = gp::createObject("GameManager");
    auto* gm = managerObject->addComponent<ga::antGameManager>();
    managerObject->addComponent<ga::newAntManager>();

    draw(gp::createObject("Ground"), art::ground(), {kViewHalfWidth * 2, kViewHalfHeight * 2},
         Color::white(), -10);
    // Pebbles, leaves and daisies in groups of four, each group its own size.
    const vec2 groups[] = {{-4.6f, 3.2f}, {4.4f, 1.4f}, {-4.2f, -2.6f}, {4.5f, -3.8f},
                           {-2.4f, 0.4f}, {2.6f, 4.2f}, {0.8f, -2.2f},  {-5.2f, 6.8f}};
    // The running group number shifts picture, size and turn, so neighbouring groups differ. Sizes
    // cycle through 0.35, 0.45 and 0.55: group 0 starts at 0.35 and group 1 at 0.45.
    int gk = 0;
    for (vec2 g : groups) {
        GameObject* group = object("Decor", nullptr, {g.x, g.y, 0});
        const vec2 offsets[4] = {{0, 0}, {0.45f, 0.2f}, {-0.3f, 0.35f}, {0.2f, -0.4f}};
        for (int k = 0; k < 4; ++k) {
            GameObject* p = object("piece", &group->transform(), {offsets[k].x, offsets[k].y, 0});
            float size = 0.35f + 0.1f * ((gk + k) % 3);
            draw(p, art::pebble(gk + k), {size, size}, Color::white(), -6);
            p->transform().setLocalEulerAngles({0, 0, 37.f * (gk + k)});
        }
        group->addComponent<ga::antIniScale>();
        ++gk;
    }

    GameObject* startLine = object("StartLine", nullptr, {0, kStartY, 0});
    draw(startLine, art::dashes(Color(1, 1, 1, 0.55f)), {kViewHalfWidth * 2, 0.12f}, Color::white(),
         -5);
    GameObject* endLine = object("EndLine", nullptr, {0, kEndY, 0});
    draw(endLine, art::dashes(Color::hex(0xb3261e)), {kViewHalfWidth * 2, 0.16f}, Color::white(),
         -3);
    // The picture spans the 13.5 units of the view's width and keeps its proportions, giving a
    // height of 8.25. The end line is drawn one order above it, so it stays visible across the
    // cloth.
    draw(object("Picnic", nullptr, {0, kEndY - 0.2f, 0}), art::picnic(),
         {kViewHalfWidth * 2, kViewHalfWidth * 2 * 330.f / 540.f}, Color::white(), -4);
    draw(object("Nest", nullptr, {0, kStartY + 0.3f, 0}), art::nest(), {3.4f, 2.0f}, Color::white(),
         -4);

    std::vector<gp::Ref<GameObject>> splats;
    splats.reserve(kSplats);
    for (int k = 0; k < kSplats; ++k) splats.push_back(splat(k));

    // The queen sits on her nest and lets the ants out one by one, the four kinds in turn.
    GameObject* queen = object("Queen", nullptr, {0, kStartY + 1.35f, 0});
    auto* rani = queen->addComponent<ga::antRani>();
    // This array, not the order of the enum, sets the turns: ant 0 is black, 1 red, 2 brown, 3
    // honey, then black again. The 24 ants make six of each kind.
    const Kind kinds[4] = {Kind::Black, Kind::Red, Kind::Brown, Kind::Honey};
    for (int k = 0; k < kAnts; ++k)
        rani->ant.push_back(makeAnt(kinds[k % 4], k, startLine, endLine));
    GameObject* wings = object("Wings", &queen->transform(), {0, 0, 0});
    for (int k = 0; k < 3; ++k)
        draw(object("frame", &wings->transform(), {0, 0, 0}), art::queen(k), {2.3f, 2.3f},
             Color::white(), 18);
    wings->addComponent<ga::antra>();

    // The finger killer.
    GameObject* killer = object("Killer", nullptr, {0, -2, 0});
    killer->tag = "Finish";
    draw(killer, art::killer(), {1.0f, 1.0f}, Color::white(), 30);
    // The heads have no body, so the killer brings the one a trigger contact needs. Kinematic
    // keeps gravity from pulling it away from the finger.
    killer->addComponent<gp::Rigidbody2D>()->bodyType = gp::RigidbodyType2D::Kinematic;
    auto* kc = killer->addComponent<gp::CircleCollider2D>();
    kc->isTrigger = true;
    kc->radius = 0.5f;
    auto* trail = killer->addComponent<gp::TrailRenderer>();
    trail->time = 0.35f;
    trail->startWidth = 0.6f;
    trail->endWidth = 0.05f;
    trail->startColor = Color::hex(0xffe45c);
    trail->endColor = Color::hex(0xff6a3d);
    trail->sortingOrder = 29;
    killer->addComponent<ga::antKillerGun>();
    killer->addComponent<ga::falloAntKiller>();

    // Power-ups, made after the ants so a press on one that flies over an ant finds it.
    std::vector<gp::Ref<GameObject>> powerups = {bombPowerUp("Bomb", true),
                                                 bombPowerUp("Freeze", false), knifePowerUp(),
                                                 bombPowerUp("Bomb2", true)};

    // The interface: score, health and the gem along the top, under the banner strip.
    gp::Transform* hud = canvas({.name = "Hud", .sortingOrder = 10});
    panel(hud, {.name = "ScoreBack",
                .place = {.anchor = {0, 1},
                          .pivot = {0, 1},
                          .size = {500, 110},
                          .pos = {30, -(kBannerStrip + 20)}},
                .color = Color(0.1f, 0.07f, 0.04f, 0.55f),
                .radius = 30});
    gp::Text* score = label(hud, {.name = "killScore",
                                  .place = {.anchor = {0, 1},
                                            .pivot = {0, 1},
                                            .size = {460, 110},
                                            .pos = {60, -(kBannerStrip + 20)}},
                                  .text = "High Score: 0",
                                  .fontSize = 42,
                                  .color = kWhite,
                                  .bold = true,
                                  .wrap = false,
                                  .alignment = gp::TextAnchor::MiddleLeft});
    panel(hud, {.name = "HealthFrame",
                .place = {.anchor = {0, 1},
                          .pivot = {0, 1},
                          .size = {370, 110},
                          .pos = {545, -(kBannerStrip + 20)}},
                .color = Color(0.1f, 0.07f, 0.04f, 0.55f),
                .radius = 30});
    // Shared by the dark back and the green bar, so the two line up exactly and a shorter fill
    // uncovers the red behind it.
    const Place barPlace{
        .anchor = {0, 1}, .pivot = {0, 1}, .size = {340, 56}, .pos = {560, -(kBannerStrip + 68)}};
    panel(hud,
          {.name = "HealthBack", .place = barPlace, .color = Color::hex(0x5a1410), .radius = 0});
    gp::Image* health = panel(hud, {.name = "healthbar", .place = barPlace, .color = kGreen});
    health->fillMethod = gp::FillMethod::Horizontal;
    label(hud, {.name = "HealthCaption",
                .place = {.anchor = {0, 1},
                          .pivot = {0, 1},
                          .size = {340, 40},
                          .pos = {560, -(kBannerStrip + 24)}},
                .text = "Picnic",
                .fontSize = 32,
                .color = kWhite,
                .bold = true});
    GameObject* gems = element("Gems", hud,
                               {.anchor = {1, 1},
                                .pivot = {1, 1},
                                .size = {120, 120},
                                .pos = {-30, -(kBannerStrip + 15)}});
    // Ten gems fill the same square and start hidden, so showing more than one at a time would
    // stack them.
    for (int k = 0; k < 10; ++k) {
        GameObject* g = element("gem", &gems->transform(), fill());
        auto* img = g->addComponent<gp::Image>();
        img->sprite = art::gem(k);
        img->preserveAspect = true;
        g->setActive(false);
    }
    gems->addComponent<ga::rndmGem>();
    panel(hud, {.name = "HintBack",
                .place = bottom({1040, 96}, 22),
                .color = Color(0.1f, 0.07f, 0.04f, 0.6f),
                .radius = 30});
    label(hud, {.name = "Hint",
                .place = bottom({1000, 80}, 30),
                .text = "Drag to smash the ants!",
                .fontSize = 40,
                .color = kWhite,
                .bold = true});

    // The end panel, under the interface so the score stays readable above it.
    gp::Transform* panels = canvas({.name = "Panels", .sortingOrder = 5});
    Card end =
        winPanel(panels, {.name = "winPanl",
                          .title = "The ants got the picnic!",
                          .titleColor = kRed,
                          .card = {.size = {900, 700 + kEndGrowth}},
                          .buttons = {{.name = "Replay",
                                       .caption = "Play again",
                                       .color = kGreen,
                                       .onClick = [] { gp::SceneManager::loadScene(kScene); },
                                       .binding = "SceneManager.loadScene(ants)"},
                                      {.name = "Menu",
                                       .caption = "Main menu",
                                       .color = kAccent,
                                       .onClick = [] { gp::SceneManager::loadScene("mainmenu"); },
                                       .binding = "SceneManager.loadScene(mainmenu)"}}});

    // The loss jingle, the game's score and the best under the title, the buttons below them.
    if (auto* j = end.root->getComponent<shell::sounds::jingle>()) j->loss = true;
    // Half of the 160 extra height lies below the card's middle, so the buttons drop by 80. A
    // button that is not found is skipped and keeps its place.
    for (const char* name : {"Replay", "Menu"})
        if (gp::Transform* b = end.card->find(name))
            if (auto* r = b->gameObject()->getComponent<gp::UiRect>())
                r->setAnchoredPosition(r->anchoredPosition() - vec2(0, kEndGrowth / 2));
    auto* endScore = end.root->addComponent<ga::antEndScore>();
    endScore->scoreText = label(end.card, {.name = "Score",
                                           .place = top({820, 80}, 262),
                                           .text = "",
                                           .fontSize = 56,
                                           .color = kInk,
                                           .bold = true});
    endScore->bestText = label(
        end.card,
        {.name = "Best", .place = top({820, 64}, 350), .text = "", .fontSize = 44, .color = kGrey});

    // The manager was made first, so its links can only be filled in now that their targets exist.
    gm->winPanl = end.root;
    gm->killScore = score;
    gm->healthbar = health;
    gm->powerup = powerups;
    gm->startline = startLine;
    gm->pachak = splats;

    // The sounds, made last: a power-up thrown as the scene starts finds them.
    GameObject* sounds = gp::createObject("Sounds");
    sounds->addComponent<gp::AudioSource>();
    auto* as = sounds->addComponent<ga::antSounds>();
    as->squash = art::squashSound();
    as->toss = art::tossSound();
    as->blast = art::blastSound();
    as->freeze = art::freezeSound();
    as->knife = art::knifeSound();
}

// A best of zero or less gives an empty line instead of "Best 0".
std::string progress() {
    const int best = gp::Prefs::getInt(ga::kBestKey);
    return best > 0 ? "Best " + std::to_string(best) : "";
}

// Registers the scene under the same name that the Replay button loads, so replaying goes through
// build again.
void addScenes(gp::SceneList& list) {
    list.add(kScene, build);
}

}  // namespace content::ants
