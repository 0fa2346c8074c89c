// The jelly wobble: per-vertex springs in world space, weighted so the bottom stays rigid.
#include "games/barrel/jelly.h"

#include <algorithm>

#include "platform/core/log.h"

namespace games::barrel {

std::string toJson(const jelly::JellyVertex& v) {
    using gp::fields::toJson;
    return "{\"ID\": " + toJson(v.ID) + ", \"Position\": " + toJson(v.Position) +
           ", \"velocity\": " + toJson(v.velocity) + ", \"Force\": " + toJson(v.Force) + "}";
}

void jelly::JellyVertex::shake(gp::vec3 target, float m, float s, float d) {
    Force = (target - Position) * s;
    velocity = (velocity + Force / m) * d;
    Position += velocity;
    if (glm::length(velocity + Force + Force / m) < 0.001f) Position = target;
}

void jelly::start() {
    auto* filter = getComponent<gp::MeshFilter>();
    rend = getComponent<gp::MeshRenderer>();
    if (!filter || !filter->mesh || !rend) {
        gp::Log::info("jelly: " + gameObject()->name + " has no mesh to shake");
        return;
    }
    OriginalMesh = filter->mesh;
    MeshClone = std::make_shared<gp::Mesh>(*OriginalMesh);
    MeshClone->name = OriginalMesh->name + " (jelly)";
    filter->mesh = MeshClone;
    jv.clear();
    jv.reserve(MeshClone->vertices.size());
    for (size_t k = 0; k < MeshClone->vertices.size(); ++k)
        jv.push_back(
            {static_cast<int>(k), transform().transformPoint(MeshClone->vertices[k]), {}, {}});
}

void jelly::fixedUpdate() {
    if (!OriginalMesh || !MeshClone || !rend) return;
    const auto& original = OriginalMesh->vertices;
    vertexArray = original;
    // A massless spring has no defined motion: keep the mesh rigid rather than blow it up.
    if (!(Mass > 0)) {
        MeshClone->setVertices(vertexArray);
        return;
    }
    // The bounds do not change inside the loop (the mesh is written at the end), so read them once.
    gp::Bounds b = rend->worldBounds();
    float top = b.max().y, height = b.size().y;
    gp::mat4 toWorld = transform().localToWorldMatrix();
    gp::mat4 toLocal = transform().worldToLocalMatrix();
    for (auto& v : jv) {
        if (v.ID < 0 || static_cast<size_t>(v.ID) >= original.size()) continue;
        gp::vec3 target = gp::vec3(toWorld * gp::vec4(original[v.ID], 1));
        v.shake(target, Mass, stiffness, damping);
        // A flat mesh has no height to weigh by: treat it as all top.
        float w = height > 1e-6f ? Intensity * (1 - (top - target.y) / height) : Intensity;
        gp::vec3 local = gp::vec3(toLocal * gp::vec4(v.Position, 1));
        vertexArray[v.ID] = glm::mix(vertexArray[v.ID], local, std::clamp(w, 0.f, 1.f));
    }
    MeshClone->setVertices(vertexArray);
}

void jelly::onCopied() {
    // A copy made after start would share the drawn clone: give its filter the original back and
    // let the copy's own start make a fresh clone.
    if (OriginalMesh)
        if (auto* filter = getComponent<gp::MeshFilter>()) filter->mesh = OriginalMesh;
    OriginalMesh.reset();
    MeshClone.reset();
    jv.clear();
    vertexArray.clear();
}

}  // namespace games::barrel
