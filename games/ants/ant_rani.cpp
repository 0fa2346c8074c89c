// The queen's releases: a wait of U(1, f) seconds after each ant, f growing by half a second.
#include "games/ants/ant_rani.h"

#include "platform/core/random.h"

namespace games::ants {

void antRani::start() {
    f = 0.25f;
    startRoutine(born());
}

gp::Routine antRani::born() {
    for (size_t k = 0; k < ant.size(); ++k) {
        if (ant[k]) ant[k]->setActive(true);
        co_await gp::wait(gp::Random::range(1.f, f));
        f += 0.5f;
    }
}

}  // namespace games::ants
