// Pipe level menu: the mode comes from the object's name, the counts and unlocks from the store.
#include "games/pipe/pzlscore.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/core/prefs.h"
#include "platform/media/ui.h"

namespace games::pipe {

const char* const pzlscore::boardNames[11] = {"4x4",  "4x5",  "4x6",  "4x7",  "4x8", "5x9",
                                              "5x10", "6x11", "6x12", "7x13", "8x15"};

std::string pzlscore::unlockKey() const {
    if (name() == "pipe") return "am";
    if (name() == "waterpipe") return "am3";
    return "am2";
}

std::string pzlscore::boardKey(int k) const {
    if (k < 0 || k > 10) return "";
    std::string base = boardNames[k];
    if (name() == "pipe") return base;
    if (name() == "waterpipe") return base + "3";
    return base + "2";
}

void pzlscore::start() {
    int u = gp::Prefs::getInt(unlockKey());
    gp::Log::info(std::to_string(u));
    // Buttons 0 up to u are shown (u of 11 or more shows all eleven); none is hidden here.
    int last = u >= 11 ? u - 1 : u;
    last = std::min(last, transform().childCount() - 1);
    for (int k = 0; k <= last && u >= 0; ++k)
        if (gp::Transform* c = transform().child(k)) c->gameObject()->setActive(true);
    for (int k = 0; k <= 10; ++k) {
        gp::Transform* button = transform().child(k);
        gp::Transform* label = button ? button->child(1) : nullptr;
        gp::Text* text = label ? label->gameObject()->getComponent<gp::Text>() : nullptr;
        if (text) text->text = std::to_string(gp::Prefs::getInt(boardKey(k)));
    }
}

void pzlscore::am(int i) {
    const std::string key = unlockKey();
    if (i >= gp::Prefs::getInt(key)) gp::Prefs::setInt(key, i + 1);
}

void pzlscore::loadScene(const std::string& sceneName) {
    engine().loadScene(sceneName);
}

void pzlscore::quitra() {
    engine().requestQuit();
}

}  // namespace games::pipe
