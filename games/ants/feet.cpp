// Feet and leg lines. All thresholds are world distances; moveLegs measures in x and y only.
#include "games/ants/feet.h"

#include "platform/core/random.h"

namespace games::ants {

namespace {

gp::Transform* childAt(gp::Transform& t, int k) {
    return t.child(k);
}

float distance(const gp::Ref<gp::GameObject>& a, const gp::Transform* b) {
    return glm::distance(a->transform().position(), b->position());
}

float distance2d(const gp::Transform* a, const gp::Ref<gp::GameObject>& b) {
    return glm::distance(gp::vec2(a->position()), gp::vec2(b->transform().position()));
}

void jump(const gp::Ref<gp::GameObject>& foot, const gp::Transform* to) {
    foot->transform().setPosition(to->position());
}

// Returns null when the object or its line is missing, so callers test the result before drawing.
// The count of 2 makes points 0 and 1 available to setPosition.
gp::LineRenderer* twoPointLine(const gp::Ref<gp::GameObject>& o) {
    if (!o) return nullptr;
    auto* l = o->getComponent<gp::LineRenderer>();
    if (l) l->setPositionCount(2);
    return l;
}

}  // namespace

void antFootSteps::start() {
    d1 = 0.15f;
    d2 = 0.3f;
}

void antFootSteps::update() {
    gp::Transform* right = childAt(transform(), 0);
    gp::Transform* left = childAt(transform(), 1);
    if (!right || !left || !rf || !lf) return;
    // Feet at exactly equal distances would step together, so a coin toss gives one of them the
    // short threshold of 0.15 and the other 0.3.
    if (distance(lf, left) == distance(rf, right)) {
        if (gp::Random::range(0, 2) == 1) {
            d1 = 0.3f;
            d2 = 0.15f;
        } else {
            d1 = 0.15f;
            d2 = 0.3f;
        }
    }
    // Only the first step is short. If both feet start on their anchors and the right one has
    // 0.15, a straight walk moves it at about 0.15, 0.45 and 0.75, and the left one at 0.3 and
    // 0.6.
    if (distance(rf, right) > d1) {
        jump(rf, right);
        d1 = 0.3f;
    }
    if (distance(lf, left) > d2) {
        jump(lf, left);
        d2 = 0.3f;
    }
}

// Scales the stride by the root's x scale: 0.4 to 0.625 at scale 1, 0.2 to 0.3125 at scale 0.5.
// Each foot draws anew after its own step, so the gait stays irregular.
float antFootSteps1::draw() const {
    float s = transform().root()->localScale().x;
    return gp::Random::range(s / 2.5f, s / 1.6f);
}

void antFootSteps1::start() {
    d1 = draw();
    d2 = draw();
}

void antFootSteps1::update() {
    gp::Transform* right = childAt(transform(), 0);
    gp::Transform* left = childAt(transform(), 1);
    if (right && rf && distance(rf, right) > d1) {
        jump(rf, right);
        d1 = draw();
    }
    if (left && lf && distance(lf, left) > d2) {
        jump(lf, left);
        d2 = draw();
    }
}

void moveLegs::start() {
    rf = twoPointLine(right_f_leg);
    lf = twoPointLine(left_f_leg);
}

void moveLegs::update() {
    // The lines are set before the feet step, so a jump made below shows in its line on the next
    // frame.
    gp::vec3 here = transform().position();
    if (rf && right_f_leg) {
        rf->setPosition(0, here);
        rf->setPosition(1, right_f_leg->transform().position());
    }
    if (lf && left_f_leg) {
        lf->setPosition(0, here);
        lf->setPosition(1, left_f_leg->transform().position());
    }
    gp::Transform* a0 = childAt(transform(), 0);
    gp::Transform* a1 = childAt(transform(), 1);
    // Both distances first: a foot's step must not change the other's decision.
    bool stepRight = a0 && right_f_leg && distance2d(a0, right_f_leg) > 0.2f;
    bool stepLeft = a1 && left_f_leg && distance2d(a1, left_f_leg) > 0.3f;
    auto step = [](gp::Transform* anchor, const gp::Ref<gp::GameObject>& foot) {
        // A foot below its anchor goes to the anchor's child 0, otherwise to child 1. If that
        // child is missing the foot stays put and is tested again next frame.
        bool lower = foot->transform().position().y < anchor->position().y;
        if (gp::Transform* target = anchor->child(lower ? 0 : 1)) jump(foot, target);
    };
    if (stepRight) step(a0, right_f_leg);
    if (stepLeft) step(a1, left_f_leg);
}

void leg::start() {
    bt = 0;
    // The first wait is drawn so that legs starting together do not twitch in step. With maxBt at
    // 5 the test below passes on the sixth frame.
    maxBt = static_cast<uint8_t>(gp::Random::range(5, 11));
}

void leg::update() {
    ++bt;
    if (bt > maxBt) {
        bt = 0;
        maxBt = 5;
        transform().setLocalScale({2, gp::Random::range(0.5f, 2.f), 2});
    }
}

void antLineRenderer::start() {
    l = getComponent<gp::LineRenderer>();
    if (l) l->setPositionCount(2);
}

void antLineRenderer::update() {
    if (!l || !mycenter) return;
    l->setPosition(0, transform().position());
    l->setPosition(1, mycenter->transform().position());
}

}  // namespace games::ants
