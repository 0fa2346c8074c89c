// Barrel hit navigation buttons: level picks, menu, next, named scene and reload.
#pragma once

#include <string>

#include "platform/scene.h"

namespace games::barrel {

/// Opens the level whose number is this button's place among its siblings (first = 1).
class lvlBtnBarrelHit : public gp::Component {
public:
    std::string scnIniString;
    void start() override;
    void onClick();
    GP_COMPONENT(lvlBtnBarrelHit, scnIniString)
};

/// Back to a menu scene; being shown marks the current level as done.
class menuBarrelHit : public gp::Component {
public:
    std::string sceneName = "barrelmenu";
    void start() override;
    void onClick();
    GP_COMPONENT(menuBarrelHit, sceneName)
};

/// On to the scene after this one in the build order; being shown marks the level as done.
class nextBarrelHit : public gp::Component {
public:
    void start() override;
    void onClick();
    GP_COMPONENT(nextBarrelHit)
};

/// Opens the scene named `sin`.
class onClickBarrelHit : public gp::Component {
public:
    std::string sin;
    void start() override;
    void onClick();
    GP_COMPONENT(onClickBarrelHit, sin)
};

/// Plays the current level again from the start.
class reloadBarrelHit : public gp::Component {
public:
    void start() override;
    void onClick();
    GP_COMPONENT(reloadBarrelHit)
};

}  // namespace games::barrel
