// The random size of a group and the flip-book.
#include "games/ants/body_parts.h"

#include "platform/core/random.h"

namespace games::ants {

void antIniScale::start() {
    // One draw serves the whole loop, so the children keep their proportions to each other.
    float r = gp::Random::range(0.5f, 1.01f);
    for (int k = 0; k < 4; ++k)
        if (gp::Transform* c = transform().child(k)) {
            gp::vec3 s = c->localScale();
            c->setLocalScale({r * s.x, r * s.y, 1});
        }
}

void antra::start() {
    b = 0;
    bb = 0;
}

void antra::update() {
    ++b;
    // b is eight bits wide and wraps from 255 to 0, so the pause comes back: while b is 0 to 10
    // the shown child stays.
    if (b <= 10) return;
    int n = transform().childCount();
    if (n == 0) return;
    for (int k = 0; k < n; ++k) transform().child(k)->gameObject()->setActive(false);
    // bb can lie past the end if children were removed since the last frame; child 0 is shown
    // then.
    transform().child(bb < n ? bb : 0)->gameObject()->setActive(true);
    ++bb;
    if (bb >= n) bb = 0;
}

}  // namespace games::ants
