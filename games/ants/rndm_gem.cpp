// Every 156 frames a draw from 0 to 26 picks the gem; draws above 9 keep the one shown.
#include "games/ants/rndm_gem.h"

#include "platform/core/random.h"

namespace games::ants {

void rndmGem::start() {
    bt = 0;
    if (gp::Transform* c = transform().child(gp::Random::range(0, 10)))
        c->gameObject()->setActive(true);
    maxbt = 155;
}

void rndmGem::show(int k) {
    for (int i = 0; i < 10; ++i)
        if (gp::Transform* c = transform().child(i)) c->gameObject()->setActive(i == k);
}

void rndmGem::update() {
    ++bt;
    if (bt > 155) {
        bt = 0;
        int k = gp::Random::range(0, 27);
        if (k <= 9) show(k);
    }
}

}  // namespace games::ants
