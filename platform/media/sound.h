// Sound: clips made in code, the sound source component, and the seam to the audio device.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/scene.h"

namespace gp {

/// A mono clip of float samples in -1..1. Games make their sounds in code with the builders.
class AudioClip {
public:
    std::string name;
    int sampleRate = 22050;
    std::vector<float> samples;

    /// Length in seconds.
    float length() const {
        return sampleRate > 0 ? static_cast<float>(samples.size()) / sampleRate : 0.f;
    }

    /// A sine tone with short fades at both ends (no clicks).
    static std::shared_ptr<AudioClip> tone(float freqHz, float seconds, float volume = 0.5f,
                                           std::string name = "");
    /// White noise that decays to silence: hits, cracks, pops. Same seed, same samples.
    static std::shared_ptr<AudioClip> noiseBurst(float seconds, float volume = 0.5f,
                                                 uint32_t seed = 1, std::string name = "");
    /// A sine sweep from one pitch to another with a decaying level: coins, swishes, blips.
    static std::shared_ptr<AudioClip> chirp(float fromHz, float toHz, float seconds,
                                            float volume = 0.5f, std::string name = "");
    /// Wraps samples made elsewhere; values are clamped to -1..1.
    static std::shared_ptr<AudioClip> fromSamples(std::vector<float> samples, int sampleRate,
                                                  std::string name = "");
};

/// Inspector value of a clip field: its name (null when unset).
std::string toJson(const std::shared_ptr<AudioClip>& clip);

/// One sound started on the device.
struct AudioVoice {
    uint64_t id = 0;                        // unique per start, never 0
    std::shared_ptr<const AudioClip> clip;  // kept alive while the device plays it
    float volume = 1;                       // 0..1, already multiplied by the source's volume
    bool loop = false;
    bool oneShot = false;  // fire-and-forget: stopping the source's main sound leaves it playing
    std::string source;    // path of the object whose source started it (for logs and tests)
    /// Nonzero: stands for the text of `source`. A key never comes with two different texts,
    /// so a device that saw the key before may skip reading the text; 0 says nothing.
    uint64_t sourceKey = 0;
};

/// The audio device. The headless host records; the desktop app plays through its mixer.
/// Every call comes from the game thread.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    virtual void play(const AudioVoice& voice) = 0;
    /// Stops a voice; ids that already ended or are unknown are ignored.
    virtual void stop(uint64_t voiceId) = 0;
    virtual void setVolume(uint64_t voiceId, float volume) {}
    /// App paused or resumed: hold every voice where it is.
    virtual void setPaused(bool paused) {}
};

/// What the headless device heard, in order.
struct AudioEvent {
    enum class Kind { Play, OneShot, Stop };
    Kind kind;
    uint64_t voice;
    std::string clip;    // clip name ("" for a stop of an unknown clip)
    std::string source;  // object path
    float volume = 0;
    bool loop = false;
};

/// The headless device: plays nothing, keeps the latest events (oldest dropped past capacity).
class RecordingAudioOutput : public AudioOutput {
public:
    explicit RecordingAudioOutput(size_t capacity = 4096) : capacity_(capacity) {}
    void play(const AudioVoice& voice) override;
    void stop(uint64_t voiceId) override;
    void setPaused(bool paused) override { paused_ = paused; }

    /// The list is brought up to date by each call.
    const std::deque<AudioEvent>& events() const;
    void clear();
    /// Plays and one-shots of a clip name so far.
    int playCount(const std::string& clipName) const;
    bool paused() const { return paused_; }

