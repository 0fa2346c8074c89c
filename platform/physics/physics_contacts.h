// Contact bookkeeping shared by the 2D and 3D worlds (private to the physics layer): the
// enter/stay/exit diff of the touching pairs between two steps, and the delivery of the calls.
#pragma once

#include <algorithm>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "platform/scene.h"

namespace gp::physics_detail {

enum class ContactPhase { Enter, Stay, Exit };

/// Calls `call` on every component of the collider's object, then of its body's object when that
/// is another one. `live()` turns false as soon as a handler takes either collider out; the
/// calls stop there. Objects and components are freed only at the end of the frame, so the
/// component lists stay valid while this runs.
template <class Live, class Call>
void callComponents(GameObject* colliderObject, GameObject* bodyObject, Live live, Call call) {
    GameObject* targets[2] = {colliderObject, bodyObject != colliderObject ? bodyObject : nullptr};
    for (GameObject* target : targets) {
        if (!target || !live()) break;
        const auto& comps = target->components();
        size_t count = comps.size();
        for (size_t k = 0; k < count && k < comps.size(); ++k) {
            if (!live()) break;
            call(*comps[k]);
        }
    }
}

/// One side of a contact: the objects whose components hear it, and the other collider.
template <class Other>
struct ContactSide {
    GameObject* collider = nullptr;  // the collider's own object
    GameObject* body = nullptr;      // its body's object (nullptr for a static collider)
    Other* other = nullptr;
};

/// A world's handler entry points, by phase (enter, stay, exit).
template <class Other, class Collision>
struct ContactCalls {
    void (Component::*trigger[3])(Other&);
    void (Component::*collision[3])(Collision&);
};

/// The touching pairs of a world and the calls they owe. `Pair` is plain data with the keys
/// `ka` < `kb` (the colliders' creation ids), the world's records `ra` and `rb` of those colliders
/// and a `trigger` flag, plus whatever contact details the world keeps.
///
/// The calls of a step come in a fixed order: by pair key (the older collider's id first), each
/// pair once as enter, stay or exit; within a pair the older collider's side first. A pair that
/// turns from trigger to solid (or back) exits and enters again.
template <class Pair>
class ContactLog {
public:
    using Record = std::remove_pointer_t<decltype(Pair::ra)>;
    struct Event {
        ContactPhase phase;
        Pair pair;
    };

    /// Starts the list of pairs that touch after this step.
    void begin() { now_.clear(); }
    /// Adds a touching pair, its keys in order (duplicates are folded).
    void add(const Pair& p) { now_.push_back(p); }

    /// Compares the step's pairs with the last step's and queues the calls they make.
    void finish() {
        auto less = [](const Pair& x, const Pair& y) {
            return x.ka != y.ka ? x.ka < y.ka : x.kb < y.kb;
        };
        auto same = [](const Pair& x, const Pair& y) { return x.ka == y.ka && x.kb == y.kb; };
        std::sort(now_.begin(), now_.end(), less);
        // Compound bodies or two kinematic bodies can meet more than once; one pair each.
        now_.erase(std::unique(now_.begin(), now_.end(), same), now_.end());
        // Walk both sorted lists: new pairs enter, kept ones stay, missing ones exit.
        size_t i = 0, j = 0;
        while (i < now_.size() || j < pairs_.size()) {
            if (j == pairs_.size() || (i < now_.size() && less(now_[i], pairs_[j]))) {
                events_.push_back({ContactPhase::Enter, now_[i++]});
            } else if (i == now_.size() || less(pairs_[j], now_[i])) {
                events_.push_back({ContactPhase::Exit, pairs_[j++]});
            } else {
                if (pairs_[j].trigger != now_[i].trigger) {
                    events_.push_back({ContactPhase::Exit, pairs_[j]});
                    events_.push_back({ContactPhase::Enter, now_[i]});
                } else {
                    events_.push_back({ContactPhase::Stay, now_[i]});
                }
                ++i;
                ++j;
            }
        }
        std::swap(pairs_, now_);
    }

    /// A collider left: its pairs are dropped without an exit, and its pending calls are cancelled
    /// (their record pointers cleared, so they never dangle).
    void forget(const Record* r) {
        pairs_.erase(std::remove_if(pairs_.begin(), pairs_.end(),
                                    [&](const Pair& p) { return p.ra == r || p.rb == r; }),
                     pairs_.end());
        for (auto& e : events_)
            if (e.pair.ra == r || e.pair.rb == r) e.pair.ra = e.pair.rb = nullptr;
    }

    const std::vector<Pair>& pairs() const { return pairs_; }

    /// Delivers the queued calls. For each side of each call, `prepare(pair, self, other)` fills
    /// in `collision` for a solid pair and returns the side (a ContactSide); `calls` names the
    /// handlers. A handler that takes a collider out stops its pair's calls at once. A delivery
    /// started from inside a handler does nothing.
    template <class Prepare, class Other, class Collision>
    void deliver(Prepare prepare, const ContactCalls<Other, Collision>& calls,
                 Collision& collision) {
        if (dispatching_) return;
        dispatching_ = true;
        // Walked by index: a handler that takes a collider out clears its pointers in this list.
        for (size_t i = 0; i < events_.size(); ++i) {
            for (int side = 0; side < 2; ++side) {
                const Event& e = events_[i];
                if (!e.pair.ra || !e.pair.rb) break;
                Record& self = side == 0 ? *e.pair.ra : *e.pair.rb;
                Record& other = side == 0 ? *e.pair.rb : *e.pair.ra;
                int phase = static_cast<int>(e.phase);
                bool trigger = e.pair.trigger;
                ContactSide<Other> to = prepare(e.pair, self, other);
                callComponents(
                    to.collider, to.body, [&] { return events_[i].pair.ra && events_[i].pair.rb; },
                    [&](Component& c) {
                        if (trigger)
                            (c.*calls.trigger[phase])(*to.other);
                        else
                            (c.*calls.collision[phase])(collision);
                    });
            }
        }
        events_.clear();
        dispatching_ = false;
    }

private:
    std::vector<Pair> pairs_;  // sorted by key
    std::vector<Pair> now_;    // built each step (kept to reuse its memory)
    std::vector<Event> events_;
    bool dispatching_ = false;
};

}  // namespace gp::physics_detail
