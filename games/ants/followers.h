// Body segments that trail a leader: falo turns after it, falo1 also lags behind and draws legs.
#pragma once

#include "platform/media/render_data.h"
#include "platform/scene.h"

namespace games::ants {

/// How far a follower closes on its leader this frame: grows with the distance, at most 0.5.
float followFactor(float dis, float mindistance, float speed);
/// Interpolates direction and length from the world origin separately (t held to 0..1).
gp::vec3 slerpVector(gp::vec3 a, gp::vec3 b, float t);

/// Stands on its leader every frame; only its rotation lags behind.
class falo : public gp::Component {
public:
    gp::Ref<gp::GameObject> plyr;
    float mindistance = 0.2f;
    float speed = 1.01f;
    float dis = 0;

    void update() override;
    GP_COMPONENT(falo, plyr, mindistance, speed, dis)
};

/// Lags behind its leader in position and rotation, and draws four legs to two stepping feet.
class falo1 : public gp::Component {
public:
    gp::Ref<gp::GameObject> rleg_f;
    gp::Ref<gp::GameObject> rleg_b;
    gp::Ref<gp::GameObject> rlegstamp_f;
    gp::Ref<gp::GameObject> rlegstamp_b;
    gp::Ref<gp::GameObject> plyr;
    float mindistance = 0.2f;
    float speed = 1.01f;
    float dis = 0;
    gp::Ref<gp::LineRenderer> rf;
    gp::Ref<gp::LineRenderer> lb;
    gp::Ref<gp::LineRenderer> rb;
    gp::Ref<gp::LineRenderer> lf;
    gp::Ref<gp::GameObject> rflegStart;
    gp::Ref<gp::GameObject> lblegStart;

    void start() override;
    void update() override;
    GP_COMPONENT(falo1, rleg_f, rleg_b, rlegstamp_f, rlegstamp_b, plyr, mindistance, speed, dis, rf,
                 lb, rb, lf, rflegStart, lblegStart)
};

}  // namespace games::ants
