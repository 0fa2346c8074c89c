// The head that leads an ant: it walks, turns at random, scores when killed and drains on arrival.
#pragma once

#include <cstdint>

#include "platform/scene.h"

namespace games::ants {

class hed : public gp::Component {
public:
    gp::Ref<gp::GameObject> end;
    gp::Ref<gp::GameObject> start_;
    bool redant = false;
    bool blackant = false;
    bool brownant = false;
    bool honeyant = false;
    uint8_t bt = 0;
    uint8_t maxBt = 0;
    float spd = 0;
    float spdPlus = 0;
    float f = 0;
    bool go = true;

    void start() override;
    void update() override;
    void onTriggerEnter2D(gp::Collider2D& other) override;
    void onCollisionEnter2D(gp::Collision2D& collision) override;

    /// Counts the kill, leaves a splat and sends the ant back with a new size.
    void kill();
    /// Moves the segments and the head to the line, the segments switched off while they move.
    void sendBack(gp::GameObject* line);

    // The start line is a field named "start" in the scene; start() is the entry point.
    void visitFields(gp::FieldVisitor& visitor) override {
        gp::fields::visit(visitor, "end", end);
        gp::fields::visit(visitor, "start", start_);
        gp::fields::visit(visitor, "redant", redant);
        gp::fields::visit(visitor, "blackant", blackant);
        gp::fields::visit(visitor, "brownant", brownant);
        gp::fields::visit(visitor, "honeyant", honeyant);
        gp::fields::visit(visitor, "bt", bt);
        gp::fields::visit(visitor, "maxBt", maxBt);
        gp::fields::visit(visitor, "spd", spd);
        gp::fields::visit(visitor, "spdPlus", spdPlus);
        gp::fields::visit(visitor, "f", f);
        gp::fields::visit(visitor, "go", go);
    }
    const char* typeName() const override { return "hed"; }
    std::unique_ptr<gp::Component> clone() const override { return std::make_unique<hed>(*this); }

private:
    gp::Transform* root() const;
    void resize();
    void arrive();
    /// Moves the segments and the head to `at`, the segments switched off while they move;
    /// `drain` takes the picnic's health for each segment.
    void sendBackTo(gp::vec3 at, bool drain);
};

}  // namespace games::ants
