// Keyframed animation clips and the animator component that plays them by trigger name.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/scene_registry.h"
#include "platform/core/short_text.h"
#include "platform/scene.h"

namespace gp {

/// What a track drives on its target object.
enum class AnimProperty {
    LocalScale,     // vec3 in xyz
    LocalPosition,  // vec3 in xyz
    LocalEuler,     // local Euler angles in degrees, xyz (blended per axis, no wrap)
    Color           // rgba of the object's SpriteRenderer, else Image, else Text
};

struct Keyframe {
    float time = 0;  // seconds from the clip's start
    vec4 value{0};   // xyz for vectors, rgba for colours
};

/// One property of one object, linear between keys, held at the first and last key outside them.
struct AnimationTrack {
    AnimProperty property = AnimProperty::LocalScale;
    /// Child path below the animator's object ("Child" or "A/B"); empty means the object itself.
    std::string path;
    std::vector<Keyframe> keys;  // sorted by time when added through the clip's builders

    vec4 sample(float t) const;
};

/// A short clip: a few tracks of keys. Its length is the time of its last key.
class AnimationClip {
public:
    std::string name;
    std::vector<AnimationTrack> tracks;
    bool loop = false;

    explicit AnimationClip(std::string clipName = "") : name(std::move(clipName)) {}
    static std::shared_ptr<AnimationClip> make(std::string clipName) {
        return std::make_shared<AnimationClip>(std::move(clipName));
    }

    float length() const;

    // Builders; `path` selects a child as in AnimationTrack::path. Keys are (time, value).
    AnimationClip& scale(const std::vector<std::pair<float, vec3>>& keys, std::string path = "");
    AnimationClip& position(const std::vector<std::pair<float, vec3>>& keys, std::string path = "");
    AnimationClip& rotation(const std::vector<std::pair<float, vec3>>& keys, std::string path = "");
    AnimationClip& color(const std::vector<std::pair<float, Color>>& keys, std::string path = "");
    AnimationClip& track(AnimProperty property, std::vector<Keyframe> keys, std::string path = "");
};

std::string toJson(const std::shared_ptr<AnimationClip>& clip);

/// A trigger name and the clip it plays.
struct AnimatorTrigger {
    std::string name;
    std::shared_ptr<AnimationClip> clip;
};
std::string toJson(const AnimatorTrigger& t);

class Animator;

/// A trigger name that the animator it is used on resolves once: setting it plays and records
/// exactly as setting the name does, without looking the name up in the animator's history on
/// every call. One id may be used on several animators; it is resolved again on each change.
class AnimatorTriggerId {
public:
    explicit AnimatorTriggerId(std::string name) : name_(std::move(name)) {}
    const std::string& name() const { return name_; }

private:
    friend class Animator;
    std::string name_;
    uint64_t table_ = 0;  // the history table the number below belongs to (0: none yet)
    uint16_t history_ = 0;
};

/// Plays clips on its object. setTrigger(name) starts the trigger's clip from its beginning
/// (replacing any clip playing). The engine advances it once per frame after the late-frame
/// calls, by the frame's game time times `speed`, and writes the sampled values; a clip that is
/// not looping writes exactly its last key on the frame its length is reached and stops there.
class Animator : public Component {
public:
    std::vector<AnimatorTrigger> triggers;
    /// Trigger (or clip) name played each time the animator is enabled; empty plays nothing.
    std::string entryClip;
    float speed = 1;

    /// Adds or replaces a trigger.
    Animator& addTrigger(const std::string& name, std::shared_ptr<AnimationClip> clip);
    /// Plays the trigger's clip. An unknown name is logged as an error and changes nothing.
    void setTrigger(const std::string& name);
    /// As setTrigger(id.name()), for a trigger set again and again.
    void setTrigger(AnimatorTriggerId& id);
    /// Plays a clip by trigger name or clip name; false when none matches.
    bool play(const std::string& name);
    void play(std::shared_ptr<AnimationClip> clip);
    /// Stops where it is (values stay as last written).
    void stop();

