// The kit's 3D part: plain coloured materials and mesh objects placed under a parent.
//
//     using namespace content;
//     auto paint = kit::material(gp::Color::hex(0xf29c1f));
//     kit::meshObject({.name = "Barrel", .parent = &gun->transform(), .mesh = rod,
//                      .material = paint, .position = {0, 0.9f, 0.95f}, .euler = {90, 0, 0}});
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/core/maths.h"
#include "platform/media/render_data.h"
#include "platform/scene.h"

namespace content::kit {

/// A material of one colour; with `glow`, an emission colour too (the slot is set even when the
/// glow is black, and then shows in the scene dump).
std::shared_ptr<gp::Material> material(gp::Color color, std::optional<gp::Color> glow = {});

struct MeshObjectDef {
    std::string name = "Mesh";
    gp::Transform* parent = nullptr;  // none: a root object
    std::shared_ptr<gp::Mesh> mesh{};
    std::shared_ptr<gp::Material> material{};
    gp::vec3 position{0, 0, 0};  // local to the parent
    gp::vec3 euler{0, 0, 0};     // local rotation in degrees
    gp::vec3 scale{1, 1, 1};     // local
};
/// An object that draws `mesh` with `material` at its local pose.
gp::GameObject* meshObject(const MeshObjectDef& def);

}  // namespace content::kit
