// The easy sliding board: 8 tiles; a solve locks the tiles, counts in "123" and shows the win
// panel once.
#pragma once

#include "platform/core/maths.h"
#include "platform/scene.h"

namespace games::sliding {

class TileManagerEasy : public gp::Component {
public:
    /// The sprite colour of a tile at home (the tiles' endc).
    gp::Color c = gp::Color::white();
    gp::Ref<gp::GameObject> winPanl;
    /// The slot marker object.
    gp::Ref<gp::GameObject> g;

    void start() override;
    void lateUpdate() override;
    /// Counts the tiles at home; all 8 lock the board, add 1 to "123" and show the win panel.
    void check();

    GP_COMPONENT(TileManagerEasy, c, winPanl, g)
};

}  // namespace games::sliding
