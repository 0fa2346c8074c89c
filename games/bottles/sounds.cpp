// The knock sound.
#include "games/bottles/sounds.h"

#include "games/bottles/ball1.h"
#include "platform/media/sound.h"
#include "platform/physics/physics3d.h"

namespace games::bottles {

// Plays the object's own audio source, if it has one, on contact with something tagged kPlayerTag.
void mysound::onCollisionEnter(gp::Collision& collision) {
    if (!collision.compareTag(kPlayerTag)) return;
    if (auto* source = getComponent<gp::AudioSource>()) source->play();
}

}  // namespace games::bottles
