// The enabled components of one kind, in creation order, kept up to date as they are enabled
// and disabled, for the services that visit them every frame.
#pragma once

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace gp {

/// A service that visits some kind of component every frame (animators, layout groups) keeps
/// them here: the component adds itself when enabled and leaves when disabled. Rescanning every
/// component of the scene after each object made or destroyed costs more than the visits.
///
/// A visit sees what a look over every component made at its start would see, each component
/// judged when its turn comes: one made before the visit began and enabled during it is visited
/// if its turn is still ahead; one disabled before its turn is skipped; one made during the
/// visit waits for the next.
template <class T>
class EnabledRegistry {
public:
    void add(T* c) {
        if (!c) return;
        const uint64_t serial = c->serial();
        if (walking_ && serial >= walkBornBefore_) {
            for (auto& p : pending_)
                if (p.first == serial) return;
            pending_.emplace_back(serial, Ref<T>(c));
            return;
        }
        auto at = std::lower_bound(list_.begin(), list_.end(), serial, before);
        if (at != list_.end() && at->first == serial) {
            at->second = c;  // kept once; a slot emptied during a visit is taken again
            return;
        }
        const auto index = static_cast<size_t>(at - list_.begin());
        list_.emplace(at, serial, Ref<T>(c));
        // Behind the visit's place: the visit has passed its turn, as a look in order would.
        if (walking_ && index <= cursor_) ++cursor_;
    }

    void remove(T* c) {
        if (!c) return;
        const uint64_t serial = c->serial();
        pending_.erase(std::remove_if(pending_.begin(), pending_.end(),
                                      [&](const Entry& p) { return p.first == serial; }),
                       pending_.end());
        auto at = std::lower_bound(list_.begin(), list_.end(), serial, before);
        if (at == list_.end() || at->first != serial) return;
        if (walking_)
            at->second.reset();  // the visit skips it; the slot goes after the visit
        else
            list_.erase(at);
    }

    /// Calls fn for each entry in creation order. bornBefore is the engine's next creation
    /// number at the start (Engine::nextSerial()): what is made from here on waits for the next
    /// visit. A visit started from inside a visit is refused.
    template <class Fn>
    void forEach(uint64_t bornBefore, Fn&& fn) {
        if (walking_) {
            Log::error("a registry of enabled components was visited from inside its own visit");
            return;
        }
        walking_ = true;
        walkBornBefore_ = bornBefore;
        for (cursor_ = 0; cursor_ < list_.size(); ++cursor_)
            if (T* c = list_[cursor_].second.get()) fn(c);
        walking_ = false;
        list_.erase(
            std::remove_if(list_.begin(), list_.end(), [](const Entry& p) { return !p.second; }),
            list_.end());
        std::vector<Entry> later;
        later.swap(pending_);
        for (auto& p : later)
            if (T* c = p.second.get()) add(c);
    }

    size_t size() const { return list_.size() + pending_.size(); }

private:
    using Entry = std::pair<uint64_t, Ref<T>>;
    static bool before(const Entry& e, uint64_t serial) { return e.first < serial; }
    std::vector<Entry> list_;
    std::vector<Entry> pending_;  // made during a visit
    bool walking_ = false;
    size_t cursor_ = 0;  // the entry being visited
    uint64_t walkBornBefore_ = 0;
};

}  // namespace gp
