// Levels solved, kept as flags in the saved settings.
#include "shell/progress.h"

#include "platform/core/prefs.h"

namespace shell::progress {

// Each level has one integer flag in the prefs, and both reading and writing build its key here,
// so the two cannot drift apart.
std::string solvedKey(const std::string& scene) {
    return "solved." + scene;
}

bool solved(const std::string& scene) {
    return gp::Prefs::getInt(solvedKey(scene)) == 1;
}

void markSolved(const std::string& scene) {
    if (scene.empty()) return;
    // Showing the win panel again for a solved level writes nothing.
    if (!solved(scene)) gp::Prefs::setInt(solvedKey(scene), 1);
}

int solvedCount(const std::vector<std::string>& scenes) {
    int n = 0;
    // A scene listed twice counts twice.
    for (const std::string& s : scenes) n += solved(s) ? 1 : 0;
    return n;
}

void levelSolved::onEnable() {
    markSolved(scene.empty() ? gp::Engine::current().activeSceneName() : scene);
}

}  // namespace shell::progress
