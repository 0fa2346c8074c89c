// The end panel's score and best.
#include "games/ants/end_score.h"

#include <string>

#include "games/ants/ant_game_manager.h"
#include "platform/core/prefs.h"

namespace games::ants {

namespace {
int32_t managerTotal() {
    antGameManager* gm = antGameManager::antinstance.get();
    return gm ? gm->total() : 0;
}
}  // namespace

void antEndScore::onEnable() {
    newBest = false;
    best = gp::Prefs::getInt(kBestKey);
    // The saved best must be loaded before this call, because take compares the total with it.
    take(managerTotal());
}

void antEndScore::update() {
    const int32_t total = managerTotal();
    if (total != score) take(total);
}

void antEndScore::take(int32_t total) {
    score = total;
    // A tie is no new best. With 12 saved, a total of 15 is stored and sets newBest, which holds
    // until the next onEnable, so a later 16 is still announced as new.
    if (score > best) {
        best = score;
        newBest = true;
        gp::Prefs::setInt(kBestKey, best);
    }
    if (scoreText)
        scoreText->text = "You smashed " + std::to_string(score) + (score == 1 ? " ant" : " ants");
    if (bestText)
        bestText->text = newBest && score > 0 ? "New best: " + std::to_string(best)
                                              : "Best: " + std::to_string(best);
}

}  // namespace games::ants
