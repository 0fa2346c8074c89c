// Pipe scene effects: random themes, flicker, contact switches, bobbing water and texture scroll.
#include "games/pipe/effects.h"

#include "games/pipe/game_manager.h"
#include "platform/core/random.h"

#if __has_include("platform/physics/physics2d.h")
#include "platform/physics/physics2d.h"
// Without this macro ownerOf returns nullptr, so the four trigger callbacks below never reach
// their contact handlers.
#define PIPE_HAS_PHYSICS2D 1
#endif

namespace games::pipe {

using gp::Color;
using gp::Random;

namespace {
// Takes null, so the result of a parent or child lookup can be passed straight in; paint skips a
// null sprite in the same way.
gp::SpriteRenderer* spriteOf(gp::Transform* t) {
    return t ? t->gameObject()->getComponent<gp::SpriteRenderer>() : nullptr;
}
void paint(gp::SpriteRenderer* s, Color col) {
    if (s) s->color = col;
}
void paint(const gp::Ref<gp::SpriteRenderer>& s, Color col) {
    paint(s.get(), col);
}

// The object behind a 2D collider, when the physics layer is built in.
gp::GameObject* ownerOf(gp::Collider2D& other) {
#ifdef PIPE_HAS_PHYSICS2D
    return other.gameObject();
#else
    (void)other;
    return nullptr;
#endif
}
}  // namespace

void changeColor::start() {
    auto colour = [](const std::shared_ptr<gp::Material>& mat, float vMin, float vMax) {
        float h = Random::range(0.f, 1.f);
        float s = Random::range(0.f, 1.f);
        float v = Random::range(vMin, vMax);
        if (mat) mat->setColor(Color::hsv(h, s, v));
    };
    colour(m, 0.3f, 1.f);
    colour(mm, 0.f, 0.7f);
    colour(mmm, 0.3f, 1.f);
    colour(end, 0.3f, 1.f);
}

void bulb::start() {
    float h = Random::range(0.f, 1.f);
    float h2 = Random::range(h - 0.01f, h + 0.01f);
    paint(spriteOf(transform().parent()), Color::hsv(h2, 1, 1));
    sp = getComponent<gp::SpriteRenderer>();
    c = Color::hsv(h, Random::range(0.f, 1.f), 1);
    // The 0.6 alpha lasts only until the first update, which draws a new one; the hue h2 stays and
    // matches the parent's sprite.
    cc = Color::hsv(h2, 1, 1).withAlpha(0.6f);
    paint(spriteOf(transform().child(0)), cc);
}

void bulb::update() {
    // The upper bound is excluded, so the coin is 0 or 1. With even draws, about three quarters of
    // the alphas land between 0.1 and 0.5: half from the narrow range, and half of the wide
    // range's half.
    int coin = Random::range(0, 2);
    c.a = coin == 1 ? Random::range(0.f, 0.8f) : Random::range(0.1f, 0.5f);
    paint(sp, c);
    cc.a = Random::range(0.f, 0.8f);
    paint(spriteOf(transform().child(0)), cc);
}

// The sprites sit on a chain of first children that begins one level below child 0, the object the
// contact handlers switch. A missing link leaves the deeper sprites null.
void bulbblink::start() {
    gp::Transform* t1 = transform().child(0) ? transform().child(0)->child(0) : nullptr;
    gp::Transform* t2 = t1 ? t1->child(0) : nullptr;
    gp::Transform* t3 = t2 ? t2->child(0) : nullptr;
    sp1 = spriteOf(t1);
    sp2 = spriteOf(t2);
    sp3 = spriteOf(t3);
    f = Random::range(0.f, 1.f);
    ff = Random::range(f - 0.01f, f + 0.01f);
    c = Color::hsv(f, Random::range(0.f, 1.f), 1);
    cc = Color::hsv(ff, 1, 1).withAlpha(0.6f);
}

void bulbblink::update() {
    GameManager* board = GameManager::gamemanagerinstance.get();
    if (board && board->isWin) {
        // Only the alpha is set here, so all three sprites take the hue c last held, normally the
        // one drawn for sp3 on the frame before the win.
        c.a = 0.9f;
        paint(sp1, c);
        paint(sp2, c);
        paint(sp3, c);
        return;
    }
    for (auto* s : {&sp1, &sp2, &sp3}) {
        // Drawn around the fixed f, not the previous ff, so the hue cannot wander: an f of 0.40
        // stays within 0.39 to 0.41.
        ff = Random::range(f - 0.01f, f + 0.01f);
        c = Color::hsv(ff, 1, 1);
        c.a = Random::range(0.f, 0.8f);
        paint(*s, c);
    }
}

void bulbblink::contactBegan(gp::GameObject& other) {
    if (other.compareTag("Respawn"))
        if (gp::Transform* t = transform().child(0)) t->gameObject()->setActive(true);
}

void bulbblink::contactEnded(gp::GameObject& other) {
    if (other.compareTag("Respawn"))
        if (gp::Transform* t = transform().child(0)) t->gameObject()->setActive(false);
}

void bulbblink::onTriggerEnter2D(gp::Collider2D& other) {
    if (gp::GameObject* o = ownerOf(other)) contactBegan(*o);
}

void bulbblink::onTriggerExit2D(gp::Collider2D& other) {
    if (gp::GameObject* o = ownerOf(other)) contactEnded(*o);
}

// With flip true, g appears on contact and hides afterwards; with flip false it is the reverse.
// Until the first contact g keeps its own state.
void waterpzltrick::contactBegan(gp::GameObject& other) {
    if (other.compareTag("Respawn") && g) g->setActive(flip);
}

void waterpzltrick::contactEnded(gp::GameObject& other) {
    if (other.compareTag("Respawn") && g) g->setActive(!flip);
}

void waterpzltrick::onTriggerEnter2D(gp::Collider2D& other) {
    if (gp::GameObject* o = ownerOf(other)) contactBegan(*o);
}

void waterpzltrick::onTriggerExit2D(gp::Collider2D& other) {
    if (gp::GameObject* o = ownerOf(other)) contactEnded(*o);
}

void water::start() {
    float x = Random::range(-0.06f, 0.06f);
    float y = Random::range(-0.4f, 0.4f);
    float z = Random::range(-0.06f, 0.06f);
    transform().setLocalPosition({x, y, z});
    // Neither range includes zero, so the particle always moves. These are distances per frame,
    // not per second.
    spdminus = Random::range(-0.025f, -0.001f);
    spdplus = Random::range(0.001f, 0.025f);
    b = false;
}

void water::update() {
    transform().translate({0, b ? spdplus : spdminus, 0}, gp::Space::Self);
    // The turning tests read the world height; the new place is written in local coordinates.
    // Both tests run in turn, each on the height as it is then: under a turned or offset pipe
    // the place written by the first can already be past the second's bound.
    float worldY = transform().position().y;
    if (!b && worldY < -0.48f) {
        spdplus = Random::range(0.006f, 0.022f);
        float x = Random::range(-0.06f, 0.06f);
        float z = Random::range(-0.06f, 0.06f);
        transform().setLocalPosition({x, worldY, z});
        // From here b keeps this test from firing again while the particle is still climbing back
        // above -0.48.
        b = true;
    }
    // Read again because the block above may have moved the particle. Under an unturned, unscaled
    // parent at height 1, a world height of -0.49 is written as local -0.49, which is world 0.51
    // and passes the next test.
    worldY = transform().position().y;
    if (b && worldY > 0.48f) {
        spdminus = Random::range(-0.022f, -0.006f);
        float x = Random::range(-0.06f, 0.06f);
        float z = Random::range(-0.06f, 0.06f);
        transform().setLocalPosition({x, worldY, z});
        b = false;
    }
}

void ScrollingUVs_Layers::lateUpdate() {
    // The offset grows even while the renderer is disabled, so the texture resumes where it would
    // have been. A rate of 1 over half a second adds 0.5.
    uvOffset += uvAnimationRate * engine().deltaTime();
    // A line renderer is tried only when there is no mesh renderer at all; a disabled mesh
    // renderer does not fall through to it.
    if (auto* r = getComponent<gp::MeshRenderer>()) {
        if (r->enabled() && r->sharedMaterial)
            r->sharedMaterial->setTextureOffset(textureName, uvOffset);
    } else if (auto* l = getComponent<gp::LineRenderer>()) {
        if (l->enabled() && l->material) l->material->setTextureOffset(textureName, uvOffset);
    }
}

}  // namespace games::pipe
