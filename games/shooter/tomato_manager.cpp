// The level's burst counter.
#include "games/shooter/tomato_manager.h"

namespace games::shooter {

void tomatoManager::awake() {
    count = 0;
    tomatoinstance = this;
}

void tomatoManager::burst() {
    ++count;
    if (count == winCount && winPanl) winPanl->setActive(true);
}

}  // namespace games::shooter
