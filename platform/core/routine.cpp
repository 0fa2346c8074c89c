// The routine scheduler: waits, resumption order, and ending routines with their owners.
#include "platform/core/routine.h"

#include <algorithm>
#include <exception>

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace gp {
namespace {
// Runs coroutines in steps: start takes a routine to its first wait, the wait records in the entry
// when it may go on, and resumeReady continues it in a later frame. This pointer joins the two
// sides: resume sets it around each step, and await_suspend reads it to find the entry to fill in.
// Stopping only marks an entry killed; reap destroys the frames once no entry is running.
RoutineScheduler::Entry* g_current = nullptr;
}

void Routine::promise_type::unhandled_exception() {
    Log::error("a timed routine threw an exception");
    std::terminate();
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (handle_) handle_.destroy();
        handle_ = o.handle_;
        o.handle_ = nullptr;
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

RoutineScheduler::Entry* RoutineScheduler::currentEntry() {
    return g_current;
}

void WaitAwaiter::await_suspend(std::coroutine_handle<> h) {
    auto* e = g_current;
    if (!e) {
        Log::error("a routine waited outside the routine scheduler; it will not resume");
        return;
    }
    auto& eng = Engine::current();
    auto& sched = eng.routines();
    // In nested routines h is the innermost frame, so the next resume goes straight there; when
    // that frame ends, its final awaiter passes control to the parent.
    e->leaf = h;
    e->kind = kind;
    e->beganFrame = eng.frameCount();
    e->seq = sched.nextSeq_++;
    e->condition = std::move(condition);
    if (kind == WaitKind::Seconds)
        e->until = eng.time() + amount;
    else if (kind == WaitKind::RealSeconds)
        e->until = eng.realtime() + amount;
}

RoutineScheduler::~RoutineScheduler() {
    stopAll();
}

uint64_t RoutineScheduler::start(Component* owner, Routine routine) {
    // An empty or finished routine gives 0, which no entry has as its id because nextId_ starts at
    // 1.
    if (routine.done()) return 0;
    auto e = std::make_unique<Entry>();
    e->id = nextId_++;
    e->owner = owner;
    e->ownerRaw = owner;
    e->ownerObject = owner ? owner->gameObject() : nullptr;
    e->leaf = routine.handle();
    e->root = std::move(routine);
    Entry* raw = e.get();
    entries_.push_back(std::move(e));
    // Copied before the first step: a routine that ends without waiting is freed by reap below.
    uint64_t id = raw->id;
    resume(raw);
    reap();
    return id;
}

void RoutineScheduler::resume(Entry* e) {
    // A running routine may start another, so calls nest; restoring the outer entry makes its
    // later waits land on it.
    Entry* saved = g_current;
    g_current = e;
    e->running = true;
    e->kind = WaitKind::None;
    auto leaf = e->leaf;
    leaf.resume();
    e->running = false;
    g_current = saved;
    if (e->root.done()) e->killed = true;
}

void RoutineScheduler::reap() {
    bool anyRunning = false;
    for (auto& e : entries_)
        if (e->running) anyRunning = true;
    // A routine may stop others (or itself) while it runs; frames are freed only once none runs.
    if (anyRunning) return;
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                  [](const std::unique_ptr<Entry>& e) { return e->killed; }),
                   entries_.end());
}

void RoutineScheduler::stop(uint64_t id) {
    for (auto& e : entries_)
        if (e->id == id) e->killed = true;
    reap();
}

void RoutineScheduler::stopOwnedBy(const Component* owner) {
    // Matches the plain address, since the weak handle reads empty once the owner's Object base is
    // destroyed.
    for (auto& e : entries_)
        if (e->ownerRaw == owner) e->killed = true;
    reap();
}

void RoutineScheduler::stopOwnedBy(const GameObject* object) {
    for (auto& e : entries_)
        if (e->ownerObject == object) e->killed = true;
    reap();
}

void RoutineScheduler::stopAll() {
    for (auto& e : entries_) e->killed = true;
    reap();
}

bool RoutineScheduler::ready(const Entry& e) const {
    if (e.killed || e.running) return false;
    if (e.beganFrame >= engine_.frameCount()) return false;  // never in the frame the wait began
    switch (e.kind) {
        case WaitKind::Seconds:
            // The slack absorbs rounding: with until at 1.5, a time of 1.49999995 already counts
            // as reached.
            return engine_.time() + 1e-7 >= e.until;
        case WaitKind::RealSeconds:
            return engine_.realtime() + 1e-7 >= e.until;
        case WaitKind::Frame:
            return true;
        case WaitKind::Until:
            return !e.condition || e.condition();
        case WaitKind::None:
            return false;
    }
    return false;
}

void RoutineScheduler::resumeReady() {
    std::vector<Entry*> due;
    for (auto& e : entries_) {
        if (e->killed) continue;
        Component* owner = e->owner.get();
        // An inactive owner ends the routine for good, not just for a pause; one started with a
        // null owner ends here too, after its first step.
        if (!owner || !owner->gameObject()->activeInHierarchy()) {
            e->killed = true;
            continue;
        }
        if (ready(*e)) due.push_back(e.get());
    }
    std::sort(due.begin(), due.end(), [](Entry* a, Entry* b) { return a->seq < b->seq; });
    for (Entry* e : due) {
        // A routine resumed earlier in this pass may have stopped this one or deactivated its
        // owner, so both are checked again.
        if (e->killed) continue;
        Component* owner = e->owner.get();
        if (!owner || !owner->gameObject()->activeInHierarchy()) {
            e->killed = true;
            continue;
        }
        resume(e);
    }
    reap();
}

size_t RoutineScheduler::running() const {
    size_t n = 0;
    // Killed entries can stay listed until reap is able to run, so they are left out.
    for (auto& e : entries_)
        if (!e->killed) ++n;
    return n;
}

bool RoutineScheduler::isRunning(uint64_t id) const {
    for (auto& e : entries_)
        if (e->id == id && !e->killed) return true;
    return false;
}

}  // namespace gp
