// Switching between packs of scenes: each pack is like an app of its own, with its own index 0.
#pragma once

#include <string>

#include "platform/scene.h"

namespace shell {

/// Opens another pack as if another app were launched: the scene is unloaded, persistent objects
/// other than the ad manager and its ads are dropped, and the pack's `sceneName` (empty: its build
/// index 0) loads at the end of the frame. Own button: `SwitchPack` runs on its clicks; other
/// buttons can bind `SwitchPack` themselves.
class PackSwitch : public gp::Component {
public:
    std::string packName;
    std::string sceneName;
    void start() override;
    void SwitchPack();
    /// Back to the default pack's main menu ("mainmenu", else its build index 1), from any pack.
    static void toMainMenu();
    GP_COMPONENT(PackSwitch, packName, sceneName)
};

}  // namespace shell
