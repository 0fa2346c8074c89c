// The thrown ball. The physics of the scene flies it once released; this only holds, drags,
// resets and scores it.
#include "games/bottles/ball1.h"

#include <cstdio>

#include "ads/ad_manager.h"
#include "games/bottles/ball2.h"
#include "platform/core/camera.h"
#include "platform/core/input.h"
#include "platform/core/maths.h"
#include "platform/core/prefs.h"
#include "platform/core/random.h"
#include "platform/physics/physics3d.h"
#include "platform/services/app_services.h"

namespace games::bottles {

// Holds the ball until release, then lets flags drive the outcome. A press and drag place it, and
// the release unlocks its body and blocks further throws. Trigger contacts only raise flags;
// update polls them, together with those of the ball2 on sp2, and calls celebrate or miss on every
// frame they stay up. Both lead back to the launch point with mousepress set again, celebrate at
// the next level and miss at the same one once a chance is granted.
float tri(float t, float length) {
    return gp::maths::pingPong(t, length);
}

std::string twoDigits(int value) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", value);
    return buf;
}

namespace {

gp::vec3 lerp3(gp::vec3 a, gp::vec3 b, float t) {
    return a + (b - a) * t;
}

void setKinematic(gp::GameObject* o, bool kinematic) {
    if (auto* body = o->getComponent<gp::Rigidbody>()) body->isKinematic = kinematic;
}

}  // namespace

void ball1::OneMoreChance() {
    // Only records the request; miss() acts on it and clears it when the chance is granted.
    omc = true;
}

void ball1::refreshStars() {
    if (stars) stars->text = twoDigits(star);
}

void ball1::play(const std::shared_ptr<gp::AudioClip>& clip) {
    if (auto* source = getComponent<gp::AudioSource>()) source->playOneShot(clip);
}

void ball1::start() {
    if (highscore)
        highscore->text = "High Score:" + std::to_string(gp::Prefs::getInt(kHighestScoreKey));
    refreshStars();
    amimove = false;
    mousepress = true;
    scaler = true;
    initialscale = {1, 1, 1};
    wantscale = {1.5f, 1.5f, 1.5f};
}

void ball1::onPointerDown() {
    mousetach = true;
    if (!mousepress) return;
    scaler = false;
    transform().setLocalScale({1, 1, 1});
    // Off until release, so this collider touches no bottle or trigger while the ball is held.
    if (auto* sphere = getComponent<gp::SphereCollider>()) sphere->setEnabled(false);
    camerafollow = true;
    if (!isdragable) return;
    gp::Camera* cam = gp::Camera::main();
    if (!cam) return;
    // The depth in z is kept for the drag, so the pointer is projected at the distance the ball
    // had when pressed.
    screenpoint = cam->worldToScreenPoint(transform().position());
    gp::vec2 p = gp::input().pointerPosition();
    gp::vec3 world = cam->screenToWorldPoint({p.x, p.y, screenpoint.z});
    transform().setPosition(world);
    offset = world;
}

void ball1::onPointerDrag() {
    if (!mousepress || !isdragable) return;
    gp::Camera* cam = gp::Camera::main();
    if (!cam) return;
    gp::vec2 p = gp::input().pointerPosition();
    gp::vec3 w = cam->screenToWorldPoint({p.x, p.y, screenpoint.z}) + offset;
    // Sideways pointer travel becomes z, measured from the level's launch point, and x stays 0: w
    // of (2, 3) with j = 200 gives (0, 4.5, 204.5).
    transform().setPosition({0, 1.5f * w.y, 2.25f * w.x + static_cast<float>(j)});
}

void ball1::onPointerUp() {
    play(inair);
    mousetach = false;
    mousepress = false;
    if (auto* sphere = getComponent<gp::SphereCollider>()) sphere->setEnabled(true);
    setKinematic(gameObject(), false);
}

void ball1::onTriggerEnter(gp::Collider& other) {
    if (other.compareTag(kBottleTag)) spawner = true;
    if (other.compareTag(kRespawnTag)) amimove = true;
}

void ball1::backToLaunch() {
    // Kinematic first, so physics no longer moves the ball while it is put back. Callers set
    // mousepress themselves.
    setKinematic(gameObject(), true);
    transform().setPosition({0, 0, static_cast<float>(j)});
    transform().setRotation(gp::quat(1, 0, 0, 0));
}

