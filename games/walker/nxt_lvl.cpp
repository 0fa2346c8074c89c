// Pickups count once each: a pickup that is already going takes no second touch.
#include "games/walker/nxt_lvl.h"

#include <algorithm>
#include <string>

#include "platform/core/prefs.h"
#include "platform/media/ui.h"

namespace games::walker {

void nxtLvl::start() {
    bt = 0;
}

void nxtLvl::onTriggerEnter(gp::Collider&) {
    // Its destroy waits for the end of the frame; touches in the later steps of the same frame
    // must not count it again.
    if (gameObject()->destroying()) return;
    ++bt;
    if (bt >= winCount) {
        const int index = gp::SceneManager::activeSceneIndex();
        if (index >= gp::Prefs::getInt("lvlcomplete2"))
            gp::Prefs::setInt("lvlcomplete2", index + 1);
        if (winPanl) winPanl->setActive(true);
    }
    engine().destroy(gameObject());
}

// Levels hold more pickups than the goal; the caption stops at the goal.
void btText::update() {
    if (auto* text = getComponent<gp::Text>())
        text->text = "Pickups: " + std::to_string(std::min<int>(nxtLvl::bt, nxtLvl::winCount)) +
                     " / " + std::to_string(nxtLvl::winCount);
}

}  // namespace games::walker
