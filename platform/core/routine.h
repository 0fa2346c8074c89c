// Timed routines as C++20 coroutines: wait seconds, real seconds, one frame, or until a condition.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/compat_coroutine.h"  // <coroutine> on both toolchains
#include "platform/core/ref.h"

namespace gp {

class Component;
class Engine;
class GameObject;

/// The coroutine type of a timed routine. Start it with Component::startRoutine; it runs at
/// once up to its first wait. `co_await` another Routine to run it to its end inside this one.
class Routine {
public:
    struct promise_type {
        std::coroutine_handle<> continuation;
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                auto next = h.promise().continuation;
                return next ? next : std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };

    Routine() = default;
    explicit Routine(std::coroutine_handle<promise_type> h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = nullptr; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    ~Routine();

    bool done() const { return !handle_ || handle_.done(); }
    std::coroutine_handle<promise_type> handle() const { return handle_; }

    // Awaiting a routine runs it nested.
    bool await_ready() const noexcept { return done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<> parent) noexcept {
        handle_.promise().continuation = parent;
        return handle_;
    }
    void await_resume() const noexcept {}

private:
    std::coroutine_handle<promise_type> handle_;
};

enum class WaitKind { None, Seconds, RealSeconds, Frame, Until };

struct WaitAwaiter {
    WaitKind kind;
    double amount = 0;
    std::function<bool()> condition;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h);
    void await_resume() const noexcept {}
};

/// Waits this many seconds of game time (scaled); resumes no earlier than the next frame.
inline WaitAwaiter wait(double seconds) {
    return {WaitKind::Seconds, seconds, {}};
}
/// Waits this many seconds of real time (ignores the time scale).
inline WaitAwaiter waitRealtime(double seconds) {
    return {WaitKind::RealSeconds, seconds, {}};
}
/// Resumes in the next frame.
inline WaitAwaiter nextFrame() {
    return {WaitKind::Frame, 0, {}};
}
/// Resumes in the first frame (from the next on) in which the condition holds.
/// Make the condition a named local before the co_await when it captures anything that owns
/// memory (a shared_ptr, a string, a Ref): GCC 12 destroys a closure made inside a co_await
/// expression twice.  `auto ready = [req] { return req->done(); }; co_await waitUntil(ready);`
inline WaitAwaiter waitUntil(std::function<bool()> condition) {
    return {WaitKind::Until, 0, std::move(condition)};
}

/// Owns the running routines and resumes them in the frame loop.
class RoutineScheduler {
public:
    explicit RoutineScheduler(Engine& engine) : engine_(engine) {}
    ~RoutineScheduler();

    uint64_t start(Component* owner, Routine routine);
    void stop(uint64_t id);
    void stopOwnedBy(const Component* owner);
    void stopOwnedBy(const GameObject* object);
    void stopAll();
    template <class Pred>
    void stopIf(Pred pred) {
        for (auto& e : entries_)
            if (!e->killed && pred(*e)) e->killed = true;
        reap();
    }
    /// Resumes, in the order their waits began, the routines whose waits ended.
    void resumeReady();
    size_t running() const;
    bool isRunning(uint64_t id) const;

    struct Entry {
        uint64_t id = 0;
        Ref<Component> owner;
        const Component* ownerRaw = nullptr;
        const GameObject* ownerObject = nullptr;
        Routine root;
        std::coroutine_handle<> leaf;
        WaitKind kind = WaitKind::None;
        double until = 0;
        uint64_t beganFrame = 0;
        uint64_t seq = 0;
        std::function<bool()> condition;
        bool running = false;
        bool killed = false;
    };
    static Entry* currentEntry();

private:
    friend struct WaitAwaiter;
    void resume(Entry* e);
    void reap();
    bool ready(const Entry& e) const;
    Engine& engine_;
    std::vector<std::unique_ptr<Entry>> entries_;
    uint64_t nextId_ = 1;
    uint64_t nextSeq_ = 1;
};

}  // namespace gp
