// The ant smasher's scene ("ants"): ants walk from the queen's nest to the picnic and are
// smashed with the finger and the power-ups.
#pragma once

#include <memory>
#include <string>

#include "platform/media/render_data.h"
#include "platform/scene.h"

namespace content::ants {

/// The ant smasher's one scene.
inline constexpr const char* kScene = "ants";

/// Where the walk starts and ends (world y), and the camera's half height.
inline constexpr float kStartY = 5.8f;
inline constexpr float kEndY = -5.5f;
inline constexpr float kViewHalfHeight = 12;
/// How many ants the queen releases.
inline constexpr int kAnts = 24;

void addScenes(gp::SceneList& list);
/// The main menu tile's line: the best score ("Best 42"), empty before the first smashed ant.
std::string progress();
/// Builds the scene into the current engine.
void build();

/// The four ant kinds, in the order the queen lets them out.
enum class Kind { Red, Black, Brown, Honey };
/// One ant root (inactive) standing on `startLine`, walking to `endLine`; its feet are children
/// 8 and up.
gp::GameObject* makeAnt(Kind kind, int index, gp::GameObject* startLine, gp::GameObject* endLine);

}  // namespace content::ants
