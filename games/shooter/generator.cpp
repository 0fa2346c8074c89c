// A spawner that makes exactly one copy.
#include "games/shooter/generator.h"

#include "platform/core/log.h"

namespace games::shooter {

void generator::update() {
    if (!only1) return;
    only1 = false;
    if (!emi1 || !plr) {
        gp::Log::info(name() + ": no spawn point or template to copy");
        return;
    }
    gp::Transform& at = emi1->transform();
    engine().instantiate(plr.get(), at.position(), at.rotation());
}

}  // namespace games::shooter
