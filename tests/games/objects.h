// Placing a named object for the game tests' small scenes.
#pragma once

#include <string>

#include "platform/scene.h"

namespace games_test {

/// A new object at `pos` with `tag`, under `parent` (none: a root).
inline gp::GameObject* object(const std::string& name, gp::vec3 pos,
                              const std::string& tag = "Untagged",
                              gp::Transform* parent = nullptr) {
    gp::GameObject* o = gp::createObject(name, parent);
    o->transform().setPosition(pos);
    o->tag = tag;
    return o;
}

}  // namespace games_test
