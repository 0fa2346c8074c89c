// The walker pack: its menu ("lmenu", index 0), the walker levels ("walker1" ... at 1 to 10) and
// the collect levels ("collect1" ... at 11 to 25).
#pragma once

#include <string>

#include "platform/scene.h"

namespace content::walker {

inline constexpr const char* kPack = "walker";
inline constexpr const char* kMenu = "lmenu";

/// Adds the pack's scenes in build order.
void addScenes(gp::SceneList& list);
/// What the main menu's tile shows: the levels done in both rows.
std::string progress();

/// The default pack's "lmenu": it hands over to the walker pack's menu at once.
void addGateway(gp::SceneList& list);

}  // namespace content::walker
