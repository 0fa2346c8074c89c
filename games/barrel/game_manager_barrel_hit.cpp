// Barrel hit level play: taps spend the budget and push boxes; frame counters decide win and loss.
#include "games/barrel/game_manager_barrel_hit.h"

#include <string>

#include "platform/core/camera.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/core/prefs.h"
#include "platform/media/sound.h"
#include "platform/physics/physics3d.h"

namespace games::barrel {

namespace {
bool shown(const gp::Ref<gp::GameObject>& panel) {
    return panel && panel->activeInHierarchy();
}
}  // namespace

void GameManagerBarrelHit::showHits(int n) {
    if (maxHitText) maxHitText->text = "Max Hit: " + std::to_string(n);
}

void GameManagerBarrelHit::start() {
    gp::Prefs::setInt("showad", 1);
    gp::Prefs::setInt("showbigad", 1);
    // A box placed outside any stack is a stack of one, not an empty stack that is won at once.
    gp::Transform* parent = transform().parent();
    maxBox = parent ? parent->childCount() : 1;
    showHits(maxclk);
    maxBoxCount = 0;
    i = 0;
    txtHelpr = maxclk;
    gogo2 = setLvlBtn = gogo = gogo1 = false;
    bt = bt1 = 0;
}

void GameManagerBarrelHit::onPointerDown() {
    if (auto* source = getComponent<gp::AudioSource>()) source->play();
    ++i;
    if (i > maxclk) return;
    --txtHelpr;
    showHits(txtHelpr);

    gp::Camera* cam = gp::Camera::main();
    if (!cam) {
        gp::Log::info("no main camera to aim the hit");
        return;
    }
    // With time stopped the push would be 0/0; a paused game does not push.
    float scale = gp::Time::timeScale();
    if (!(scale > 0)) return;
    gp::Ray ray = cam->screenPointToRay(gp::input().pointerPosition());
    gp::RaycastHit hit;
    if (!gp::Physics::raycast(ray.origin, ray.direction, hit)) return;
    // Only a collider whose own object carries the body is pushed, not one on a child of a body.
    gp::GameObject* struck = hit.gameObject();
    auto* body = struck ? struck->getComponent<gp::Rigidbody>() : nullptr;
    if (body) {
        gp::vec3 dir = glm::normalize(ray.direction);
        body->addForceAtPosition(dir * pushStrength * gp::Time::deltaTime() / scale, hit.point,
                                 gp::ForceMode::VelocityChange);
    }
}

bool GameManagerBarrelHit::countsAsDown() {
    auto* body = getComponent<gp::Rigidbody>();
    if (body && !body->useGravity) {
        gp::Log::info("am here 1");
        return true;
    }
    if (body && body->isKinematic) {
        gp::Log::info("am here 2");
        return true;
    }
    gp::vec3 p = transform().position();
    if (p.y < -0.5f || p.x < minX || p.x > maxX || p.z > z) {
        gp::Log::info("am here 3");
        return true;
    }
    return false;
}

void GameManagerBarrelHit::update() {
    // 1. Down test, once per box.
    if (!gogo && countsAsDown()) {
        gogo = true;
        ++maxBoxCount;
    }

    // 2. Win: 100 frames after the whole stack is down.
    if (!gogo2 && maxBoxCount == maxBox) {
        ++bt1;
        if (bt1 == 100) {
            gp::Log::info("am here 4");
            bt1 = 0;
            gogo2 = true;
            if (!shown(losePanl)) {
                gp::Log::info("am here 5");
                if (!setLvlBtn) {
                    int index = gp::SceneManager::activeSceneIndex();
                    if (gp::Prefs::getInt("btn") < index) gp::Prefs::setInt("btn", index);
                    setLvlBtn = true;
                    gp::Log::info("am here 6");
                }
                if (winPanl) winPanl->setActive(true);
            }
        }
    }

    // 3. Lose timer: 126 frames once the budget is spent.
    if (i < maxclk) return;
    if (!gogo1) {
        ++bt;
        if (bt == 126) {
            bt = 0;
            gogo1 = true;
            gp::Log::info("am here 7");
        }
    }
    if (!gogo1) return;

    // 4. Lose: a box still standing in the inner table area.
    gp::vec3 p = transform().position();
    if (maxBoxCount == maxBox || shown(winPanl) || p.y <= 0) return;
    if (minusX < p.x && p.x < plusX && minusZ < p.z && p.z < plusZ) {
        if (losePanl) losePanl->setActive(true);
        gp::Log::info("am here 8");
    }
}

}  // namespace games::barrel
