// The ant smasher's manager: everything here counts frames except the freeze, which waits seconds.
#include "games/ants/ant_game_manager.h"

#include <string>

#include "platform/core/random.h"

namespace games::ants {

// Publishes itself in awake and clears that reference on destroy only if it still points here, so
// a newer manager is not lost. Each frame update refreshes the score, shows the end panel once the
// health fill is empty and counts towards the next power-up. freez lowers speedcontroller through
// a routine that later restores it, while splatAt reuses hidden objects from pachak.
gp::Ref<antGameManager> antGameManager::antinstance;

void antGameManager::awake() {
    antinstance = this;
}

void antGameManager::onDestroy() {
    if (antinstance.get() == this) antinstance.reset();
}

void antGameManager::start() {
    if (healthbar) healthbar->setFillAmount(1);
    b = 0;
    maxb = gp::Random::range(55, 1111);
}

void antGameManager::update() {
    if (killScore) killScore->text = "High Score: " + std::to_string(total());
    if (healthbar && healthbar->fillAmount() <= 0 && winPanl) winPanl->setActive(true);
    ++b;
    if (b > maxb) {
        b = 0;
        maxb = gp::Random::range(900, 1200);
        int k = gp::Random::range(0, 4);
        if (k < static_cast<int>(powerup.size()) && powerup[k]) powerup[k]->setActive(true);
    }
}

void antGameManager::freez() {
    // Stops a running freeze first, so two routines never raise speedcontroller together and the
    // full wait begins again.
    if (freezeRoutine_) stopRoutine(freezeRoutine_);
    freezeRoutine_ = startRoutine(freezeit());
}

gp::Routine antGameManager::freezeit() {
    speedcontroller = 0.1f;
    co_await gp::wait(4);
    while (speedcontroller < 1) {
        co_await gp::wait(0.01);
        speedcontroller += 0.01f;
    }
    speedcontroller = 1;
    freezeRoutine_ = 0;
}

gp::GameObject* antGameManager::freeSplat() const {
    for (const auto& s : pachak)
        if (s && !s->activeSelf()) return s.get();
    return nullptr;
}

void antGameManager::splatAt(gp::vec3 position, gp::vec3 scale) {
    gp::GameObject* s = freeSplat();
    if (!s) return;
    s->transform().setLocalScale(scale);
    s->transform().setPosition(position);
    s->setActive(true);
}

}  // namespace games::ants
