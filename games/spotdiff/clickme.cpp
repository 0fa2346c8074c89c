/*
 * Handles a tap on a difference spot by showing its own sprite, then switching on the star and the
 * partner's sprite among its siblings; a repeated tap changes nothing.
 */
#include "games/spotdiff/clickme.h"

#include "platform/media/render_data.h"

namespace games::spotdiff {

void clickme::onPointerDown() {
    if (auto* mark = getComponent<gp::SpriteRenderer>()) mark->setEnabled(true);
    gp::Transform* parent = transform().parent();
    if (!parent) return;
    if (gp::Transform* s = parent->child(star)) s->gameObject()->setActive(true);
    if (gp::Transform* partner = parent->child(btn))
        if (auto* mark = partner->gameObject()->getComponent<gp::SpriteRenderer>())
            mark->setEnabled(true);
}

}  // namespace games::spotdiff
