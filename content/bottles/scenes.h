// The ball and bottle shoot: one scene, "bottles".
#pragma once

#include <string>

#include "platform/scene.h"

namespace content::bottles {

/// The scene's name in the list.
inline constexpr const char* kScene = "bottles";

/// How the ball's launch is set up in the scene (the physics flies the shot).
struct Launch {
    /// The ball is pushed away from the second ball while they are closer than this.
    float reach = 27;
    float spring = 3.4f;
    float ballRadius = 1.2f;
    float secondRadius = 0.6f;
};
inline constexpr Launch kLaunch{};

void addScenes(gp::SceneList& list);
/// What the main menu's tile shows: the best run in levels.
std::string progress();
void build();

}  // namespace content::bottles
