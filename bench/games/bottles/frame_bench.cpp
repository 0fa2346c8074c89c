// One frame of the throw scene while the ball flies, with 30 celebration stars and a broken box's
// pieces live (goal: at most 200 µs), beside the same flight alone and an empty scene.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/games/empty_scene_floor.h"
#include "content/bottles/scenes.h"
#include "games/bottles/ball1.h"
#include "games/bottles/blinkstar.h"
#include "games/bottles/bottle.h"
#include "games/bottles/cable_component.h"
#include "games/bottles/marde.h"
#include "platform/core/camera.h"
#include "platform/core/prefs.h"
#include "platform/core/random.h"
#include "platform/host/headless.h"

namespace {

namespace gb = games::bottles;

constexpr int kStars = 30;

/// Loads the scene, throws the ball high (a long flight), and adds the stars and one broken box.
void setUp(gp::HeadlessHost& host, bool busy) {
    gp::Prefs::setInt(gb::kTermsKey, 1);
    host.load(content::bottles::kScene);
    host.step(2);
    auto& engine = host.engine();
    auto* ball = engine.findObjectOfType<gb::ball1>();
    auto* box = engine.findObjectOfType<gb::bottle>();
    // Out of the ball's way, so the flight lasts.
    box->transform().setPosition({0, 0, 150});
    gp::vec2 at = gp::vec2(gp::Camera::main()->worldToScreenPoint(ball->transform().position()));
    host.drag(at, at + gp::vec2(8, -12), 3);
    host.step(2);
    if (!busy) return;
    gp::GameObject* star = ball->blinkstr.get();
    gp::vec3 from = ball->blinkstrpos->transform().position();
    for (int k = 0; k < kStars; ++k)
        engine.instantiate(star,
                           from + gp::vec3(gp::Random::range(-5.2f, 5.2f),
                                           gp::Random::range(-5.2f, 15.2f), 20 + k * 0.3f),
                           gp::quat(1, 0, 0, 0));
    engine.instantiate(box->woodenboxcracked.get(), {0, 10, 30}, gp::quat(1, 0, 0, 0));
    host.step(1);
}

int live(gp::HeadlessHost& host) {
    int n = 0;
    for (auto* s : host.engine().findObjectsOfType<gb::blinkstar>())
        if (!s->gameObject()->destroying()) ++n;
    return n;
}

void flightFrame(benchmark::State& state, bool busy) {
    gp::HeadlessHost host;
    gp::SceneList list;
    content::bottles::addScenes(list);
    host.setScenes(list);
    // Stars live two seconds: start again well before they go.
    constexpr int window = 90;
    int frame = 0;
    setUp(host, busy);
    int stars = live(host);
    int pieces = static_cast<int>(host.engine().findObjectsOfType<gb::marde>().size());
    for (auto _ : state) {
        host.step(1);
        if (++frame == window) {
            state.PauseTiming();
            setUp(host, busy);
            frame = 0;
            state.ResumeTiming();
        }
    }
    state.SetLabel(std::to_string(stars) + " stars, " + std::to_string(pieces) + " pieces");
}

void BM_FlightFrameWith30StarsAndPieces(benchmark::State& state) {
    flightFrame(state, true);
}
BENCHMARK(BM_FlightFrameWith30StarsAndPieces)->Unit(benchmark::kMicrosecond);

// The same flight with nothing else live, for reference.
void BM_FlightFrameAlone(benchmark::State& state) {
    flightFrame(state, false);
}
BENCHMARK(BM_FlightFrameAlone)->Unit(benchmark::kMicrosecond);

}  // namespace