    /// The recorder installed on an engine, or nullptr when another device is in use.
    static RecordingAudioOutput* of(Engine& engine);

private:
    // A busy game starts a sound on every move and the list is read rarely: each event is kept
    // as numbers into one table of the clip names and sources seen, and the events are made
    // from them when asked for.
    struct Entry {
        AudioEvent::Kind kind;
        bool loop;
        float volume;
        uint32_t clip, source;
        uint64_t voice;
    };
    uint32_t nameId(const std::string& name, uint32_t& hint);
    uint32_t clipId(const std::string& name);
    void push(const Entry& e);
    void dropOlderHalf();
    void pruneNames();
    std::vector<Entry> entries_;  // entries [dropped_, pushed_)
    uint64_t pushed_ = 0, dropped_ = 0;
    std::vector<std::string> names_;
    std::unordered_map<std::string, uint32_t> nameIndex_;
    uint32_t clipHint_ = 0, lastClipHint_ = 0, sourceHint_ = 0, noneHint_ = 0;
    uint64_t sourceKey_ = 0;  // the voice source key that sourceHint_ was found for (0: none)
    mutable std::deque<AudioEvent> events_;
    mutable uint64_t viewPushed_ = 0;
    std::deque<std::pair<uint64_t, uint32_t>> live_;  // voice -> clip name, to name stops
    static constexpr size_t kLiveVoices = 256;        // the newest voices live_ keeps
    size_t capacity_;
    bool paused_ = false;
};

/// The engine service that owns the audio device and hands out voice ids.
class AudioSystem : public FrameService {
public:
    AudioSystem();
    /// Holds or resumes every voice on the device with the app.
    void appPaused(Engine& engine, bool paused) override {
        if (output_) output_->setPaused(paused);
    }
    /// Replaces the device (the desktop app installs its mixer here). nullptr keeps silence.
    void setOutput(std::shared_ptr<AudioOutput> output);
    AudioOutput* output() const { return output_.get(); }
    /// Multiplies every voice's volume; 0 mutes new sounds.
    float masterVolume = 1;

    /// `sourceKey` as AudioVoice::sourceKey: 0, or a key that always comes with this text.
    uint64_t start(std::shared_ptr<const AudioClip> clip, float volume, bool loop, bool oneShot,
                   const std::string& source, uint64_t sourceKey = 0);
    void stop(uint64_t voice);

private:
    std::shared_ptr<AudioOutput> output_;
    uint64_t nextVoice_ = 1;
    AudioVoice voice_;  // filled for each start; its strings keep their room between starts
};

/// A sound source on an object: one main sound (play/stop) plus any number of one-shots.
/// Time runs in real seconds (sound is not slowed by the time scale); a sound that is not
/// looping stops playing once its clip's length has passed. Disabling or destroying the
/// source stops everything it started.
class AudioSource : public Component {
public:
    std::shared_ptr<AudioClip> clip;
    float volume = 1;
    bool loop = false;
    bool playOnAwake = false;  // plays `clip` each time the source is enabled
    bool mute = false;

    /// (Re)starts `clip` from its beginning. No clip: nothing happens.
    void play();
    void stop();
    /// Plays another clip over the main sound, at volume * volumeScale.
    void playOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale = 1);
    /// True while the main sound plays (one-shots do not count).
    bool isPlaying() const;
    /// Seconds into the main sound (0 when not playing).
    float time() const;

    void onEnable() override;
    void onDisable() override;

    // A copy made from a template starts silent.
    AudioSource() = default;
    AudioSource(const AudioSource& other);

    GP_COMPONENT(AudioSource, clip, volume, loop, playOnAwake, mute)

private:
    AudioSystem* system() const;
    void stopAll();
    struct Playing {
        uint64_t voice;
        double startedAt;  // engine real time
        float length;
        bool loop;
    };
    bool alive(const Playing& p) const;
    uint64_t mainVoice_ = 0;
    double mainStarted_ = 0;
    float mainLength_ = 0;
    bool mainLoop_ = false;
    const std::string& path() const;
    void refreshPath(uint64_t structure, uint64_t hierarchy) const;
    void pruneOneShots(double now);
    std::vector<Playing> oneShots_;
    // The object's path, kept until the scene's structure or hierarchy changes.
    mutable std::string pathCache_;
    mutable uint64_t pathStructure_ = 0, pathHierarchy_ = 0;
    // A key of its own for each text pathCache_ was given, for AudioVoice::sourceKey.
    mutable uint64_t pathKey_ = 0;
    size_t oneShotsPrune_ = 16;  // prune ended one-shots once the list reaches this length
};

}  // namespace gp
