// The ant smasher's scene ("ants"): ants walk from the queen's nest to the picnic and are
// smashed with the finger and the power-ups.
#pragma once

#include <memory>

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
/// Builds the scene into the current engine.
void build();

/// The four ant kinds, in the order the queen lets them out.
enum class Kind { Red, Black, Brown, Honey };
/// One ant root (inactive) standing on `startLine`, walking to `endLine`; its feet are children
/// 8 and up.
gp::GameObject* makeAnt(Kind kind, int index, gp::GameObject* startLine, gp::GameObject* endLine);

// Pictures made in code (shared by every ant of the run).
namespace art {
std::shared_ptr<gp::Sprite> head();
std::shared_ptr<gp::Sprite> segment();
std::shared_ptr<gp::Sprite> antenna();
std::shared_ptr<gp::Sprite> splat();
std::shared_ptr<gp::Sprite> droplet();
std::shared_ptr<gp::Sprite> ground();
std::shared_ptr<gp::Sprite> picnic();
std::shared_ptr<gp::Sprite> nest();
std::shared_ptr<gp::Sprite> queen(int frame);
std::shared_ptr<gp::Sprite> bomb();
std::shared_ptr<gp::Sprite> freeze();
std::shared_ptr<gp::Sprite> knife();
std::shared_ptr<gp::Sprite> blast();
std::shared_ptr<gp::Sprite> spark();
std::shared_ptr<gp::Sprite> killer();
std::shared_ptr<gp::Sprite> gem(int k);
std::shared_ptr<gp::Sprite> pebble(int k);
std::shared_ptr<gp::Sprite> dashes(gp::Color c);
}  // namespace art

}  // namespace content::ants
