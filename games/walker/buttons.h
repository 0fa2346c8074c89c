// Walker and collect buttons: open a level by name, replay this level, go on to the next one.
#pragma once

#include <string>

#include "platform/scene.h"

namespace games::walker {

/// A level button: opens scene `level`.
class clk : public gp::Component {
public:
    std::string level;
    void start() override;
    void clkMe();
    GP_COMPONENT(clk, level)
};

/// A level button: opens scene `lvl`.
class firstSn : public gp::Component {
public:
    std::string lvl;
    void start() override;
    void tuzya();
    GP_COMPONENT(firstSn, lvl)
};

/// Plays the current level again.
class relod : public gp::Component {
public:
    void start() override;
    void relodBe();
    GP_COMPONENT(relod)
};

/// On to the scene after this one in the build order.
class relodNxt : public gp::Component {
public:
    void start() override;
    void nxtSn();
    GP_COMPONENT(relodNxt)
};

}  // namespace games::walker
