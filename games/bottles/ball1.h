// The thrown ball: touch, drag and release, the hit celebration, the level change and the miss.
#pragma once

#include <memory>
#include <string>

#include "platform/media/sound.h"
#include "platform/media/ui.h"
#include "platform/scene.h"

namespace games::bottles {

/// Tags the game compares.
inline constexpr const char* kPlayerTag = "Player";
inline constexpr const char* kBottleTag = "bottle";
inline constexpr const char* kRespawnTag = "Respawn";
inline constexpr const char* kStarPosTag = "strpos";

/// Saved best level count.
inline constexpr const char* kHighestScoreKey = "highestscore";
/// Stars a paid chance costs.
inline constexpr int kChancePrice = 50;

/// The triangle wave: from 0 up to `length` and back again as t grows.
float tri(float t, float length);
/// An integer with at least two digits ("00", "07", "123").
std::string twoDigits(int value);

class ball1 : public gp::Component {
public:
    std::shared_ptr<gp::AudioClip> inair;
    gp::vec3 initialscale{1, 1, 1};
    gp::vec3 wantscale{1.5f, 1.5f, 1.5f};
    gp::Ref<gp::GameObject> mrstar;
    bool omc = false;
    gp::Ref<gp::Button> onemorechancebtn;
    gp::Ref<gp::GameObject> scorepanel;
    int32_t i = 0;
    int32_t j = 0;
    std::shared_ptr<gp::AudioClip> replay;
    std::shared_ptr<gp::AudioClip> coincollect;
    gp::Ref<gp::Text> score;
    gp::Ref<gp::Text> highscore;
    gp::Ref<gp::Text> stars;
    int32_t star = 0;
    int32_t levelCounter = 0;
    bool spawner = false;
    bool mousepress = false;
    bool camerafollow = false;
    gp::vec3 screenpoint{0};
    gp::vec3 offset{0};
    bool moveBottle = false;
    bool isdragable = true;
    gp::Ref<gp::GameObject> sp2;
    bool amimove = false;
    gp::Ref<gp::GameObject> blinkstr;
    gp::Ref<gp::GameObject> blinkstrpos;
    bool scaler = false;
    float secondsForOneLength = 1;
    bool mousetach = false;

    /// Bound to the one-more-chance button.
    void OneMoreChance();

    void start() override;
    void update() override;
    void onPointerDown() override;
    void onPointerDrag() override;
    void onPointerUp() override;
    void onTriggerEnter(gp::Collider& other) override;

    GP_COMPONENT(ball1, inair, initialscale, wantscale, mrstar, omc, onemorechancebtn, scorepanel,
                 i, j, replay, coincollect, score, highscore, stars, star, levelCounter, spawner,
                 mousepress, camerafollow, screenpoint, offset, moveBottle, isdragable, sp2,
                 amimove, blinkstr, blinkstrpos, scaler, secondsForOneLength, mousetach)

private:
    void refreshStars();
    /// Back to the launch point of the current level, held and ready for a touch.
    void backToLaunch();
    void celebrate();
    void miss();
    void play(const std::shared_ptr<gp::AudioClip>& clip);
};

}  // namespace games::bottles
