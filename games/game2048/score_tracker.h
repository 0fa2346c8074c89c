// The 2048 score on screen and the best score kept in the saved settings store under "HighScore".
#pragma once

#include <cstdint>

#include "platform/media/ui.h"
#include "platform/scene.h"

namespace games::game2048 {

// The game is written against the engine layer; its names read unqualified here.
using namespace ::gp;

class ScoreTracker2048 : public Component {
public:
    /// The keeper that was created last; the board adds to the score through it.
    static Ref<ScoreTracker2048> Instance;
    Ref<Text> ScoreText;
    Ref<Text> HighScoreText;

    void awake() override;

    int Score() const { return score; }
    /// Shows the new score and, when it beats the stored best, stores and shows it as the best.
    void setScore(int value);

    GP_COMPONENT(ScoreTracker2048, score, Instance, ScoreText, HighScoreText)

private:
    /// The stored best, read again only when the store has changed since it was last read.
    int storedBest();
    int score = 0;
    int best_ = 0;
    uint64_t bestStamp_ = 0;  // the store's stamp when best_ was read or written (0: never)
};

}  // namespace games::game2048
