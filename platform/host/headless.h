// The headless host: scene list, load, step frames with a fixed frame time, scripted input.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/scene.h"

namespace gp {

class HeadlessHost {
public:
    /// Makes a fresh engine current, clears the log and the scripted draws, seeds random with 1.
    HeadlessHost();
    ~HeadlessHost();

    Engine& engine() { return *engine_; }
    float frameTime = 1.f / 60.f;

    /// Replaces the active pack's scene list.
    void setScenes(SceneList list);
    /// Replaces every pack (the first is the default and the active one).
    void setPacks(std::vector<ScenePack> packs);
    SceneList& scenes() { return list_; }
    /// Adds one scene to the active pack (a name already there gets the new builder) and
    /// returns its build index.
    int addScene(const std::string& name, std::function<void()> build);
    /// Loads at once (like the app's first scene); false when the scene is not in the list.
    bool load(const std::string& name);
    bool load(int buildIndex);
    /// One-scene shortcut: registers the builder under `name` and loads it.
    void run(std::function<void()> build, const std::string& name = "test");

    void step(int frames = 1);
    /// Steps whole frames until at least `seconds` of game time have passed.
    void stepSeconds(double seconds);
    /// Steps until cond() holds or maxFrames pass; returns whether it held.
    bool stepUntil(const std::function<bool()>& cond, int maxFrames = 100000);

    // Scripted input, applied at the next frame's input step.
    void press(vec2 screen);
    void moveTo(vec2 screen);
    void release(vec2 screen);
    void release();
    /// Press, one frame, release, one frame.
    void tap(vec2 screen);
    /// Press at from, move in `steps` frames to to, release there.
    void drag(vec2 from, vec2 to, int steps = 5);
    void keyDown(Key k);
    void keyUp(Key k);
    /// Key down one frame, up the next.
    void pressKey(Key k);
    void touch(int finger, TouchPhase phase, vec2 screen);

    void seed(uint64_t s) { Random::seed(s); }
    void script(std::initializer_list<double> draws) { Random::script(draws); }

    vec2 lastPointer() const { return pointer_; }

private:
    std::unique_ptr<Engine> engine_;
    SceneList list_;
    vec2 pointer_{0};
};

}  // namespace gp
