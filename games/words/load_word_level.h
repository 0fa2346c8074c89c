// The word level menu: numbers its level buttons and opens a level behind the loading panel.
#pragma once

#include <string>

#include "platform/scene.h"

namespace games::words {

class loadWordLevel : public gp::Component {
public:
    gp::Ref<gp::GameObject> loadingPanl;

    void start() override;
    /// Bound to each level button with that level's scene name.
    void LoadWordScene(const std::string& s);

    GP_COMPONENT(loadWordLevel, loadingPanl)
};

}  // namespace games::words
