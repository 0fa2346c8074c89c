// The ant smasher's end panel lines: the score of the game that just ended and the best one,
// kept in the saved settings under a key of the pack's own ("best.ants").
#pragma once

#include <cstdint>

#include "platform/media/ui.h"
#include "platform/scene.h"

namespace games::ants {

/// The saved best score. No design key has this form.
inline constexpr const char* kBestKey = "best.ants";

/// On the end panel: when it shows, takes the manager's score, raises the saved best when the
/// score beats it and writes both lines. Ants smashed while the panel shows still count.
class antEndScore : public gp::Component {
public:
    gp::Ref<gp::Text> scoreText;
    gp::Ref<gp::Text> bestText;
    int32_t score = 0;
    int32_t best = 0;
    bool newBest = false;

    void onEnable() override;
    void update() override;
    GP_COMPONENT(antEndScore, scoreText, bestText, score, best, newBest)

private:
    void take(int32_t total);
};

}  // namespace games::ants
