// The tween library: easing curves, transform tweens, punches and the per-frame advance.
#include "platform/core/tween.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"

namespace gp {

// Runs animations as records that a manager steps once per advance. A factory in Tween captures
// the target and a shared start value; addTween() stores the record and returns a handle holding
// only its id. On the first step past the delay, advance() calls begin to read the start value,
// then turns elapsed time into 0..1, bends it with applyEase() (punches get it raw) and passes it
// to apply. Ending a tween only marks it killed; advance() erases marked records after its loop,
// so the list does not shift under it.
float applyEase(Ease ease, float t) {
    t = maths::clamp01(t);
    const float pi = maths::pi;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return t * (2 - t);
        case Ease::InOutQuad:
            // Both halves meet at 0.5: the second gives -1 + 3 * 0.5 = 0.5 there.
            return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t;
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic: {
            float u = t - 1;
            return u * u * u + 1;
        }
        case Ease::InOutCubic:
            return t < 0.5f ? 4 * t * t * t : (t - 1) * (2 * t - 2) * (2 * t - 2) + 1;
        case Ease::InSine:
            return 1 - std::cos(t * pi / 2);
        case Ease::OutSine:
            return std::sin(t * pi / 2);
        case Ease::InOutSine:
            return -(std::cos(pi * t) - 1) / 2;
        case Ease::InBack: {
            const float s = 1.70158f;
            // Dips below 0 before rising, about -0.088 at t = 0.5, so apply must accept values
            // outside 0..1.
            return t * t * ((s + 1) * t - s);
        }
        case Ease::OutBack: {
            const float s = 1.70158f;
            float u = t - 1;
            return u * u * ((s + 1) * u + s) + 1;
        }
        case Ease::OutElastic: {
            // The formula does not land exactly on 1: at t = 1 it gives about 1.0005.
            if (t == 0 || t == 1) return t;
            return std::pow(2.f, -10 * t) * std::sin((t * 10 - 0.75f) * (2 * pi / 3)) + 1;
        }
        case Ease::OutBounce: {
            // Four parabolas that meet at 1. The second runs from t = 0.364 to 0.727 and is
            // lowest, 0.75, at 1.5 / d = 0.545.
            const float n = 7.5625f, d = 2.75f;
            if (t < 1 / d) return n * t * t;
            if (t < 2 / d) {
                t -= 1.5f / d;
                return n * t * t + 0.75f;
            }
            if (t < 2.5f / d) {
                t -= 2.25f / d;
                return n * t * t + 0.9375f;
            }
            t -= 2.625f / d;
            return n * t * t + 0.984375f;
        }
    }
    return t;
}

namespace {
TweenManager& mgr() {
    return Engine::current().tweens();
}

TweenHandle addTween(Object* target, float duration, std::function<void()> begin,
                     std::function<void(float)> apply, bool punch = false) {
    // Nothing is read or applied yet, so options chained on the returned handle are in place
    // before the first step.
    auto d = std::make_unique<TweenManager::Data>();
    d->target = target;
    d->duration = std::max(0.f, duration);
    d->begin = std::move(begin);
    d->apply = std::move(apply);
    d->punch = punch;
    // Keeps the record consistent; advance() and kill() test the punch flag and skip easing, so a
    // later setEase() does not alter a punch.
    if (punch) d->ease = Ease::Linear;
    return TweenHandle(mgr().add(std::move(d)));
}

// Damped oscillation: starts and ends at 0, overshoots back by `elasticity`.
float punchCurve(float t, int vibrato, float elasticity) {
    if (t >= 1.f) return 0.f;
    // Each unit of vibrato is one half swing. With vibrato 10, t = 0.05 gives 1 * 0.95 and t =
    // 0.15 gives -0.85 times the elasticity; elasticity 0 removes the swings back.
    float osc = std::sin(t * static_cast<float>(std::max(1, vibrato)) * maths::pi);
    if (osc < 0) osc *= maths::clamp01(elasticity);
    return osc * (1.f - t);
}
}  // namespace

