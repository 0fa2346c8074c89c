// The hanging cable: a chain of Verlet points between this object and an end point, drawn as a
// line. It also hides the terms panel once the terms were accepted.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/maths.h"
#include "platform/media/render_data.h"
#include "platform/physics/physics3d.h"
#include "platform/scene.h"

namespace games::bottles {

inline constexpr const char* kTermsKey = "terms";

/// One point of the cable (plain data, not a component).
class CableParticle {
public:
    gp::vec3 _position{0};
    gp::vec3 _oldPosition{0};
    gp::Ref<gp::GameObject> _boundTo;
    gp::Ref<gp::Rigidbody> _boundRigid;

    CableParticle() = default;
    explicit CableParticle(gp::vec3 position) : _position(position), _oldPosition(position) {}

    gp::vec3 Position() const { return _position; }
    void setPosition(gp::vec3 p) { _position = p; }
    gp::vec3 Velocity() const { return _position - _oldPosition; }

    void UpdateVerlet(gp::vec3 gravityDisplacement);
    void UpdatePosition(gp::vec3 newPos);
    void Bind(gp::GameObject* to);
    void UnBind();
    bool IsFree() const { return !_boundTo; }
    bool IsBound() const { return static_cast<bool>(_boundTo); }
};
std::string toJson(const CableParticle& p);

class CableComponent : public gp::Component {
public:
    gp::Ref<gp::GameObject> endPoint;
    std::shared_ptr<gp::Material> cableMaterial;
    float cableLength = 0.5f;
    int32_t totalSegments = 5;
    float segmentsPerUnit = 2;
    int32_t segments = 0;
    float cableWidth = 0.1f;
    int32_t verletIterations = 1;
    int32_t solverIterations = 1;
    gp::Ref<gp::LineRenderer> line;
    std::vector<CableParticle> points;
    gp::Ref<gp::GameObject> termspanl;

    /// The segment count for a length: `total` when above 0, else length × per unit, rounded up.
    static int segmentCount(int total, float length, float perUnit);

    void start() override;
    void update() override;
    void fixedUpdate() override;

    GP_COMPONENT(CableComponent, endPoint, cableMaterial, cableLength, totalSegments,
                 segmentsPerUnit, segments, cableWidth, verletIterations, solverIterations, line,
                 points, termspanl)

private:
    void integrate();
    void solve();
    void constrain(CableParticle& a, CableParticle& b, float rest);
};

}  // namespace games::bottles
