// Taps on the normal sliding board: a tile next to the empty cell slides into it.
#pragma once

#include "games/sliding/tiles_script.h"
#include "platform/core/camera.h"

namespace games::sliding {

class GameScript : public gp::Component {
public:
    /// The object that marks the empty cell (set by the scene).
    gp::Ref<gp::GameObject> emptySpace;
    gp::Ref<gp::Camera> _camera;

    void start() override { _camera = gp::Camera::main(); }
    void update() override { tapSwap<TilesScript>(_camera.get(), emptySpace.get()); }

    GP_COMPONENT(GameScript, emptySpace, _camera)
};

}  // namespace games::sliding
