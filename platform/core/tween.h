// Tweening: move, rotate, scale, punch and value tweens with easing and completion callbacks.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/maths.h"
#include "platform/core/ref.h"

namespace gp {

class Transform;
class Engine;

enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InSine,
    OutSine,
    InOutSine,
    InBack,
    OutBack,
    OutElastic,
    OutBounce
};
float applyEase(Ease ease, float t);

/// A handle to a running tween; it goes stale safely when the tween ends.
class TweenHandle {
public:
    TweenHandle() = default;
    explicit TweenHandle(uint64_t id) : id_(id) {}
    TweenHandle& setEase(Ease e);
    TweenHandle& setDelay(float seconds);
    TweenHandle& onComplete(std::function<void()> fn);
    /// Loops: -1 forever; yoyo plays every other loop backwards.
    TweenHandle& setLoops(int loops, bool yoyo = false);
    /// Advance with real time (ignores the time scale).
    TweenHandle& setUnscaled(bool unscaled = true);
    /// Ends it now; with complete it jumps to the end value and runs its callback.
    void kill(bool complete = false);
    bool active() const;
    uint64_t id() const { return id_; }

private:
    uint64_t id_ = 0;
};

namespace Tween {
TweenHandle move(Transform& t, vec3 to, float duration);
TweenHandle moveLocal(Transform& t, vec3 to, float duration);
/// Rotates to absolute Euler angles (degrees), the shortest way.
TweenHandle rotate(Transform& t, vec3 toEuler, float duration);
TweenHandle rotateLocal(Transform& t, vec3 toEuler, float duration);
TweenHandle scale(Transform& t, vec3 to, float duration);
TweenHandle scale(Transform& t, float to, float duration);
/// Oscillates around the start value and ends exactly on it.
TweenHandle punchScale(Transform& t, vec3 punch, float duration, int vibrato = 10,
                       float elasticity = 1);
TweenHandle punchRotate(Transform& t, vec3 punch, float duration, int vibrato = 10,
                        float elasticity = 1);
TweenHandle punchPosition(Transform& t, vec3 punch, float duration, int vibrato = 10,
                          float elasticity = 1);
/// A float from its current value (read once, when the tween starts) to `to`; `target` bounds
/// its life: the tween ends when the target is destroyed.
TweenHandle value(Object* target, std::function<float()> get, std::function<void(float)> set,
                  float to, float duration);
/// Calls fn after delay seconds unless target is destroyed first.
TweenHandle delayedCall(Object* target, float delay, std::function<void()> fn);
/// Kills every tween on the object (a game object or a component); returns how many.
int kill(Object* target, bool complete = false);
int killTransform(Transform& t, bool complete = false);
}  // namespace Tween

/// Owns the running tweens; the frame loop advances them after routines.
class TweenManager {
public:
    struct Data {
        uint64_t id = 0;
        Ref<Object> target;
        float duration = 0, elapsed = 0, delay = 0;
        Ease ease = Ease::OutQuad;
        int loops = 1, loopsDone = 0;
        bool yoyo = false, unscaled = false, started = false, killed = false;
        bool punch = false;
        std::function<void()> begin;       // reads start values
        std::function<void(float)> apply;  // eased 0..1 (punches get raw 0..1)
        std::function<void()> complete;
    };
    uint64_t add(std::unique_ptr<Data> d);
    Data* find(uint64_t id);
    void advance(float dt, float realDt);
    int killTarget(const Object* target, bool complete);
    /// Ends, without callbacks, every tween whose live target matches.
    template <class Pred>
    void killIf(Pred pred) {
        for (auto& d : tweens_)
            if (!d->killed && d->target && pred(d->target.get())) d->killed = true;
    }
    void killAll();
    size_t running() const;

private:
    void finish(Data& d);
    std::vector<std::unique_ptr<Data>> tweens_;
    uint64_t nextId_ = 1;
};

}  // namespace gp
