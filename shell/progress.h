// Levels solved in the games that keep no progress of their own (words, spot the difference,
// the shooter): a flag per level in the saved settings, under keys of the pack's own that no
// other key looks like ("solved." and the level's scene name, as "solved.words3").
//
//     // the level's win panel marks it when it shows
//     panel->addComponent<shell::progress::levelSolved>()->scene = "words3";
//     // the level menu and the main menu tile read the marks back
//     if (shell::progress::solved("words3")) ...
//     int n = shell::progress::solvedCount({"words1", "words2", "words3"});
#pragma once

#include <string>
#include <vector>

#include "platform/scene.h"

namespace shell::progress {

/// The saved flag's key of a level scene.
std::string solvedKey(const std::string& scene);
bool solved(const std::string& scene);
void markSolved(const std::string& scene);
/// How many of the scenes are solved.
int solvedCount(const std::vector<std::string>& scenes);

/// On a level's win panel: marks the level solved each time the panel shows (an empty `scene`
/// marks the scene that is running).
class levelSolved : public gp::Component {
public:
    std::string scene;
    void onEnable() override;
    GP_COMPONENT(levelSolved, scene)
};

}  // namespace shell::progress
