// The 2048 score keeper: the running score and the stored best score.
#include "games/game2048/score_tracker.h"

#include <charconv>
#include <string>

#include "platform/core/prefs.h"
#include "platform/core/short_text.h"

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

int ScoreTracker2048::storedBest() {
    // Every merge asks: the store is looked up by key only after something wrote to it.
    uint64_t stamp = Prefs::stamp();
    if (stamp == 0 || stamp != bestStamp_) {
        best_ = Prefs::getInt(kHighScoreKey);
        bestStamp_ = stamp;
    }
    return best_;
}

void ScoreTracker2048::setScore(int value) {
    score = value;
    char digits[16];
    size_t length =
        static_cast<size_t>(std::to_chars(digits, digits + sizeof digits, value).ptr - digits);
    if (auto* t = ScoreText.get()) setShortText(t->text, {digits, length});
    if (storedBest() < value) {
        Prefs::setInt(kHighScoreKey, value);
        // What was just written is what the store holds; its stamp has moved on past it.
        best_ = value;
        bestStamp_ = Prefs::stamp();
        if (auto* t = HighScoreText.get()) setShortText(t->text, {digits, length});
    }
}

}  // namespace games::game2048
