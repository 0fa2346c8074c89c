// The walker and collect series menus: level buttons shown as far as the series is unlocked.
#pragma once

#include "platform/scene.h"

namespace games::walker {

/// The walker series select. Progress is the build index of the highest unlocked walker level
/// ("lvlcomplete"); button bk shows once it reaches k. The first button is always shown.
class levels : public gp::Component {
public:
    gp::Ref<gp::GameObject> b2, b3, b4, b5, b6, b7, b8, b9, b10;

    static constexpr const char* key = "lvlcomplete";
    static constexpr int firstValue = 1;

    void start() override;
    GP_COMPONENT(levels, b2, b3, b4, b5, b6, b7, b8, b9, b10)
};

/// The collect series select: collect level k sits at build index k + 10 ("lvlcomplete2").
class levels2 : public gp::Component {
public:
    gp::Ref<gp::GameObject> b2, b3, b4, b5, b6, b7, b8, b9, b10, b11, b12, b13, b14, b15;

    static constexpr const char* key = "lvlcomplete2";
    static constexpr int firstValue = 11;

    void start() override;
    GP_COMPONENT(levels2, b2, b3, b4, b5, b6, b7, b8, b9, b10, b11, b12, b13, b14, b15)
};

}  // namespace games::walker
