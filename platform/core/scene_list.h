// The scene list: named scene builders in build order, and the named lists called packs.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace gp {

/// A named scene builder: it creates the scene's objects and components.
struct SceneEntry {
    std::string name;
    std::function<void()> build;
};

/// The ordered scene list; a scene's build index is its position.
class SceneList {
public:
    /// Appends a scene; a name already in the list is refused with an error in the log.
    SceneList& add(std::string name, std::function<void()> build);
    int indexOf(const std::string& name) const;
    const SceneEntry* at(int index) const;
    int size() const { return static_cast<int>(entries_.size()); }
    const std::vector<SceneEntry>& entries() const { return entries_; }

private:
    std::vector<SceneEntry> entries_;
};

/// A named scene list. The engine holds several: each pack is like an app of its own, with its
/// own build index 0.
struct ScenePack {
    std::string name;
    SceneList scenes;
};

}  // namespace gp
