/*
 * Publishes the scene's manager in a static reference when it awakes.
 */
#include "games/spotdiff/find30_manager.h"

namespace games::spotdiff {

gp::Ref<find30Manager> find30Manager::find30instance;

void find30Manager::awake() {
    find30instance = this;
}

}  // namespace games::spotdiff
