// Broken box pieces.
#include "games/bottles/marde.h"

#include "games/bottles/ball1.h"
#include "games/bottles/bottle.h"
#include "platform/media/render_data.h"

namespace games::bottles {

// Looks up the box and the ball by tag, then uses clrnorm as a latch: the first collision copies
// the box's colour and closes it, and a mousepress opens it again. Update writes the held colour
// to the material every frame.
void marde::start() {
    clrnorm = true;
    bb = gp::Engine::current().findWithTag(kBottleTag);
    ss = gp::Engine::current().findWithTag(kPlayerTag);
}

void marde::update() {
    ball1* ball = ss ? ss->getComponent<ball1>() : nullptr;
    if (ball && ball->mousepress) clrnorm = true;
    if (auto* renderer = getComponent<gp::MeshRenderer>())
        renderer->material().setColor("_EmissionColor", cll);
}

void marde::onCollisionEnter(gp::Collision&) {
    if (clrnorm) {
        if (auto* box = bb ? bb->getComponent<bottle>() : nullptr) cll = box->clr;
        clrnorm = false;
    }
    gp::destroy(gameObject(), lifetime);
}

}  // namespace games::bottles
