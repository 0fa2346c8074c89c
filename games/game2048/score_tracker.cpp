// The 2048 score keeper: the running score and the stored best score.
#include "games/game2048/score_tracker.h"

#include <string>

#include "platform/store.h"

namespace games::game2048 {

Ref<ScoreTracker2048> ScoreTracker2048::Instance;

namespace {
// Made once: the score is written on every merge.
const std::string kHighScoreKey = "HighScore";
}  // namespace

void ScoreTracker2048::awake() {
    Instance = this;
    if (!Prefs::hasKey(kHighScoreKey)) Prefs::setInt(kHighScoreKey, 0);
    if (auto* t = ScoreText.get()) t->text = "0";
    if (auto* t = HighScoreText.get()) t->text = std::to_string(Prefs::getInt(kHighScoreKey));
}

void ScoreTracker2048::setScore(int value) {
    score = value;
    if (auto* t = ScoreText.get()) t->text = std::to_string(value);
    if (Prefs::getInt(kHighScoreKey) < value) {
        Prefs::setInt(kHighScoreKey, value);
        if (auto* t = HighScoreText.get()) t->text = std::to_string(value);
    }
}

}  // namespace games::game2048
