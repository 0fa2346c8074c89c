// A knockable box or barrel of the stack, with the level's shared hit budget and the win and lose
// tests.
#pragma once

#include <cstdint>

#include "platform/media/ui.h"
#include "platform/scene.h"

namespace games::barrel {

/// Sits on every child of the stack parent. The counters marked static are shared by the level.
class GameManagerBarrelHit : public gp::Component {
public:
    int maxclk = 0;
    float minX = -8;
    float maxX = 8;
    float z = 8;
    float minusX = -6;
    float plusX = 6;
    float plusZ = 6;
    float minusZ = -6;

private:
    int maxBox = 0;

public:
    gp::Ref<gp::GameObject> winPanl;
    gp::Ref<gp::GameObject> losePanl;
    gp::Ref<gp::Text> maxHitText;
    static inline int txtHelpr = 0;
    static inline int i = 0;

private:
    uint8_t bt = 0;
    uint8_t bt1 = 0;

public:
    static inline int maxBoxCount = 0;

private:
    bool gogo = false;
    bool gogo1 = false;
    bool gogo2 = false;
    bool setLvlBtn = false;

public:
    void start() override;
    void update() override;
    void onPointerDown() override;

    /// The push a tap gives, in velocity change per unscaled frame second (5000 x frame time).
    static constexpr float pushStrength = 5000;

    GP_COMPONENT(GameManagerBarrelHit, maxclk, minX, maxX, z, minusX, plusX, plusZ, minusZ, maxBox,
                 winPanl, losePanl, maxHitText, txtHelpr, i, bt, bt1, maxBoxCount, gogo, gogo1,
                 gogo2, setLvlBtn)

private:
    void showHits(int n);
    bool countsAsDown();
};

}  // namespace games::barrel
