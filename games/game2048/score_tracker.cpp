// The 2048 score keeper: the running score and the stored best score.
#include "games/game2048/score_tracker.h"

#include <charconv>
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
    char digits[16];
    size_t length =
        static_cast<size_t>(std::to_chars(digits, digits + sizeof digits, value).ptr - digits);
    if (auto* t = ScoreText.get()) t->text.assign(digits, length);
    if (Prefs::getInt(kHighScoreKey) < value) {
        Prefs::setInt(kHighScoreKey, value);
        if (auto* t = HighScoreText.get()) t->text.assign(digits, length);
    }
}

}  // namespace games::game2048
