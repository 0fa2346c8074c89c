// The easy sliding board's intro: its pieces shrink away, then the board shows.
#pragma once

#include "games/sliding/board.h"

namespace games::sliding {

class hidetilesraEasy : public gp::Component {
public:
    /// The board to show when the intro ends.
    gp::Ref<gp::GameObject> g;

    void start() override { startRoutine(ug()); }
    gp::Routine ug() { return shrinkIntro(gameObject(), g); }

    GP_COMPONENT(hidetilesraEasy, g)
};

}  // namespace games::sliding
