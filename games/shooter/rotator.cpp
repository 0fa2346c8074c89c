// A turner, stepped per frame (not scaled by frame time).
#include "games/shooter/rotator.h"

namespace games::shooter {

void rotator::update() {
    transform().rotate({0, 0, spd});
}

}  // namespace games::shooter
