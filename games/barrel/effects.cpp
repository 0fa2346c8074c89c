// Barrel hit decorations, all counted in frames (8-bit counters that wrap).
#include "games/barrel/effects.h"

#include "platform/core/random.h"
#include "platform/media/ui.h"

namespace games::barrel {

// Animates decorations by counting update calls, so their pace follows the frame rate; only the
// star's pulse uses game time. The caption and the stars draw a random frame limit, act when the
// counter passes it, then reset and draw again. The cup flips direction at a fixed count, and the
// spinner keeps no state.
std::string tryAgainBarrelHit::nextCaption(const std::string& s) {
    if (s == "Try Again") return "Try Again.";
    if (s == "Try Again.") return "Try Again..";
    if (s == "Try Again..") return "Try Again...";
    if (s == "Try Again...") return "Try Again....";
    if (s == "Try Again....") return "Try Again";
    return "Try Again.";
}

void tryAgainBarrelHit::start() {
    bt = 0;
    maxtBt = static_cast<uint8_t>(gp::Random::range(5, 10));
    ss = "Try Again";
}

void tryAgainBarrelHit::update() {
    ++bt;
    // The test is strict: a limit of 20 changes the caption on the 21st frame.
    if (bt > maxtBt) {
        ss = nextCaption(ss);
        if (auto* text = getComponent<gp::Text>()) text->text = ss;
        bt = 0;
        maxtBt = static_cast<uint8_t>(gp::Random::range(15, 50));
    }
}

void winCupBarrelHit::start() {
    gogo = false;
}

void winCupBarrelHit::update() {
    transform().rotate({0, 0, gogo ? 0.55f : -0.55f});
    ++bt;
    // Tested after the turn, so each swing is 26 x 0.55 = 14.3 degrees, the first one negative.
    if (bt == 26) {
        bt = 0;
        gogo = !gogo;
    }
}

void rotBarrelHit::update() {
    transform().rotate({0, 1, 0});
}

void starsBarrelHit::place() {
    float x = gp::Random::range(-100.f, 100.f);
    float y = gp::Random::range(-250.f, 125.f);
    transform().setPosition({x, y, 350.f});
}

void starsBarrelHit::drawTimes() {
    maxbt = static_cast<uint8_t>(gp::Random::range(10, 50));
    // This divides the time in update, so the range must stay above zero.
    secondsForOneLength = gp::Random::range(0.1f, 6.f);
}

void starsBarrelHit::start() {
    place();
    wantscale = {2, 2, 2};
    bt = 0;
    drawTimes();
}

void starsBarrelHit::update() {
    // Triangle wave: 0 -> 1 -> 0 over every two lengths of game time.
    float p = gp::maths::pingPong(gp::Time::time() / secondsForOneLength, 1.f);
    transform().setLocalScale(wantscale * p);
    ++bt;
    if (bt > maxbt) {
        float s = secondsForOneLength;
        // Uses the old length as degrees per axis, before drawTimes replaces it.
        transform().rotate({s, s, s});
        float r = gp::Random::range(1.f, 2.1f);
        wantscale = {r, r, r};
        bt = 0;
        drawTimes();
        place();
    }
}

}  // namespace games::barrel
