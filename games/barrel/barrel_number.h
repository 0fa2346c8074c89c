// The barrel level select's numbering, and the drag-to-move control.
#pragma once

#include <string>

#include "platform/core/maths.h"
#include "platform/scene.h"

namespace games::barrel {

/// Numbers the level buttons (its children) and colours the ones whose level is done.
class barrelNumber : public gp::Component {
public:
    std::string scnIniLetter;
    int maxButtons = 0;
    gp::Color c = gp::Color::hex(0x4caf50);
    void start() override;
    GP_COMPONENT(barrelNumber, scnIniLetter, maxButtons, c)
};

/// Moves its object while the pointer is held; the offset from the press point is the speed.
class patti : public gp::Component {
public:
    gp::vec3 iniPos{0};
    bool go = false;
    void update() override;
    GP_COMPONENT(patti, iniPos, go)
};

}  // namespace games::barrel
