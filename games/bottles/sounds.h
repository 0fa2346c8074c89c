// Sounds of the throw scene: the knock when the ball hits something, and the empty sound holder.
#pragma once

#include "platform/scene.h"

namespace games::bottles {

/// Plays its own sound when the ball collides with its object.
class mysound : public gp::Component {
public:
    void onCollisionEnter(gp::Collision& collision) override;
    GP_COMPONENT(mysound)
};

/// Holds the scene's sound sources; it has no behaviour of its own.
class soundManager : public gp::Component {
public:
    GP_COMPONENT(soundManager)
};

}  // namespace games::bottles
