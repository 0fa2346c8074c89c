// The panel blocker and the back button.
#pragma once

#include "platform/core/ref.h"
#include "platform/scene.h"

namespace games::spotdiff {

/// Enables its 2D box collider (which covers the play area) exactly while the manager's confirm
/// or win panel is open, so taps cannot reach the level then.
class ruSureSport : public gp::Component {
public:
    void update() override;
    GP_COMPONENT(ruSureSport)
};

/// Hides itself before the first frame; a tap on it, once shown again, opens `rusurePanl`.
class backbtn : public gp::Component {
public:
    gp::Ref<gp::GameObject> rusurePanl;

    void start() override;
    void onPointerDown() override;
    /// The tap, for a button on the same object (wired when it starts).
    void clicked();
    GP_COMPONENT(backbtn, rusurePanl)
};

}  // namespace games::spotdiff
