// The headless host used by every test and benchmark.
#include "platform/host/headless.h"

#include "platform/host/standard_services.h"

namespace gp {

HeadlessHost::HeadlessHost() {
    // Log and Random are reached through static calls, so leftovers from an earlier host would
    // carry over. They are reset before the engine is built, so anything drawn during its setup
    // already starts from seed 1.
    Log::clear();
    Random::clearScript();
    Random::seed(1);
    engine_ = std::make_unique<Engine>();
    engine_->setLockstep(true);  // scripted frames: worker results land on fixed frames
    installServices(*engine_);
}

HeadlessHost::~HeadlessHost() {
    // Members are destroyed in reverse order, which would take list_ away before the engine; the
    // explicit reset ends the engine first.
    engine_.reset();
}

void HeadlessHost::setScenes(SceneList list) {
    list_ = std::move(list);
    engine_->setSceneList(list_);
}

void HeadlessHost::setPacks(std::vector<ScenePack> packs) {
    engine_->setPacks(std::move(packs));
    // Read back from the engine so that scenes() shows the active pack's list.
    list_ = engine_->sceneList();
}

int HeadlessHost::addScene(const std::string& name, std::function<void()> build) {
    list_ = engine_->sceneList();  // the active pack's, which a pack switch may have changed
    if (list_.indexOf(name) >= 0) {
        // A test that builds the same name again means the new builder; the index stays.
        SceneList replaced;
        // Adding the entries in their old order keeps each index: building b again in a, b, c
        // leaves b at 1.
        for (const auto& e : list_.entries())
            replaced.add(e.name, e.name == name ? build : e.build);
        list_ = std::move(replaced);
    } else {
        list_.add(name, std::move(build));
    }
    // load() looks names up in the engine's list, not in list_, so the change must be handed over.
    engine_->setSceneList(list_);
    return list_.indexOf(name);
}

bool HeadlessHost::load(const std::string& name) {
    int idx = engine_->sceneList().indexOf(name);
    if (idx < 0) {
        engine_->loadScene(name);  // logs the error
        return false;
    }
    return engine_->loadSceneNow(idx);
}

bool HeadlessHost::load(int index) {
    return engine_->loadSceneNow(index);
}

void HeadlessHost::run(std::function<void()> build, const std::string& name) {
    int idx = addScene(name, std::move(build));
    load(idx);
}

void HeadlessHost::step(int frames) {
    // After a quit, later calls step no frame and so do not run the quit calls again.
    for (int i = 0; i < frames && !engine_->quitRequested(); ++i) {
        engine_->frame(frameTime);
        // Like the app's loop: a quit ends the run after this frame and runs the quit calls.
        if (engine_->quitRequested()) engine_->runQuit();
    }
}

void HeadlessHost::stepSeconds(double seconds) {
    // The small slack keeps rounding in the summed time from costing an extra frame: from 0 with
    // seconds = 1, a time of 0.9999999995 counts as reached.
    double end = engine_->time() + seconds - 1e-9;
    // Bounds the loop if time stops advancing, as with a frameTime of 0.
    int guard = 0;
    while (engine_->time() < end && guard++ < 10000000) {
        // Checked before each frame, since a frame may itself pause the game or ask to quit.
        if (engine_->timeScale() <= 0 || engine_->quitRequested()) break;
        engine_->frame(frameTime);
        if (engine_->quitRequested()) engine_->runQuit();
    }
}

bool HeadlessHost::stepUntil(const std::function<bool()>& cond, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        // Tested before each frame, so a condition that already holds costs none. With maxFrames =
        // 3 there are up to three tests here and one after the last frame.
        if (cond()) return true;
        if (engine_->quitRequested()) break;
        engine_->frame(frameTime);
        if (engine_->quitRequested()) engine_->runQuit();
    }
    return cond();
}

void HeadlessHost::press(vec2 p) {
    pointer_ = p;
    engine_->input().pointerDownAt(p);
}
void HeadlessHost::moveTo(vec2 p) {
    pointer_ = p;
    engine_->input().pointerMoveTo(p);
}
void HeadlessHost::release(vec2 p) {
    pointer_ = p;
    engine_->input().pointerUpAt(p);
}
void HeadlessHost::release() {
    release(pointer_);
}
void HeadlessHost::tap(vec2 p) {
    press(p);
    step();
    release(p);
    step();
}
void HeadlessHost::drag(vec2 from, vec2 to, int steps) {
    press(from);
    step();
    for (int i = 1; i <= steps; ++i) {
        // Counting from 1 makes the last move land on the target: 0 to 100 in 5 steps visits 20,
        // 40, 60, 80 and 100. With steps = 0 there is no move, only the release at the target.
        moveTo(from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
        step();
    }
    release(to);
    step();
}
void HeadlessHost::keyDown(Key k) {
    engine_->input().keyPress(k);
}
void HeadlessHost::keyUp(Key k) {
    engine_->input().keyRelease(k);
}
void HeadlessHost::pressKey(Key k) {
    keyDown(k);
    step();
    keyUp(k);
    step();
}
void HeadlessHost::touch(int finger, TouchPhase phase, vec2 p) {
    InputEvent::Type t = InputEvent::Type::TouchMove;
    switch (phase) {
        case TouchPhase::Began:
            t = InputEvent::Type::TouchBegin;
            break;
        case TouchPhase::Moved:
        case TouchPhase::Stationary:
            t = InputEvent::Type::TouchMove;
            break;
        case TouchPhase::Ended:
            t = InputEvent::Type::TouchEnd;
            break;
        case TouchPhase::Cancelled:
            t = InputEvent::Type::TouchCancel;
            break;
    }
    engine_->input().push({t, finger, p});
    // Finger 0 also moves the remembered pointer, so release() without a position lets go where
    // that finger was last.
    if (finger == 0) pointer_ = p;
}

}  // namespace gp
