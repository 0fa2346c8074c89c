// The ant head. Distances are world units per frame; the turn is a rotation tween.
#include "games/ants/hed.h"

#include "games/ants/ant_game_manager.h"
#include "games/ants/sounds.h"
#include "platform/core/random.h"
#include "platform/core/tween.h"
#include "platform/physics/physics2d.h"

namespace games::ants {

namespace {
constexpr int kSegments = 7;  // children 1 to 7 of the ant root trail the head
}

// Falls back to the head itself, so kill can read a scale even when the head has no parent.
gp::Transform* hed::root() const {
    gp::Transform* p = transform().parent();
    return p ? p : &transform();
}

void hed::resize() {
    if (gp::Transform* r = transform().parent()) r->setLocalScale({f, f, f});
}

void hed::start() {
    go = true;
    f = gp::Random::range(0.5f, 1.f);
    resize();
    bt = 0;
    maxBt = static_cast<uint8_t>(gp::Random::range(11, 33));
    spd = 0.01f;
    spdPlus = 0.001f;
    sendBack(start_.get());
}

void hed::sendBack(gp::GameObject* line) {
    if (line) sendBackTo(line->transform().position(), false);
}

// Works in two passes: the segments are switched off and moved, then the head is moved, and only
// then do the segments come back on, so none is active while the ant is half moved. With drain
// set, one call takes 7 x 0.001 = 0.007 from the health bar, if the manager has one.
void hed::sendBackTo(gp::vec3 at, bool drain) {
    antGameManager* gm = drain ? antGameManager::antinstance.get() : nullptr;
    gp::Transform* r = transform().parent();
    if (r) {
        for (int k = 1; k <= kSegments; ++k) {
            // An ant that got through costs the picnic a little health per segment.
            if (gm && gm->healthbar)
                gm->healthbar->setFillAmount(gm->healthbar->fillAmount() - 0.001f);
            if (gp::Transform* s = r->child(k)) {
                s->gameObject()->setActive(false);
                s->setPosition(at);
            }
        }
    }
    transform().setPosition(at);
    if (r) {
        for (int k = 1; k <= kSegments; ++k)
            if (gp::Transform* s = r->child(k)) s->gameObject()->setActive(true);
    }
}

void hed::update() {
    // The counter stands still during a turn, because go stays false until the tween completes.
    // Two turns therefore never overlap, while the walk below goes on in every frame.
    if (go) ++bt;
    if (bt > maxBt) {
        go = false;
        bt = 0;
        maxBt = static_cast<uint8_t>(gp::Random::range(11, 44));
        float a = static_cast<float>(gp::Random::range(-55, 55));
        float duration = gp::Random::range(0.1f, 3.f);
        gp::Tween::rotate(transform(), {0, 0, a}, duration).onComplete([this] { go = true; });
        float factor =
            antGameManager::antinstance ? antGameManager::antinstance->speedcontroller : 1;
        // The speed lies between 0.03 and spdPlus + 0.09 before the factor; with spdPlus at 0.001
        // the upper end is 0.091. It is drawn only here, so a changed speedcontroller takes effect
        // at the ant's next turn.
        spd = gp::Random::range(spdPlus + 0.09f, 0.03f) * factor;
    }
    // The step follows the head's own downward axis, so turning the head is what steers the ant.
    gp::vec3 at = transform().position() + transform().rotation() * gp::vec3(0, -spd, 0);
    transform().setPosition(at);
    if (end && at.y < end->transform().position().y) arrive();
}

void hed::arrive() {
    sendBackTo(start_ ? start_->transform().position() : transform().position(), true);
    f = gp::Random::range(0.5f, 1.1f);
    resize();
    // Each arrival makes later speed draws faster. From 0.001, spdPlus passes the limit after 25
    // arrivals, at about 0.251, and then stays there.
    if (spdPlus < 0.25f) spdPlus += 0.01f;
}

void hed::kill() {
    antSounds::play(antSounds::Sound::Squash);
    if (antGameManager* gm = antGameManager::antinstance.get()) {
        if (redant) ++gm->redantcount;
        if (blackant) ++gm->blackantcount;
        if (brownant) ++gm->brownantcount;
        if (honeyant) ++gm->honeyantcount;
        // The splat must come before the resize and the move below, so that it gets the place and
        // size of the ant that died.
        gm->splatAt(transform().position(), root()->localScale());
    }
    f = gp::Random::range(0.5f, 1.1f);
    resize();
    sendBack(start_.get());
}

void hed::onTriggerEnter2D(gp::Collider2D& other) {
    if (other.gameObject()->compareTag("Finish")) kill();
}

void hed::onCollisionEnter2D(gp::Collision2D& collision) {
    if (collision.compareTag("Finish")) kill();
}

}  // namespace games::ants