TweenHandle& TweenHandle::setEase(Ease e) {
    // The setters look the tween up by id each time, so on an ended tween they change nothing and
    // still return the handle for chaining.
    if (auto* d = mgr().find(id_)) d->ease = e;
    return *this;
}
TweenHandle& TweenHandle::setDelay(float s) {
    // advance() checks the delay on every step, so setting one on a tween already under way pauses
    // it for that long.
    if (auto* d = mgr().find(id_)) d->delay = std::max(0.f, s);
    return *this;
}
TweenHandle& TweenHandle::onComplete(std::function<void()> fn) {
    if (auto* d = mgr().find(id_)) d->complete = std::move(fn);
    return *this;
}
TweenHandle& TweenHandle::setLoops(int loops, bool yoyo) {
    if (auto* d = mgr().find(id_)) {
        // A negative count repeats forever; 0 and 1 both play once, since the count is compared
        // after a pass has ended.
        d->loops = loops;
        d->yoyo = yoyo;
    }
    return *this;
}
TweenHandle& TweenHandle::setUnscaled(bool unscaled) {
    if (auto* d = mgr().find(id_)) d->unscaled = unscaled;
    return *this;
}
void TweenHandle::kill(bool complete) {
    // A handle can outlive the engine, and mgr() needs a current one.
    if (!Engine::hasCurrent()) return;
    auto* d = mgr().find(id_);
    if (!d) return;
    if (complete && d->target) {
        // A tween killed before its first step has not read its start value, which a punch needs
        // in order to end on it.
        if (!d->started && d->begin) d->begin();
        d->started = true;
        if (d->apply) d->apply(d->punch ? 1.f : applyEase(d->ease, 1.f));
        auto fn = d->complete;
        // Marked before the callback runs, so inside it the handle is already inactive and another
        // kill does nothing.
        d->killed = true;
        if (fn) fn();
    } else {
        d->killed = true;
    }
}
bool TweenHandle::active() const {
    if (!Engine::hasCurrent()) return false;
    auto* d = mgr().find(id_);
    return d && !d->killed && d->target;
}

namespace Tween {

TweenHandle move(Transform& t, vec3 to, float duration) {
    Ref<GameObject> go = t.gameObject();
    // begin and apply are separate functions, so the start value lives in shared storage: one
    // writes it when the tween starts, the other reads it on each step.
    auto from = std::make_shared<vec3>();
    return addTween(
        t.gameObject(), duration, [go, from] { *from = go->transform().position(); },
        [go, from, to](float k) { go->transform().setPosition(glm::mix(*from, to, k)); });
}

TweenHandle moveLocal(Transform& t, vec3 to, float duration) {
    Ref<GameObject> go = t.gameObject();
    auto from = std::make_shared<vec3>();
    return addTween(
        t.gameObject(), duration, [go, from] { *from = go->transform().localPosition(); },
        [go, from, to](float k) { go->transform().setLocalPosition(glm::mix(*from, to, k)); });
}

TweenHandle rotate(Transform& t, vec3 toEuler, float duration) {
    Ref<GameObject> go = t.gameObject();
    auto from = std::make_shared<quat>();
    // The goal is fixed at the call, while the starting rotation is read only when the tween
    // starts.
    quat target = maths::euler(toEuler);
    return addTween(
        t.gameObject(), duration, [go, from] { *from = go->transform().rotation(); },
        [go, from, target](float k) {
            // The end is set to the target itself, not to a slerp result with its rounding.
            // Easings that pass 1 hold at the target meanwhile.
            go->transform().setRotation(k >= 1.f ? target : glm::slerp(*from, target, k));
        });
}

TweenHandle rotateLocal(Transform& t, vec3 toEuler, float duration) {
    Ref<GameObject> go = t.gameObject();
    auto from = std::make_shared<quat>();
    quat target = maths::euler(toEuler);
    return addTween(
        t.gameObject(), duration, [go, from] { *from = go->transform().localRotation(); },
        [go, from, target](float k) {
            go->transform().setLocalRotation(k >= 1.f ? target : glm::slerp(*from, target, k));
        });
}

TweenHandle scale(Transform& t, vec3 to, float duration) {
    Ref<GameObject> go = t.gameObject();
    auto from = std::make_shared<vec3>();
    return addTween(
        t.gameObject(), duration, [go, from] { *from = go->transform().localScale(); },
        [go, from, to](float k) { go->transform().setLocalScale(glm::mix(*from, to, k)); });
}

TweenHandle scale(Transform& t, float to, float duration) {
    return scale(t, vec3(to), duration);
}

TweenHandle punchScale(Transform& t, vec3 punch, float duration, int vibrato, float elasticity) {
    Ref<GameObject> go = t.gameObject();
    auto from = std::make_shared<vec3>();
    return addTween(
        t.gameObject(), duration, [go, from] { *from = go->transform().localScale(); },
        [go, from, punch, vibrato, elasticity](float k) {
            go->transform().setLocalScale(*from + punch * punchCurve(k, vibrato, elasticity));
        },
        true);
}

TweenHandle punchRotate(Transform& t, vec3 punch, float duration, int vibrato, float elasticity) {
    Ref<GameObject> go = t.gameObject();
    auto from = std::make_shared<quat>();
    return addTween(
        t.gameObject(), duration, [go, from] { *from = go->transform().localRotation(); },
        [go, from, punch, vibrato, elasticity](float k) {
            float c = punchCurve(k, vibrato, elasticity);
            // The punch is a turn in the object's own axes, applied after the start rotation; at
            // the end the start value is written back unchanged.
            go->transform().setLocalRotation(k >= 1.f ? *from : *from * maths::euler(punch * c));
        },
        true);
}

TweenHandle punchPosition(Transform& t, vec3 punch, float duration, int vibrato, float elasticity) {
    Ref<GameObject> go = t.gameObject();
    auto from = std::make_shared<vec3>();
    return addTween(
        t.gameObject(), duration, [go, from] { *from = go->transform().localPosition(); },
        [go, from, punch, vibrato, elasticity](float k) {
            go->transform().setLocalPosition(*from + punch * punchCurve(k, vibrato, elasticity));
        },
        true);
}

TweenHandle value(Object* target, std::function<float()> get, std::function<void(float)> set,
                  float to, float duration) {
    auto from = std::make_shared<float>(0.f);
    return addTween(
        target, duration, [get = std::move(get), from] { *from = get ? get() : 0.f; },
        [set = std::move(set), from, to](float k) {
            if (set) set(*from + (to - *from) * k);
        });
}

TweenHandle delayedCall(Object* target, float delay, std::function<void()> fn) {
    // With no duration and no apply, the tween completes on the first advance that uses up the
    // delay; a delay of 0 still waits for an advance.
    auto h = addTween(target, 0.f, nullptr, nullptr);
    h.setDelay(delay).onComplete(std::move(fn));
    return h;
}

int kill(Object* target, bool complete) {
    return mgr().killTarget(target, complete);
}
int killTransform(Transform& t, bool complete) {
    // Transform tweens are bound to the game object, so this also kills value() and delayedCall()
    // tweens given that same object.
    return kill(t.gameObject(), complete);
}

}  // namespace Tween

