/*
 * At start, traces a Z: right along y = 1, down to the left, right along y = -1.
 */
#include "games/spotdiff/getvv.h"

namespace games::spotdiff {

void getvv::start() {
    l = getComponent<gp::LineRenderer>();
    if (!l) return;
    l->setPositionCount(4);
    l->setPosition(0, {-3, 1, 0});
    l->setPosition(1, {1, 1, 0});
    l->setPosition(2, {-1, -1, 0});
    l->setPosition(3, {1, -1, 0});
}

}  // namespace games::spotdiff
