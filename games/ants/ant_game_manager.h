// The ant smasher's manager: score text, health bar, end panel, power-up pacing and the freeze.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/routine.h"
#include "platform/media/ui.h"
#include "platform/scene.h"

namespace games::ants {

class antGameManager : public gp::Component {
public:
    gp::Ref<gp::GameObject> winPanl;
    gp::Ref<gp::Text> killScore;
    gp::Ref<gp::Image> healthbar;
    std::vector<gp::Ref<gp::GameObject>> powerup;
    float speedcontroller = 1;
    int32_t redantcount = 0;
    int32_t blackantcount = 0;
    int32_t brownantcount = 0;
    int32_t honeyantcount = 0;
    gp::Ref<gp::GameObject> startline;
    std::vector<gp::Ref<gp::GameObject>> pachak;
    /// The scene's manager, published as soon as it is created.
    static gp::Ref<antGameManager> antinstance;
    int32_t b = 0;
    int32_t maxb = 0;

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

    /// Slows every ant to a tenth at its next turn, then thaws; a new call starts over.
    void freez();
    /// The first splat of the pool that is not showing, or nullptr when all are.
    gp::GameObject* freeSplat() const;
    /// Shows a free splat at `position` with the ant's size; does nothing when the pool is spent.
    void splatAt(gp::vec3 position, gp::vec3 scale);
    int32_t total() const { return redantcount + blackantcount + honeyantcount + brownantcount; }

    GP_COMPONENT(antGameManager, winPanl, killScore, healthbar, powerup, speedcontroller,
                 redantcount, blackantcount, brownantcount, honeyantcount, startline, pachak, b,
                 maxb)

private:
    gp::Routine freezeit();
    uint64_t freezeRoutine_ = 0;
};

}  // namespace games::ants
