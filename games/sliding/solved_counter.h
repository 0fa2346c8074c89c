// Shows the number of solved boards kept under "123", refreshed whenever it can have changed.
#pragma once

#include <string>

#include "platform/core/input.h"
#include "platform/core/prefs.h"
#include "platform/media/ui.h"
#include "platform/scene.h"

namespace games::sliding {

class solvedCounter : public gp::Component {
public:
    /// Written before the number.
    std::string prefix = "Solved: ";

    void onEnable() override { refresh(); }
    /// The count rises on a release (a solve or a button), in the late phase of that frame; the
    /// counter is made after the board, so it runs after the board's check.
    void lateUpdate() override {
        if (gp::input().pointerUp()) refresh();
    }
    void refresh() {
        if (auto* t = getComponent<gp::Text>())
            t->text = prefix + std::to_string(gp::Prefs::getInt("123"));
    }

    GP_COMPONENT(solvedCounter, prefix)
};

}  // namespace games::sliding
