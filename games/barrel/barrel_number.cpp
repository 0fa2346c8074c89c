// Level select numbering and the drag control.
#include "games/barrel/barrel_number.h"

#include <algorithm>
#include <cstdio>

#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/core/prefs.h"
#include "platform/media/ui.h"

namespace games::barrel {

// Numbers the level buttons once at start, and moves an object by pointer while it is held. The
// numbering walks the children in order and stops at the first missing one; its bound is
// inclusive, so maxButtons 11 covers up to 12 buttons. A saved 1 under scnIniLetter plus the
// number recolours that button and its label.
void barrelNumber::start() {
    for (int n = 0; n <= maxButtons; ++n) {
        gp::Transform* button = transform().child(n);
        if (!button) {
            gp::Log::info("barrelNumber: no button " + std::to_string(n));
            break;
        }
        gp::Transform* label = button->child(0);
        gp::Text* text = label ? label->gameObject()->getComponent<gp::Text>() : nullptr;
        if (text) text->text = std::to_string(n + 1);
        if (gp::Prefs::getInt(scnIniLetter + std::to_string(n + 1)) == 1) {
            if (auto* image = button->gameObject()->getComponent<gp::Image>()) image->color = c;
            if (text) text->color = c;
        }
    }
}

void patti::update() {
    auto& in = gp::input();
    if (in.pointerDown()) {
        gp::vec2 p = in.pointerPosition();
        iniPos = {p.x, p.y, 0};
        char line[96];
        std::snprintf(line, sizeof line, "(%.1f, %.1f, %.1f)", iniPos.x, iniPos.y, iniPos.z);
        gp::Log::info(line);
        go = true;
    }
    gp::Transform& t = transform();
    if (go) {
        gp::vec2 p = in.pointerPosition();
        // The offset is taken from the press point, not the last frame, so holding 200 units to
        // the right adds 0.2 to x every frame.
        t.translate({(p.x - iniPos.x) / 1000.f, (p.y - iniPos.y) / 1000.f, 0}, gp::Space::World);
    }
    gp::vec3 pos = t.position();
    pos.x = std::clamp(pos.x, -7.f, 7.f);
    pos.y = std::clamp(pos.y, 0.15f, 22.f);
    t.setPosition(pos);
    // Cleared after the move, so the release frame still moves the object.
    if (in.pointerUp()) go = false;
}

}  // namespace games::barrel
