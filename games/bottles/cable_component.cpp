// The hanging cable: Verlet integration of its points, then distance constraints between them.
#include "games/bottles/cable_component.h"

#include <cmath>

#include "platform/core/prefs.h"

namespace games::bottles {

// Simulates a chain of points that store their previous position instead of a velocity. The start
// method lays the points out in a line and binds the ends, and each fixed step integrates them
// before the constraints pull neighbours back to their rest distance. The frame update copies the
// results into the line renderer. Bound points take their place from their object, and the
// constraints never move them.
void CableParticle::UpdateVerlet(gp::vec3 g) {
    if (IsBound()) {
        gp::Rigidbody* body = _boundRigid.get();
        if (!body) {
            UpdatePosition(_boundTo->transform().position());
            return;
        }
        float step = gp::Time::fixedDeltaTime();
        // Half a step ahead for an interpolated body, whose drawn position trails its physics
        // position.
        if (body->interpolation == gp::RigidbodyInterpolation::Interpolate) step *= 0.5f;
        UpdatePosition(body->position() + body->velocity() * step);
        return;
    }
    // Velocity here is the displacement of the last step and g is already multiplied by dt
    // squared, so the three terms add up without a further time factor.
    UpdatePosition(Position() + Velocity() + g);
}

void CableParticle::UpdatePosition(gp::vec3 newPos) {
    _oldPosition = _position;
    _position = newPos;
}

void CableParticle::Bind(gp::GameObject* to) {
    _boundTo = to;
    _boundRigid = to ? to->getComponent<gp::Rigidbody>() : nullptr;
    // Setting both positions leaves the point with zero velocity, so binding gives it no jerk.
    if (to) _position = _oldPosition = to->transform().position();
}

void CableParticle::UnBind() {
    _boundTo.reset();
    _boundRigid.reset();
}

std::string toJson(const CableParticle& p) {
    return "{\"position\": " + gp::fields::toJson(p._position) +
           ", \"bound\": " + gp::fields::toJson(p.IsBound()) + "}";
}

int CableComponent::segmentCount(int total, float length, float perUnit) {
    if (total > 0) return total;
    // For example, length 0.5 at 2 per unit gives 1 segment, and length 0.6 gives 2.
    return static_cast<int>(std::ceil(length * perUnit));
}

void CableComponent::start() {
    if (gp::Prefs::getInt(kTermsKey) == 1 && termspanl) termspanl->setActive(false);
    segments = segmentCount(totalSegments, cableLength, segmentsPerUnit);
    // A cable needs at least one segment to join its two ends.
    if (segments < 1) segments = 1;
    gp::vec3 from = transform().position();
    gp::vec3 to = endPoint ? endPoint->transform().position() : from;
    // Normalising a zero vector would give NaN; with a zero direction the points start stacked at
    // one place instead.
    gp::vec3 dir = glm::length(to - from) > 1e-6f ? glm::normalize(to - from) : gp::vec3(0);
    float step = cableLength / static_cast<float>(segments);
    points.clear();
    for (int k = 0; k <= segments; ++k)
        points.emplace_back(from + dir * (step * static_cast<float>(k)));
    points.front().Bind(gameObject());
    // Without an end point the last particle stays free and the cable dangles from its first.
    if (endPoint) points.back().Bind(endPoint.get());
    auto* l = gameObject()->addComponent<gp::LineRenderer>();
    l->startWidth = l->endWidth = cableWidth;
    l->setPositionCount(segments + 1);
    l->material = cableMaterial;
    l->setEnabled(true);
    line = l;
    // Fills in the line's positions at once, so it is not left with unset points until the next
    // update.
    update();
}

void CableComponent::update() {
    if (!line) return;
    if (line->positionCount() != static_cast<int>(points.size()))
        line->setPositionCount(static_cast<int>(points.size()));
    for (size_t k = 0; k < points.size(); ++k)
        line->setPosition(static_cast<int>(k), points[k].Position());
}

void CableComponent::fixedUpdate() {
    if (points.size() < 2) return;
    // Each pass advances the motion by a whole fixed step, so a higher verletIterations also makes
    // the cable move faster. To stiffen it, raise solverIterations.
    for (int pass = 0; pass < verletIterations; ++pass) {
        integrate();
        solve();
    }
}

void CableComponent::integrate() {
    float dt = gp::Time::fixedDeltaTime();
    gp::vec3 g = gp::Physics::gravity() * (dt * dt);
    // An end whose object is gone reads as free and hangs from then on.
    for (auto& p : points) p.UpdateVerlet(g);
}

void CableComponent::solve() {
    float rest = cableLength / static_cast<float>(segments);
    for (int pass = 0; pass < solverIterations; ++pass)
        for (size_t k = 0; k + 1 < points.size(); ++k) constrain(points[k], points[k + 1], rest);
}

void CableComponent::constrain(CableParticle& a, CableParticle& b, float rest) {
    gp::vec3 delta = b.Position() - a.Position();
    float d = glm::length(delta);
    // Two points at one place have no direction to push apart along: leave the pair for this
    // pass; the next integration moves them apart.
    if (d < 1e-6f) return;
    // The share of delta to correct, negative when the pair is too close. With rest 0.1 and d 0.2,
    // e is 0.5, so two free points move 0.05 each and end 0.1 apart.
    float e = (d - rest) / d;
    bool freeA = a.IsFree(), freeB = b.IsFree();
    if (freeA && freeB) {
        a.setPosition(a.Position() + 0.5f * e * delta);
        b.setPosition(b.Position() - 0.5f * e * delta);
    } else if (freeA) {
        // The other end is bound and cannot yield, so this one takes the whole correction.
        a.setPosition(a.Position() + e * delta);
    } else if (freeB) {
        b.setPosition(b.Position() - e * delta);
    }
}

}  // namespace games::bottles
