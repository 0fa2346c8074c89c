// The ant smasher's sounds, played as one-shots through the object's sound source.
#include "games/ants/sounds.h"

namespace games::ants {

gp::Ref<antSounds> antSounds::instance_;

// The latest object to awake becomes the one play uses. It gets a sound source here if it has
// none, since play looks for one on the same object.
void antSounds::awake() {
    instance_ = this;
    if (!getComponent<gp::AudioSource>()) gameObject()->addComponent<gp::AudioSource>();
}

void antSounds::onDestroy() {
    // Clears the reference only if it still points here, so destroying an older object does not
    // silence a newer one.
    if (instance_.get() == this) instance_.reset();
}

void antSounds::play(Sound sound) {
    antSounds* self = instance_.get();
    if (!self) return;
    std::shared_ptr<gp::AudioClip> clip;
    switch (sound) {
        case Sound::Squash: {
            const uint64_t frame = gp::Engine::current().frameCount();
            // Several ants squashed in one frame make a single sound, so a blast that hits a group
            // does not stack copies of the clip.
            if (frame == self->squashFrame_) return;
            self->squashFrame_ = frame;
            clip = self->squash;
            break;
        }
        case Sound::Toss:
            clip = self->toss;
            break;
        case Sound::Blast:
            clip = self->blast;
            break;
        case Sound::Freeze:
            clip = self->freeze;
            break;
        case Sound::Knife:
            clip = self->knife;
            break;
    }
    if (!clip) return;
    if (auto* source = self->getComponent<gp::AudioSource>()) source->playOneShot(clip);
}

}  // namespace games::ants
