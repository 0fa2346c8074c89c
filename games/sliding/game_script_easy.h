// Taps on the easy sliding board: a tile next to the empty cell slides into it.
#pragma once

#include "games/sliding/tiles_script_easy.h"
#include "platform/core/camera.h"

namespace games::sliding {

class GameScriptEasy : public gp::Component {
public:
    /// The object that marks the empty cell (set by the scene).
    gp::Ref<gp::GameObject> emptySpace;
    gp::Ref<gp::Camera> _camera;

    void start() override { _camera = gp::Camera::main(); }
    void update() override { tapSwap<TilesScriptEasy>(_camera.get(), emptySpace.get()); }

    GP_COMPONENT(GameScriptEasy, emptySpace, _camera)
};

}  // namespace games::sliding
