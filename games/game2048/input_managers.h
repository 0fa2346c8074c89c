// Arrow keys and swipes turned into 2048 moves while the board is playing.
#pragma once

#include "games/game2048/game_manager.h"
#include "platform/scene.h"

namespace games::game2048 {

// The game is written against the engine layer; its names read unqualified here.
using namespace ::gp;

class InputManager2048 : public Component {
public:
    void awake() override;
    void update() override;
    GP_COMPONENT(InputManager2048, gm)

private:
    Ref<GameManager2048> gm;
};

class TouchInputManager2048 : public Component {
public:
    void awake() override;
    void update() override;
    GP_COMPONENT(TouchInputManager2048, fingerStartTime, fingerStartPos, isSwipe, minSwipeDist,
                 maxSwipeTime, gm)

private:
    float fingerStartTime = 0;
    vec2 fingerStartPos{0, 0};
    bool isSwipe = false;
    float minSwipeDist = 50;
    float maxSwipeTime = 1.5f;
    Ref<GameManager2048> gm;
};

}  // namespace games::game2048
