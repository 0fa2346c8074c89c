// Pack switches from buttons, and the way home from every pack.
#include "shell/pack_switch.h"

#include "platform/core/log.h"
#include "shell/navigation.h"

namespace shell {

void PackSwitch::start() {
    attachToOwnButton(gameObject(), bindClick(this, &PackSwitch::SwitchPack),
                      "PackSwitch.SwitchPack(" + packName + ")");
}

void PackSwitch::SwitchPack() {
    // A new app starts at normal speed, whatever pause the game left behind.
    if (engine().switchPack(packName, sceneName)) engine().setTimeScale(1);
}

void PackSwitch::toMainMenu() {
    if (!gp::Engine::hasCurrent()) return;
    gp::Engine& e = gp::Engine::current();
    const std::string& home = e.defaultPackName();
    const gp::ScenePack* pack = e.pack(home);
    bool named = pack && pack->scenes.indexOf("mainmenu") >= 0;
    if (named ? e.switchPack(home, "mainmenu")
              : pack && pack->scenes.at(1) && e.switchPack(home, pack->scenes.at(1)->name))
        e.setTimeScale(1);
    else if (!pack || !pack->scenes.at(1))
        gp::Log::error("PackSwitch: the default pack has no main menu");
}

}  // namespace shell
