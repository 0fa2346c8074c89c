// The normal sliding board: deals its 15 tiles over the slot markers and shows the win panel
// whenever all of them stand at home after a release.
#pragma once

#include "platform/core/maths.h"
#include "platform/scene.h"

namespace games::sliding {

class TileManager : public gp::Component {
public:
    /// The sprite colour of a tile at home (the tiles' endc).
    gp::Color c = gp::Color::white();
    gp::Ref<gp::GameObject> winPanl;
    /// The slot marker object.
    gp::Ref<gp::GameObject> g;

    void start() override;
    void lateUpdate() override;
    /// Counts the tiles at home; all 15 show the win panel.
    void check();

    GP_COMPONENT(TileManager, c, winPanl, g)
};

}  // namespace games::sliding