uint64_t TweenManager::add(std::unique_ptr<Data> d) {
    // Ids count up from 1 and are not reused, so a default handle with id 0 matches no tween.
    d->id = nextId_++;
    uint64_t id = d->id;
    tweens_.push_back(std::move(d));
    return id;
}

TweenManager::Data* TweenManager::find(uint64_t id) {
    for (auto& d : tweens_)
        if (d->id == id && !d->killed) return d.get();
    return nullptr;
}

void TweenManager::finish(Data& d) {
    d.killed = true;
    if (d.complete) {
        auto fn = d.complete;
        fn();
    }
}

void TweenManager::advance(float dt, float realDt) {
    // Tweens added by callbacks during this pass start next frame.
    size_t n = tweens_.size();
    for (size_t i = 0; i < n; ++i) {
        // Callbacks may add tweens and make the vector reallocate; the record is on the heap, so
        // this reference stays valid.
        Data& d = *tweens_[i];
        if (d.killed) continue;
        if (!d.target) {
            d.killed = true;
            continue;
        }
        // The delay runs on the same clock as the tween itself.
        float step = d.unscaled ? realDt : dt;
        if (d.delay > 0) {
            d.delay -= step;
            if (d.delay > 1e-6f) continue;
            // Time left over after the delay goes to the tween: a delay of 0.1 with a step of 0.25
            // starts it 0.15 in.
            step = -d.delay;
            d.delay = 0;
        }
        if (!d.started) {
            d.started = true;
            if (d.begin) d.begin();
        }
        d.elapsed += step;
        // Testing the duration first avoids a division by zero below; the tolerance stops float
        // rounding from costing an extra frame.
        bool loopEnd = d.duration <= 0 || d.elapsed >= d.duration - 1e-6f;
        float raw = loopEnd ? 1.f : d.elapsed / d.duration;
        // Odd passes run from 1 back to 0, so two yoyo loops end on the start value.
        bool backwards = d.yoyo && (d.loopsDone % 2 == 1);
        float k = backwards ? 1.f - raw : raw;
        if (d.apply) d.apply(d.punch ? k : applyEase(d.ease, k));
        if (!loopEnd) continue;
        ++d.loopsDone;
        if (d.loops < 0 || d.loopsDone < d.loops) {
            // Time past the end of a pass is dropped, not carried into the next one.
            d.elapsed = 0;
            if (!d.yoyo && d.begin) {
                // Restart from the start value on a plain loop.
                if (d.apply) d.apply(d.punch ? 0.f : applyEase(d.ease, 0.f));
            }
            continue;
        }
        // apply may have destroyed the target, in which case the completion callback is not run.
        if (!d.target) {
            d.killed = true;
            continue;
        }
        finish(d);
    }
    tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(),
                                 [](const std::unique_ptr<Data>& d) { return d->killed; }),
                  tweens_.end());
}

int TweenManager::killTarget(const Object* target, bool complete) {
    int n = 0;
    for (auto& d : tweens_) {
        if (d->killed || d->target.get() != target) continue;
        ++n;
        // Goes through the handle so that completing works the same as for a single tween: begin
        // if needed, end value, then callback.
        TweenHandle(d->id).kill(complete);
    }
    return n;
}

void TweenManager::killAll() {
    // Only marks them, without callbacks, so the records stay in place until the next advance()
    // sweeps them.
    for (auto& d : tweens_) d->killed = true;
}

// Counts delayed tweens too, and those whose target is gone but which advance() has not yet
// reached.
size_t TweenManager::running() const {
    size_t n = 0;
    for (auto& d : tweens_)
        if (!d->killed) ++n;
    return n;
}

}  // namespace gp
