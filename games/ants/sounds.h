// The ant smasher's sounds: a squash for each smashed ant, a toss when a power-up flies up, and
// the bomb's blast, the freeze and the knife when they are pressed. The clips are made in code
// by the scene; a game without this component (or without a clip) stays silent.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/media/sound.h"
#include "platform/scene.h"

namespace games::ants {

class antSounds : public gp::Component {
public:
    enum class Sound { Squash, Toss, Blast, Freeze, Knife };

    std::shared_ptr<gp::AudioClip> squash;
    std::shared_ptr<gp::AudioClip> toss;
    std::shared_ptr<gp::AudioClip> blast;
    std::shared_ptr<gp::AudioClip> freeze;
    std::shared_ptr<gp::AudioClip> knife;

    /// Plays one of the scene's sounds through the component's sound source. Squashes are one
    /// a frame: a blast that takes a crowd sounds as one squash, not a roar.
    static void play(Sound sound);

    void awake() override;
    void onDestroy() override;
    GP_COMPONENT(antSounds, squash, toss, blast, freeze, knife)

private:
    static gp::Ref<antSounds> instance_;
    uint64_t squashFrame_ = UINT64_MAX;
};

}  // namespace games::ants
