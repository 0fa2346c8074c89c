// The pack's interface sounds, made in code: the button click, the pipe turn, 2048's slide and
// merge, and the win and loss jingles. They play through the engine's audio device at the
// saved sound setting ("soundoff" 1 silences them); `--mute` leaves the device silent anyway.
//
//     shell::sounds::play(shell::sounds::click());
//     gp::createObject("Jingle", panel)->addComponent<shell::sounds::jingle>();  // on show
#pragma once

#include <memory>

#include "platform/media/sound.h"
#include "platform/scene.h"

namespace shell::sounds {

/// 1 when the player turned the sound off in the settings; missing means on.
inline constexpr const char* kSoundOffKey = "soundoff";

std::shared_ptr<gp::AudioClip> click();
std::shared_ptr<gp::AudioClip> turn();
std::shared_ptr<gp::AudioClip> slide();
std::shared_ptr<gp::AudioClip> merge();
std::shared_ptr<gp::AudioClip> winJingle();
std::shared_ptr<gp::AudioClip> lossJingle();

/// Starts a clip on the current engine's device (it outlives the scene that started it).
void play(const std::shared_ptr<gp::AudioClip>& clip, float volume = 1);

/// Sets the device's master volume from the saved setting.
void applySetting();
bool soundOn();
void setSoundOn(bool on);

/// Plays a jingle every time its object is shown: the win (or loss) panels carry one.
class jingle : public gp::Component {
public:
    bool loss = false;
    void onEnable() override;
    GP_COMPONENT(jingle, loss)
};

}  // namespace shell::sounds
