// The pack's navigation: restart the level, replay or a random next level from the win panel,
// a random level, the pack menu, a fixed build index.
#pragma once

#include <cstdint>

#include "platform/scene.h"

namespace games::spotdiff {

/// Restart: stores this level's build index under "scn", then loads it again by name.
class reload : public gp::Component {
public:
    void start() override;
    void Loadsin();
    GP_COMPONENT(reload)
};

/// The win panel's buttons.
class winr : public gp::Component {
public:
    /// Loads the build index stored under "scn" (0 before any restart).
    void reloadra();
    /// Loads a random build index from 1 to 15.
    void nextra();
    GP_COMPONENT(winr)
};

/// A random level: build index 1 to 30.
class skip : public gp::Component {
public:
    void start() override;
    void loadRandmScn();
    GP_COMPONENT(skip)
};

/// The pack menu, "tmenu" (on a tap on its collider, or its own button).
class skipra : public gp::Component {
public:
    void start() override;
    void onPointerDown() override;
    void toMenu();
    GP_COMPONENT(skipra)
};

/// Loads build index `scn`.
class kontisin : public gp::Component {
public:
    int32_t scn = 0;
    void start() override;
    void whichScn();
    GP_COMPONENT(kontisin, scn)
};

}  // namespace games::spotdiff
