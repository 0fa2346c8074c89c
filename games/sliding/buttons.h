// The sliding puzzle's button actions: raise the solved counter, place the easy board's camera.
#pragma once

#include "platform/core/camera.h"
#include "platform/core/prefs.h"
#include "platform/scene.h"

namespace games::sliding {

class addTileScore : public gp::Component {
public:
    /// Adds 1 to the stored "123".
    void addscore() { gp::Prefs::setInt("123", gp::Prefs::getInt("123") + 1); }
    GP_COMPONENT(addTileScore)
};

class moveCam123 : public gp::Component {
public:
    /// Puts the main camera in front of the easy board.
    void easyMoveCamera() {
        if (gp::Camera* cam = gp::Camera::main()) cam->transform().setPosition({0.8f, 1.1f, -10});
    }
    GP_COMPONENT(moveCam123)
};

}  // namespace games::sliding
