// The walker pair and its follower. Turning runs in real time, so a slowed game turns as fast.
#include "games/walker/pair.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "games/walker/sounds.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/core/prefs.h"
#include "platform/media/render_data.h"

namespace games::walker {

int screenHalf(float pointerX, float screenWidth) {
    const int middle = static_cast<int>(screenWidth) / 2;
    const int column = static_cast<int>(std::floor(pointerX));
    return column < middle ? -1 : column > middle ? 1 : 0;
}

namespace {

void showLook(gp::Transform& piece, int child, bool on) {
    if (gp::Transform* c = piece.child(child))
        if (auto* r = c->gameObject()->getComponent<gp::SpriteRenderer>()) r->setEnabled(on);
}

/// One frame of a piece: `swingHalf` is the half that swings it around `other`, the other half
/// spins it about its own z.
void drive(gp::Component& self, int swingHalf, const gp::Ref<gp::GameObject>& other, bool& gogo,
           bool& onoff, bool& onoff1, bool& gogo1) {
    // A piece has touched rock: the pair stands still until the level loads again.
    if (hitEffect::running()) return;
    gp::Input& in = self.engine().input();
    const int half = screenHalf(in.pointerPosition().x, self.engine().screenSize().x);
    gp::Transform& t = self.transform();
    if (in.pointerDown() && half == swingHalf) {
        gogo = true;
        onoff = !onoff;
        sounds::play(sounds::swing());
    }
    if (in.pointerDown() && half == -swingHalf) {
        gogo1 = true;
        onoff1 = !onoff1;
    }
    if (gogo) {
        showLook(t, 0, false);
        showLook(t, 1, false);
        if (half == swingHalf) showLook(t, 2, true);
    }
    if (in.pointerUp()) {
        gogo = false;
        gogo1 = false;
        // Only the look of the last direction is switched on; the other keeps its state.
        showLook(t, onoff ? 0 : 1, true);
        showLook(t, 2, false);
    }
    // Frame time over time scale is the real step; taking it directly keeps a paused game
    // (time scale 0) from turning by 0 / 0.
    const float step = move1::turnRate * self.engine().unscaledDeltaTime();
    if (gogo && half == swingHalf && other)
        t.rotateAround(other->transform().position(), {0, 0, 1}, onoff ? step : -step);
    if (gogo1 && half == -swingHalf) t.rotate({0, 0, onoff1 ? step : -step});
}

/// Touching an "enemy" restarts the level, after the short hit show.
bool crashed(gp::Component& self, gp::Collision2D& c) {
    if (!c.compareTag("enemy")) return false;
    hitEffect::begin(*self.gameObject());
    return true;
}

void showPanel(const gp::Ref<gp::GameObject>& panel) {
    if (!panel) return;
    if (!panel->activeSelf()) sounds::play(sounds::finish());
    panel->setActive(true);
}

}  // namespace

void move1::update() {
    drive(*this, -1, sp2, gogo, onoff, onoff1, gogo1);
}

void move1::onCollisionEnter2D(gp::Collision2D& collision) {
    crashed(*this, collision);
    if (!collision.compareTag("Finish")) return;
    showPanel(winPal);
    const int index = gp::SceneManager::activeSceneIndex();
    if (index >= gp::Prefs::getInt("lvlcomplete")) gp::Prefs::setInt("lvlcomplete", index + 1);
    gp::Log::info("builIndx:" + std::to_string(gp::Prefs::getInt("lvlcomplete")));
}

void move2::update() {
    drive(*this, 1, sp1, gogo, onoff, onoff1, gogo1);
}

void move2::onCollisionEnter2D(gp::Collision2D& collision) {
    crashed(*this, collision);
    if (collision.compareTag("Finish")) showPanel(winPanl);
}

gp::Ref<hitEffect> hitEffect::current_;

void hitEffect::begin(gp::GameObject& piece) {
    if (running()) return;
    current_ = piece.addComponent<hitEffect>();
}

bool hitEffect::running() {
    return static_cast<bool>(current_);
}

void hitEffect::start() {
    sounds::play(sounds::hit());
    // A red flash over the piece and a yellow ring spreading from it, both fading.
    auto overlay = [this](const char* name, std::shared_ptr<gp::Sprite> sprite, gp::Color c) {
        auto* o = gp::createObject(name, &transform());
        o->transform().setLocalPosition({0, 0, -0.02f});
        auto* r = o->addComponent<gp::SpriteRenderer>();
        r->sprite = std::move(sprite);
        r->color = c;
        r->size = {0.6f, 0.6f};
        r->sortingOrder = 8;
        return o;
    };
    flash_ = overlay("HitFlash", gp::Sprite::circle(64), gp::Color::hex(0xff3b3b).withAlpha(0.85f));
    ring_ = overlay("HitRing", gp::Sprite::ring(128, 10), gp::Color::hex(0xffe066));
}

void hitEffect::update() {
    elapsed += engine().unscaledDeltaTime();
    const float f = gp::maths::clamp01(elapsed / restartDelay);
    if (ring_)
        if (auto* r = ring_->getComponent<gp::SpriteRenderer>()) {
            r->size = gp::vec2(0.6f + 1.8f * f);
            r->color.a = 1 - f;
        }
    if (flash_)
        if (auto* r = flash_->getComponent<gp::SpriteRenderer>()) r->color.a = 0.85f * (1 - f * f);
    // A short shake of the piece's looks (children 0 to 2), dying away.
    const float shake = 0.06f * (1 - f) * std::sin(elapsed * 70);
    for (int k = 0; k < std::min(3, transform().childCount()); ++k) {
        gp::Transform* c = transform().child(k);
        c->setLocalPosition({shake, 0, c->localPosition().z});
    }
    if (elapsed < restartDelay) return;
    sounds::play(sounds::restart());
    current_ = nullptr;
    gp::SceneManager::loadScene(gp::SceneManager::activeSceneIndex());
}

gp::vec3 slerpPoint(gp::vec3 from, gp::vec3 to, float t) {
    t = gp::maths::clamp01(t);
    const float la = glm::length(from), lb = glm::length(to);
    if (la < 1e-6f || lb < 1e-6f) return from + (to - from) * t;
    const gp::vec3 da = from / la, db = to / lb;
    const float angle = std::acos(std::clamp(glm::dot(da, db), -1.f, 1.f));
    gp::vec3 dir;
    if (angle < 1e-5f) {
        dir = da;
    } else if (gp::maths::pi - angle < 1e-4f) {
        // Opposite directions: turn through any plane that holds both.
        gp::vec3 axis = glm::cross(da, gp::vec3(0, 0, 1));
        if (glm::length(axis) < 1e-4f) axis = glm::cross(da, gp::vec3(1, 0, 0));
        dir = gp::maths::angleAxis(angle * t * gp::maths::rad2deg, glm::normalize(axis)) * da;
    } else {
        dir = (std::sin((1 - t) * angle) * da + std::sin(t * angle) * db) / std::sin(angle);
    }
    return dir * (la + (lb - la) * t);
}

void myPos::start() {
    gp::Prefs::setInt("showad", 1);
}

void myPos::update() {
    if (!sp1 || !sp2) return;
    const float y = (sp1->transform().position().y + sp2->transform().position().y) / 2;
    transform().setPosition(
        slerpPoint(transform().position(), {0, y, 0}, engine().unscaledDeltaTime()));
}

}  // namespace games::walker
