// The level's burst counter: counts burst targets and opens the win panel on the 16th.
#pragma once

#include "platform/scene.h"

namespace games::shooter {

class tomatoManager : public gp::Component {
public:
    gp::Ref<gp::GameObject> winPanl;
    int count = 0;
    /// The manager of the current scene (empty once it is gone).
    static inline gp::Ref<tomatoManager> tomatoinstance;

    /// The burst that opens the win panel.
    static constexpr int winCount = 16;

    void awake() override;
    /// One more target burst: counts it and opens the panel on exactly the 16th.
    void burst();

    GP_COMPONENT(tomatoManager, winPanl, count, tomatoinstance)
};

}  // namespace games::shooter
