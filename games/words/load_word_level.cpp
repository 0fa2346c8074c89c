// The word level menu.
#include "games/words/load_word_level.h"

#include "platform/media/ui.h"

namespace games::words {

// Numbers the menu's buttons 1 to 51 by child order, passing over missing labels, and opens scenes
// by name.
void loadWordLevel::start() {
    for (int n = 1; n <= 51; ++n) {
        gp::Transform* button = transform().child(n - 1);
        gp::Transform* label = button ? button->child(0) : nullptr;
        if (gp::Text* text = label ? label->gameObject()->getComponent<gp::Text>() : nullptr)
            text->text = std::to_string(n);
    }
}

void loadWordLevel::LoadWordScene(const std::string& s) {
    // The panel is shown before the load is requested and may be unset.
    if (loadingPanl) loadingPanl->setActive(true);
    gp::SceneManager::loadScene(s);
}

}  // namespace games::words
