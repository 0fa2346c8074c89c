// The physics service: steps the 2D and 3D worlds for the engine and answers its pointer hit test.
#include "platform/core/camera.h"
#include "platform/core/input.h"
#include "platform/physics/physics2d.h"
#include "platform/physics/physics3d.h"

namespace gp {

namespace {

class PhysicsSystem final : public PhysicsStepper, public PointerHitTest {
public:
    PhysicsSystem(Engine& e, std::shared_ptr<World2D> w2)
        : engine_(e), world2d_(std::move(w2)), fallback_(e) {}

    void step(float dt) override {
        // Both worlds step, then the step's contacts are delivered (2D first, then 3D). The 3D
        // world exists once something 3D has joined; an empty one would do nothing.
        physics_detail::simulate(*world2d_, dt);
        if (World3D* w3 = physics_detail::world3D(engine_)) physics_detail::simulate(*w3, dt);
        physics_detail::deliverContacts(*world2d_);
        if (World3D* w3 = physics_detail::world3D(engine_)) physics_detail::deliverContacts(*w3);
    }

    GameObject* hitTest(vec2 screen) override {
        Camera* cam = Camera::main();
        if (cam) {
            Ray ray = cam->screenPointToRay(screen);
            if (Collider2D* c = physics_detail::pointerHit(*world2d_, ray.origin, ray.direction))
                return c->gameObject();
            RaycastHit hit;
            if (Physics::raycast(ray.origin, ray.direction, hit, cam->farClip))
                return hit.gameObject();
        }
        // Objects with a plain pointer area and no physics collider.
        return fallback_.hitTest(screen);
    }

    void objectGone(GameObject* o) {
        physics_detail::objectGone(*world2d_, o);
        if (World3D* w3 = physics_detail::world3D(engine_)) physics_detail::objectGone(*w3, o);
    }

private:
    Engine& engine_;
    std::shared_ptr<World2D> world2d_;
    SimpleHitTest fallback_;
};

}  // namespace

void installPhysics(Engine& engine) {
    if (engine.service<PhysicsSystem>()) return;
    std::shared_ptr<World2D> w2 = physics_detail::createWorld2D(engine);
    physics_detail::allowWorld3D(engine);
    auto sys = std::make_shared<PhysicsSystem>(engine, w2);
    engine.setService(sys);
    engine.setPhysics(sys.get());
    engine.setPointerHitTest(sys.get());
    // Chain onto whatever else listens; the weak handle keeps a late call harmless.
    std::weak_ptr<PhysicsSystem> weak = sys;
    auto previous = std::move(engine.onObjectGone);
    engine.onObjectGone = [weak, previous](GameObject* o) {
        if (auto s = weak.lock()) s->objectGone(o);
        if (previous) previous(o);
    };
}

}  // namespace gp
