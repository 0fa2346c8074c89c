// The spot-the-difference pack: its menu "tmenu" at index 0, the thirty levels "spot1" ...
// "spot30" at 1 to 30, and the reset screen "tmreset" reached from the menu through a confirm
// dialog.
#pragma once

#include <string>
#include <vector>

#include "platform/core/maths.h"
#include "platform/scene.h"

namespace content::spotdiff {

inline constexpr const char* kPack = "spotdiff";
inline constexpr const char* kMenu = "tmenu";
inline constexpr const char* kReset = "tmreset";
inline constexpr int kLevels = 30;

/// Adds the pack's scenes in build order.
void addScenes(gp::SceneList& list);
/// Level n's scene name ("spot3"), and all of them in order.
std::string levelScene(int n);
std::vector<std::string> levelScenes();
/// The main menu tile's line: pictures solved ("3 levels solved"), empty before the first.
std::string progress();

/// Builds level n (1 to 30) into the current scene.
void buildLevel(int n);

// Where a level puts things, in world units (the camera shows 10 units top to bottom).
inline constexpr float kPictureWidth = 5.4f;  // a copy of the picture, 1080 pixels across
inline constexpr float kTopCopyY = 2.3f;      // centre of the copy on top
inline constexpr float kBottomCopyY = -1.5f;  // centre of the copy below it
inline constexpr gp::vec2 kHintButton{2.3f, -3.75f};

/// A point of picture n's pixels (origin top left, y down) on the top or the bottom copy.
gp::vec2 pictureToWorld(gp::vec2 picturePixel, bool top, int pictureWidth = 1080,
                        int pictureHeight = 720);

}  // namespace content::spotdiff
