// Animation clips sampled per frame and written to transforms and colours by the animators.
#include "platform/media/animation.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/core/short_text.h"
#include "platform/media/render_data.h"
#include "platform/media/ui.h"

namespace gp {

namespace {

// Frame times add up in floats; a clip whose length is a whole number of frames must still
// end on the frame that reaches it, not one frame late.
constexpr double kEndSlack = 1e-5;
constexpr size_t kRecordCap = 4096;
// Distinct trigger names an animator's history table holds before it is pruned (ids are 16 bit).
constexpr size_t kHistoryNames = 2 * kRecordCap;
// Distinct object paths or trigger names the engine's record holds before it is pruned: more
// than its entries can use, so a prune always frees room for many more.
constexpr size_t kTableNames = 4 * kRecordCap;

vec4 toVec(vec3 v) {
    return {v.x, v.y, v.z, 0};
}
vec4 toVec(const Color& c) {
    return {c.r, c.g, c.b, c.a};
}

std::vector<Keyframe> keysOf(const std::vector<std::pair<float, vec3>>& in) {
    std::vector<Keyframe> out;
    out.reserve(in.size());
    for (auto& [t, v] : in) out.push_back({t, toVec(v)});
    return out;
}

}  // namespace

vec4 AnimationTrack::sample(float t) const {
    if (keys.empty()) return vec4(0);
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    auto hi = std::upper_bound(keys.begin(), keys.end(), t,
                               [](float x, const Keyframe& k) { return x < k.time; });
    auto lo = hi - 1;
    float span = hi->time - lo->time;
    if (span <= 0) return hi->value;
    float u = (t - lo->time) / span;
    return lo->value + (hi->value - lo->value) * u;
}

float AnimationClip::length() const {
    float len = 0;
    for (auto& tr : tracks)
        if (!tr.keys.empty()) len = std::max(len, tr.keys.back().time);
    return len;
}

AnimationClip& AnimationClip::track(AnimProperty property, std::vector<Keyframe> keys,
                                    std::string path) {
    std::erase_if(keys, [](const Keyframe& k) { return !std::isfinite(k.time); });
    for (auto& k : keys) k.time = std::max(0.f, k.time);
    std::stable_sort(keys.begin(), keys.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    tracks.push_back({property, std::move(path), std::move(keys)});
    return *this;
}

AnimationClip& AnimationClip::scale(const std::vector<std::pair<float, vec3>>& keys,
                                    std::string path) {
    return track(AnimProperty::LocalScale, keysOf(keys), std::move(path));
}
AnimationClip& AnimationClip::position(const std::vector<std::pair<float, vec3>>& keys,
                                       std::string path) {
    return track(AnimProperty::LocalPosition, keysOf(keys), std::move(path));
}
AnimationClip& AnimationClip::rotation(const std::vector<std::pair<float, vec3>>& keys,
                                       std::string path) {
    return track(AnimProperty::LocalEuler, keysOf(keys), std::move(path));
}
AnimationClip& AnimationClip::color(const std::vector<std::pair<float, Color>>& keys,
                                    std::string path) {
    std::vector<Keyframe> out;
    out.reserve(keys.size());
    for (auto& [t, c] : keys) out.push_back({t, toVec(c)});
    return track(AnimProperty::Color, std::move(out), std::move(path));
}

std::string toJson(const std::shared_ptr<AnimationClip>& clip) {
    return clip ? jsonQuote(clip->name) : "null";
}

std::string toJson(const AnimatorTrigger& t) {
    return "{\"name\": " + jsonQuote(t.name) + ", \"clip\": " + toJson(t.clip) + "}";
}

// ---- Animator ----

Animator::Animator(const Animator& other)
    : Component(other), triggers(other.triggers), entryClip(other.entryClip), speed(other.speed) {}

Animator& Animator::addTrigger(const std::string& name, std::shared_ptr<AnimationClip> clip) {
    for (auto& t : triggers)
        if (t.name == name) {
            t.clip = std::move(clip);
            return *this;
        }
    triggers.push_back({name, std::move(clip)});
    return *this;
}

uint16_t Animator::historyIdOf(const std::string& name) {
    for (size_t i = 0; i < historyNames_.size(); ++i)
        if (sameShortText(historyNames_[i], name)) return static_cast<uint16_t>(i);
    if (historyNames_.size() >= kHistoryNames) {
        // Many different names (unknown ones, say): keep only those still in the history.
        std::vector<std::string> kept;
        std::vector<uint16_t> remap(historyNames_.size(), 0);
        std::vector<bool> used(historyNames_.size(), false);
        for (uint16_t id : historyIds_) used[id] = true;
        for (size_t i = 0; i < historyNames_.size(); ++i)
            if (used[i]) {
                remap[i] = static_cast<uint16_t>(kept.size());
                kept.push_back(std::move(historyNames_[i]));
            }
        for (auto& id : historyIds_) id = remap[id];
        historyNames_ = std::move(kept);
        historyTable_ = uniqueStamp();
        recordNameIds_.clear();  // numbered by the old table
    }
    historyNames_.push_back(name);
    return static_cast<uint16_t>(historyNames_.size() - 1);
}

const std::vector<std::string>& Animator::triggerHistory() const {
    if (viewPushed_ == historyPushed_ && viewDropped_ == historyDropped_) return history_;
    if (historyDropped_ > viewDropped_) {
        uint64_t gone = std::min<uint64_t>(historyDropped_ - viewDropped_, history_.size());
        history_.erase(history_.begin(), history_.begin() + static_cast<long>(gone));
    }
    for (uint64_t i = std::max(viewPushed_, historyDropped_); i < historyPushed_; ++i)
        history_.push_back(historyNames_[historyIds_[static_cast<size_t>(i - historyDropped_)]]);
    viewDropped_ = historyDropped_;
    viewPushed_ = historyPushed_;
    return history_;
}

void Animator::dropOldHistory() {
    // Drop the older half at once when full, so a long game does not shift the list every time.
    historyIds_.erase(historyIds_.begin(), historyIds_.begin() + static_cast<long>(kRecordCap / 2));
    historyDropped_ += kRecordCap / 2;
}

inline void Animator::pushTrigger(uint16_t historyId, const std::string& name) {
    historyIds_.push_back(historyId);
    ++historyPushed_;
    if (GameObject* o = gameObject())
        if (auto* sys = o->engine().service<AnimationSystem>()) sys->record(*this, historyId, name);
    for (auto& t : triggers)
        if (sameShortText(t.name, name)) {
            // As play(t.clip), without touching the clip's use count when it is already current.
            if (current_ != t.clip) current_ = t.clip;
            time_ = 0;
            return;
        }
    unknownTrigger(name);
}

void Animator::setTrigger(const std::string& name) {
    if (historyIds_.size() >= kRecordCap) [[unlikely]]
        dropOldHistory();
    pushTrigger(historyIdOf(name), name);
}

void Animator::setTrigger(AnimatorTriggerId& id) {
    if (historyIds_.size() >= kRecordCap) [[unlikely]]
        dropOldHistory();
    // The table only grows between renumberings, so a number taken from it names the same
    // entry for as long as the table keeps its stamp.
    if (id.table_ != historyTable_) {
        id.history_ = historyIdOf(id.name_);
        id.table_ = historyTable_;
    }
    pushTrigger(id.history_, id.name_);
}

void Animator::unknownTrigger(const std::string& name) const {
    Log::error("Animator on " + (gameObject() ? gameObject()->path() : std::string("?")) +
               " has no trigger \"" + name + "\"");
}

bool Animator::play(const std::string& name) {
    for (auto& t : triggers)
        if (t.name == name || (t.clip && t.clip->name == name)) {
            play(t.clip);
            return true;
        }
    return false;
}

void Animator::play(std::shared_ptr<AnimationClip> clip) {
    current_ = std::move(clip);
    time_ = 0;
}

void Animator::stop() {
    current_.reset();
}

void Animator::onEnable() {
    if (auto* sys = engine().service<AnimationSystem>()) sys->animators_.add(this);
    if (!entryClip.empty() && !play(entryClip))
        Log::error("Animator on " + gameObject()->path() + " has no clip \"" + entryClip + "\"");
}

void Animator::onDisable() {
    if (auto* sys = engine().service<AnimationSystem>()) sys->animators_.remove(this);
}

void Animator::advance(float dt) {
    if (!current_ || !gameObject()) return;
    // Hold on to the clip: a colour or transform write cannot drop it, but a callback might.
    auto clip = current_;
    double len = clip->length();
    double step =
        std::isfinite(dt) ? static_cast<double>(dt) * (std::isfinite(speed) ? speed : 0) : 0.0;
    time_ += std::max(0.0, step);
    if (clip->loop && len > 0) {
        double t = std::fmod(time_, len);
        time_ = t;
        apply(static_cast<float>(t));
        return;
    }
    if (time_ >= len - kEndSlack) {
        time_ = len;
        apply(static_cast<float>(len));
        current_.reset();
        return;
    }
    apply(static_cast<float>(time_));
}

void Animator::apply(float t) {
    Transform& root = transform();
    for (auto& tr : current_->tracks) {
        if (tr.keys.empty()) continue;
        Transform* target = tr.path.empty() ? &root : root.find(tr.path);
        if (!target) continue;
        vec4 v = tr.sample(t);
        switch (tr.property) {
            case AnimProperty::LocalScale:
                target->setLocalScale(vec3(v));
                break;
            case AnimProperty::LocalPosition:
                target->setLocalPosition(vec3(v));
                break;
            case AnimProperty::LocalEuler:
                target->setLocalEulerAngles(vec3(v));
                break;
            case AnimProperty::Color: {
                Color c{v.x, v.y, v.z, v.w};
                GameObject* o = target->gameObject();
                if (auto* sr = o->getComponent<SpriteRenderer>())
                    sr->color = c;
                else if (auto* im = o->getComponent<Image>())
                    im->color = c;
                else if (auto* tx = o->getComponent<Text>())
                    tx->color = c;
                break;
            }
        }
    }
}

// ---- Frame service ----

void AnimationSystem::frameUpdate(Engine& engine) {
    float dt = engine.deltaTime();
    if (!seeded_) {
        seeded_ = true;
        for (Animator* a : engine.findObjectsOfType<Animator>())
            if (a->isActiveAndEnabled()) animators_.add(a);
    }
    animators_.forEach(engine.nextSerial(), [dt](Animator* a) {
        if (a->isActiveAndEnabled() && !a->gameObject()->destroying()) a->advance(dt);
    });
}

AnimationSystem::AnimationSystem() {
    static uint64_t systems = 0;
    key_ = ++systems << 32;
}

uint32_t AnimationSystem::triggerId(const std::string& name) {
    if (lastName_ < names_.size() && sameShortText(names_[lastName_], name)) return lastName_;
    for (size_t i = 0; i < names_.size(); ++i)
        if (sameShortText(names_[i], name)) return lastName_ = static_cast<uint32_t>(i);
    names_.push_back(name);
    return lastName_ = static_cast<uint32_t>(names_.size() - 1);
}

uint32_t AnimationSystem::objectId(const std::string& path) {
    auto less = [this](uint32_t id, const std::string& p) { return objects_[id] < p; };
    auto at = std::lower_bound(objectIndex_.begin(), objectIndex_.end(), path, less);
    if (at != objectIndex_.end() && objects_[*at] == path) return *at;
    objects_.push_back(path);
    auto id = static_cast<uint32_t>(objects_.size() - 1);
    objectIndex_.insert(at, id);
    return id;
}

void AnimationSystem::pruneTables() {
    // Many different names or objects: keep only those the kept entries still use. Animators
    // look their path up again, as the generation in key_ moves on.
    auto prune = [](std::vector<std::string>& table, std::vector<Entry>& entries, auto field) {
        std::vector<uint32_t> remap(table.size(), UINT32_MAX);
        std::vector<std::string> kept;
        for (auto& e : entries) {
            uint32_t& id = e.*field;
            if (remap[id] == UINT32_MAX) {
                remap[id] = static_cast<uint32_t>(kept.size());
                kept.push_back(std::move(table[id]));
            }
            id = remap[id];
        }
        table = std::move(kept);
    };
    prune(names_, entries_, &Entry::trigger);
    prune(objects_, entries_, &Entry::object);
    objectIndex_.resize(objects_.size());
    for (uint32_t i = 0; i < objectIndex_.size(); ++i) objectIndex_[i] = i;
    std::sort(objectIndex_.begin(), objectIndex_.end(),
              [this](uint32_t a, uint32_t b) { return objects_[a] < objects_[b]; });
    lastName_ = 0;
    ++key_;
}

void AnimationSystem::record(const Animator& a, const std::string& trigger) {
    record(a, UINT16_MAX, trigger);
}

namespace {
constexpr uint32_t kNoId = UINT32_MAX;
}  // namespace

void AnimationSystem::record(const Animator& a, uint16_t historyId, const std::string& trigger) {
    // Set on every merge and spawn: the rare steps (the first record of an animator, full
    // tables, a name not yet numbered here, a full record) are out of the way.
    if (a.recordKey_ != key_ || a.pathCache_.empty() || names_.size() >= kTableNames ||
        objects_.size() >= kTableNames) [[unlikely]]
        prepare(a);
    uint32_t name;
    if (historyId < a.recordNameIds_.size() && a.recordNameIds_[historyId] != kNoId) [[likely]]
        name = a.recordNameIds_[historyId];
    else
        name = nameOf(a, historyId, trigger);
    if (entries_.size() >= 2 * kRecordCap) [[unlikely]]
        dropOlderHalf();
    entries_.push_back({a.pathId_, name, a.engine().frameCount()});
    ++pushed_;
}

void AnimationSystem::prepare(const Animator& a) {
    // The path walks the hierarchy; an animator keeps its own once it is known.
    if (a.pathCache_.empty()) a.pathCache_ = a.gameObject()->path();
    if (names_.size() >= kTableNames || objects_.size() >= kTableNames) pruneTables();
    if (a.recordKey_ != key_) {
        a.pathId_ = objectId(a.pathCache_);
        a.recordNameIds_.clear();
        a.recordKey_ = key_;
    }
}

uint32_t AnimationSystem::nameOf(const Animator& a, uint16_t historyId,
                                 const std::string& trigger) {
    if (historyId >= a.historyNames_.size()) return triggerId(trigger);
    // The animator's own number for the name leads to this table's without comparing.
    if (a.recordNameIds_.size() < a.historyNames_.size())
        a.recordNameIds_.resize(a.historyNames_.size(), kNoId);
    uint32_t& known = a.recordNameIds_[historyId];
    if (known == kNoId) known = triggerId(trigger);
    return known;
}

void AnimationSystem::dropOlderHalf() {
    // Twice the records shown are held, the older half dropped at once when full.
    entries_.erase(entries_.begin(), entries_.begin() + static_cast<long>(kRecordCap));
    dropped_ += kRecordCap;
}

const std::deque<AnimationSystem::TriggerRecord>& AnimationSystem::triggers() const {
    if (viewPushed_ == pushed_) return records_;
    uint64_t from = std::max(viewPushed_, pushed_ > kRecordCap ? pushed_ - kRecordCap : 0);
    for (uint64_t i = from; i < pushed_; ++i) {
        const Entry& e = entries_[static_cast<size_t>(i - dropped_)];
        if (records_.size() >= kRecordCap) {
            // Full: the oldest record leaves and its strings are reused for the new one.
            TriggerRecord r = std::move(records_.front());
            records_.pop_front();
            r.object.assign(objects_[e.object]);
            r.trigger.assign(names_[e.trigger]);
            r.frame = e.frame;
            records_.push_back(std::move(r));
        } else {
            records_.push_back({objects_[e.object], names_[e.trigger], e.frame});
        }
    }
    viewPushed_ = pushed_;
    return records_;
}

void AnimationSystem::clear() {
    entries_.clear();
    dropped_ = pushed_;
    viewPushed_ = pushed_;
    records_.clear();
}

}  // namespace gp
