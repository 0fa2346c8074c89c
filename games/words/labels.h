// Small label components of the word scenes: button numbers and a fill bar.
#pragma once

#include "platform/scene.h"

namespace games::words {

/// Numbers its children: the text on child 0 of child 0 of child n - 1 shows n.
class numbering : public gp::Component {
public:
    void start() override;
    GP_COMPONENT(numbering)
};

/// Fills its image by the saved "i" out of 20.
class ug : public gp::Component {
public:
    void update() override;
    GP_COMPONENT(ug)
};

}  // namespace games::words