// One call is one frame of the celebration, with i as its clock. Starting from 0, the bottles are
// told to move on the 13th call and the level changes on the 38th.
void ball1::celebrate() {
    if (i >= 12) {
        moveBottle = true;
        if (i >= 37) {
            mousepress = true;
            // Must come before backToLaunch, which reads j as the launch z: after two wins the
            // ball waits at 400.
            j += 200;
            backToLaunch();
            ++levelCounter;
            if (score) score->text = twoDigits(levelCounter);
            star += gp::Random::range(0, 2);
            refreshStars();
            spawner = false;
            camerafollow = false;
            moveBottle = false;
            scaler = true;
            // The call carries on past this block, so i leaves as 2 and a later celebration is two
            // calls shorter.
            i = 1;
        }
    }
    ++i;
    if (blinkstr && blinkstrpos) {
        gp::Transform& anchor = blinkstrpos->transform();
        float x = gp::Random::range(5.2f, -5.2f);
        float y = gp::Random::range(15.2f, -5.2f);
        float z = gp::Random::range(20.2f, 30.2f);
        gp::instantiate(blinkstr.get(), anchor.position() + gp::vec3(x, y, z), anchor.rotation());
    }
    star += gp::Random::range(0, 2);
    refreshStars();
    if (i % 3 == 0) play(coincollect);
    // The wave peaks at 0.5, so the scale runs from 0.75 to 1.5 and does not reach 2.25.
    if (mrstar)
        mrstar->transform().setLocalScale(lerp3(gp::vec3(0.75f), gp::vec3(2.25f),
                                                tri(gp::Time::time() / secondsForOneLength, 0.5f)));
}

// Repeats each frame while a miss flag is up, so its steps must bear repeating. Below kChancePrice
// stars the chance comes with an ad; from 50 up it is paid in stars.
void ball1::miss() {
    if (onemorechancebtn) onemorechancebtn->gameObject()->setActive(true);
    if (star < kChancePrice) {
        if (scorepanel) scorepanel->setActive(true);
        // The strict test means that repeated frames write a new best only once.
        if (levelCounter > gp::Prefs::getInt(kHighestScoreKey))
            gp::Prefs::setInt(kHighestScoreKey, levelCounter);
        if (!omc) return;
        if (!gp::AppServices::current().networkReachable()) return;
        ads::adManager* manager = ads::adManager::adinstance.get();
        // These early returns leave omc and the miss flag set, so the request is tried again next
        // frame and goes through once an ad is loaded.
        if (!manager || !manager->ii || !manager->ii->isLoaded()) return;
        manager->ii->show();
        play(replay);
        mousepress = true;
        if (scorepanel) scorepanel->setActive(false);
        backToLaunch();
        camerafollow = false;
        amimove = false;
        scaler = true;
        omc = false;
        // The chance is granted: the button has done its work, as on the paid path below.
        if (onemorechancebtn) onemorechancebtn->gameObject()->setActive(false);
        // The loaded ad has been used, so another is requested for a later miss.
        manager->RequestInterstitial();
        return;
    }
    // A miss is a possible end of the run whatever the stars: keep a new best now.
    if (levelCounter > gp::Prefs::getInt(kHighestScoreKey))
        gp::Prefs::setInt(kHighestScoreKey, levelCounter);
    if (!omc) return;
    mousepress = true;
    // Cannot go negative: fewer than 50 stars returned above, and exactly 50 leaves 0.
    star -= kChancePrice;
    refreshStars();
    backToLaunch();
    camerafollow = false;
    amimove = false;
    scaler = true;
    omc = false;
    if (onemorechancebtn) onemorechancebtn->gameObject()->setActive(false);
}

void ball1::update() {
    if (scaler)
        transform().setLocalScale(
            lerp3(initialscale, wantscale, tri(gp::Time::time() / secondsForOneLength, 1)));
    ball2* second = sp2 ? sp2->getComponent<ball2>() : nullptr;
    // Celebrating comes first, so stars won in this frame already count towards the price that
    // miss() checks.
    if (spawner || (second && second->ihitbottle)) celebrate();
    if (amimove || (second && second->amimove)) miss();
}

}  // namespace games::bottles
