// A soft-body wobble: the drawn mesh's vertices follow springs, so the top lags and overshoots.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/media/render_data.h"
#include "platform/scene.h"

namespace games::barrel {

class jelly : public gp::Component {
public:
    /// One mesh vertex's spring: where it is in the world and how it moves.
    struct JellyVertex {
        int ID = 0;
        gp::vec3 Position{0};
        gp::vec3 velocity{0};
        gp::vec3 Force{0};
        /// One spring step toward target; snaps onto it once the motion is negligible.
        void shake(gp::vec3 target, float m, float s, float d);
    };

    float Intensity = 1;
    float Mass = 1;
    float stiffness = 1;
    float damping = 0.75f;
    std::shared_ptr<gp::Mesh> OriginalMesh;
    std::shared_ptr<gp::Mesh> MeshClone;
    gp::Ref<gp::MeshRenderer> rend;
    std::vector<JellyVertex> jv;
    std::vector<gp::vec3> vertexArray;

    void start() override;
    void fixedUpdate() override;
    void onCopied() override;
    GP_COMPONENT(jelly, Intensity, Mass, stiffness, damping, OriginalMesh, MeshClone, rend, jv,
                 vertexArray)
};

std::string toJson(const jelly::JellyVertex& v);

}  // namespace games::barrel
