// The target box: breaks on a hit by the ball and moves on to its next place for the level.
#pragma once

#include "platform/core/maths.h"
#include "platform/scene.h"

namespace games::bottles {

/// One placement band: the box's height range and its distance ahead of the next launch point.
struct PlacementBand {
    float yMin, yMax;
    float zNear, zFar;
};
/// The band for a level count (levels cleared before the hit).
PlacementBand placementBand(int levelCounter);

class bottle : public gp::Component {
public:
    gp::Ref<gp::GameObject> sp1;
    bool mara = false;
    gp::Ref<gp::GameObject> woodenboxcracked;
    gp::Ref<gp::GameObject> wodenboxpos;
    float j = 200;
    gp::Color clr{0, 0, 0, 1};
    bool clrnorm = false;

    void start() override;
    void update() override;
    void onTriggerEnter(gp::Collider& other) override;

    GP_COMPONENT(bottle, sp1, mara, woodenboxcracked, wodenboxpos, j, clr, clrnorm)
};

}  // namespace games::bottles