    bool isPlaying() const { return current_ != nullptr; }
    /// Name of the clip playing, or "".
    std::string currentClip() const { return current_ ? current_->name : ""; }
    float clipTime() const { return static_cast<float>(time_); }
    /// Every trigger set on this animator, oldest first (unknown names too). The list is
    /// brought up to date by each call.
    const std::vector<std::string>& triggerHistory() const;

    /// Moves the clip on by dt seconds and writes its values (the frame service calls this).
    void advance(float dt);

    /// Subclasses that override these call them: they enter and leave the frame service's list.
    void onEnable() override;
    void onDisable() override;

    Animator() = default;
    Animator(const Animator& other);  // a copy starts idle with the same triggers

    GP_COMPONENT(Animator, triggers, entryClip, speed)

private:
    void apply(float t);
    std::shared_ptr<AnimationClip> current_;
    double time_ = 0;
    // Triggers are set often and their history read rarely: it is kept as small numbers into
    // the table of names seen, and the list of names is made from them when asked for.
    uint16_t historyIdOf(const std::string& name);
    /// The rest of setTrigger once the name's number in the history table is known.
    void pushTrigger(uint16_t historyId, const std::string& name);
    void dropOldHistory();
    void unknownTrigger(const std::string& name) const;
    std::vector<uint16_t> historyIds_;
    std::vector<std::string> historyNames_;
    // Names the table of names seen as numbered now; moves on whenever the numbers change, and
    // never repeats across animators, so a trigger id resolved on another table reads as stale.
    uint64_t historyTable_ = uniqueStamp();
    uint64_t historyPushed_ = 0, historyDropped_ = 0;  // entries ever added / ever dropped
    mutable std::vector<std::string> history_;         // entries [viewDropped_, viewPushed_)
    mutable uint64_t viewPushed_ = 0, viewDropped_ = 0;
    friend class AnimationSystem;
    mutable std::string pathCache_;
    // The path's number in the recording system's table, and the system's number of each name
    // of historyNames_ (kNoId until first recorded), valid while recordKey_ matches the system.
    mutable uint32_t pathId_ = 0;
    mutable uint64_t recordKey_ = 0;
    mutable std::vector<uint32_t> recordNameIds_;
};

/// Advances every active, enabled animator once per frame; keeps the engine-wide trigger record.
class AnimationSystem : public FrameService {
public:
    void frameUpdate(Engine& engine) override;

    struct TriggerRecord {
        std::string object;  // path of the animator's object
        std::string trigger;
        uint64_t frame;
    };
    /// The latest triggers set in the engine, oldest first (bounded). The list is brought up
    /// to date by each call.
    const std::deque<TriggerRecord>& triggers() const;
    void clear();
    void record(const Animator& a, const std::string& trigger);

    AnimationSystem();

private:
    // Triggers are recorded on every merge and spawn of a busy game and read rarely: each is
    // kept as small numbers into tables of the object paths and trigger names seen, and the
    // records are made from them when asked for.
    struct Entry {
        uint32_t object, trigger;
        uint64_t frame;
    };
    friend class Animator;
    void record(const Animator& a, uint16_t historyId, const std::string& trigger);
    uint32_t triggerId(const std::string& name);
    void prepare(const Animator& a);
    uint32_t nameOf(const Animator& a, uint16_t historyId, const std::string& trigger);
    void dropOlderHalf();
    uint32_t objectId(const std::string& path);
    void pruneTables();
    std::vector<Entry> entries_;  // entries [dropped_, pushed_)
    uint64_t pushed_ = 0, dropped_ = 0;
    std::vector<std::string> objects_, names_;
    std::vector<uint32_t> objectIndex_;  // objects_ ids sorted by path, for the look-up
    uint32_t lastName_ = 0;
    uint64_t key_ = 0;  // this system and its tables' generation, as animators remember it
    mutable std::deque<TriggerRecord> records_;
    mutable uint64_t viewPushed_ = 0;
    EnabledRegistry<Animator> animators_;
    bool seeded_ = false;  // animators enabled before the system came were looked for
};

}  // namespace gp
