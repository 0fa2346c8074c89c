// Sound clips built in code, the sound source component and the recording device.
#include "platform/media/sound.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/core/log.h"
#include "platform/core/short_text.h"

namespace gp {

namespace {

constexpr int kRate = 22050;

size_t sampleCount(float seconds) {
    if (!(seconds > 0)) return 0;
    // A minute is far more than any effect needs; it also bounds a bad argument.
    return static_cast<size_t>(std::min(seconds, 60.f) * kRate);
}

float clampVolume(float v) {
    return std::isfinite(v) ? std::clamp(v, 0.f, 1.f) : 0.f;
}

// Short linear fades so a clip never starts or stops on a click.
void fadeEnds(std::vector<float>& s) {
    size_t fade = std::min<size_t>(s.size() / 4, kRate / 200);
    for (size_t i = 0; i < fade; ++i) {
        float g = static_cast<float>(i) / fade;
        s[i] *= g;
        s[s.size() - 1 - i] *= g;
    }
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::tone(float freqHz, float seconds, float volume,
                                           std::string name) {
    auto c = std::make_shared<AudioClip>();
    c->name = name.empty() ? "tone" : std::move(name);
    c->sampleRate = kRate;
    c->samples.resize(sampleCount(seconds));
    float v = clampVolume(volume);
    double step = 2 * std::numbers::pi * (std::isfinite(freqHz) ? freqHz : 0) / kRate;
    for (size_t i = 0; i < c->samples.size(); ++i)
        c->samples[i] = v * static_cast<float>(std::sin(step * static_cast<double>(i)));
    fadeEnds(c->samples);
    return c;
}

std::shared_ptr<AudioClip> AudioClip::noiseBurst(float seconds, float volume, uint32_t seed,
                                                 std::string name) {
    auto c = std::make_shared<AudioClip>();
    c->name = name.empty() ? "noise" : std::move(name);
    c->sampleRate = kRate;
    c->samples.resize(sampleCount(seconds));
    float v = clampVolume(volume);
    uint32_t x = seed ? seed : 1;  // xorshift: its own generator, so sounds never move game draws
    size_t n = c->samples.size();
    for (size_t i = 0; i < n; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        float white = static_cast<float>(x) / 4294967295.f * 2.f - 1.f;
        float env = std::pow(1.f - static_cast<float>(i) / n, 3.f);
        c->samples[i] = v * white * env;
    }
    fadeEnds(c->samples);
    return c;
}

std::shared_ptr<AudioClip> AudioClip::chirp(float fromHz, float toHz, float seconds, float volume,
                                            std::string name) {
    auto c = std::make_shared<AudioClip>();
    c->name = name.empty() ? "chirp" : std::move(name);
    c->sampleRate = kRate;
    c->samples.resize(sampleCount(seconds));
    float v = clampVolume(volume);
    if (!std::isfinite(fromHz)) fromHz = 0;
    if (!std::isfinite(toHz)) toHz = 0;
    size_t n = c->samples.size();
    double phase = 0;
    for (size_t i = 0; i < n; ++i) {
        double u = static_cast<double>(i) / n;
        double f = fromHz + (toHz - fromHz) * u;
        phase += 2 * std::numbers::pi * f / kRate;
        float env = static_cast<float>(1.0 - u);
        c->samples[i] = v * env * static_cast<float>(std::sin(phase));
    }
    fadeEnds(c->samples);
    return c;
}

std::shared_ptr<AudioClip> AudioClip::fromSamples(std::vector<float> samples, int sampleRate,
                                                  std::string name) {
    auto c = std::make_shared<AudioClip>();
    c->name = std::move(name);
    c->sampleRate = sampleRate > 0 ? sampleRate : kRate;
    for (float& s : samples) s = std::isfinite(s) ? std::clamp(s, -1.f, 1.f) : 0.f;
    c->samples = std::move(samples);
    return c;
}

std::string toJson(const std::shared_ptr<AudioClip>& clip) {
    return clip ? jsonQuote(clip->name) : "null";
}

// ---- Recording device ----

namespace {
// The clip name of a voice without a clip, and the source of a stop.
const std::string& noName() {
    static const std::string none;
    return none;
}
}  // namespace

uint32_t RecordingAudioOutput::nameId(const std::string& name, uint32_t& hint) {
    if (hint < names_.size() && sameShortText(names_[hint], name)) return hint;
    // A game plays a handful of clips from a handful of sources: look among the first few
    // names before hashing.
    for (uint32_t i = 0; i < names_.size() && i < 8; ++i)
        if (sameShortText(names_[i], name)) return hint = i;
    auto [at, added] = nameIndex_.try_emplace(name, static_cast<uint32_t>(names_.size()));
    if (added) names_.push_back(name);
    return hint = at->second;
}

void RecordingAudioOutput::pruneNames() {
    // Many different names: keep only those the kept events and the live voices still use.
    std::vector<uint32_t> remap(names_.size(), UINT32_MAX);
    std::vector<std::string> kept;
    auto keep = [&](uint32_t& id) {
        if (remap[id] == UINT32_MAX) {
            remap[id] = static_cast<uint32_t>(kept.size());
            kept.push_back(std::move(names_[id]));
        }
        id = remap[id];
    };
    for (auto& e : entries_) {
        keep(e.clip);
        keep(e.source);
    }
    for (auto& [voice, clip] : live_) keep(clip);
    names_ = std::move(kept);
    nameIndex_.clear();
    for (uint32_t i = 0; i < names_.size(); ++i) nameIndex_.emplace(names_[i], i);
    clipHint_ = lastClipHint_ = sourceHint_ = noneHint_ = 0;
    sourceKey_ = 0;
}

inline void RecordingAudioOutput::push(const Entry& e) {
    if (capacity_ && entries_.size() >= 2 * capacity_) [[unlikely]]
        dropOlderHalf();
    entries_.push_back(e);
    ++pushed_;
}

void RecordingAudioOutput::dropOlderHalf() {
    // Twice the events shown are held, the older half dropped at once when full.
    entries_.erase(entries_.begin(), entries_.begin() + static_cast<long>(capacity_));
    dropped_ += capacity_;
}

inline uint32_t RecordingAudioOutput::clipId(const std::string& name) {
    // A game's moves take turns between a few clips: the last two seen are tried first.
    if (clipHint_ < names_.size() && sameShortText(names_[clipHint_], name)) return clipHint_;
    std::swap(clipHint_, lastClipHint_);
    if (clipHint_ < names_.size() && sameShortText(names_[clipHint_], name)) return clipHint_;
    return nameId(name, clipHint_);
}

void RecordingAudioOutput::play(const AudioVoice& voice) {
    if (capacity_ && names_.size() >= 4 * capacity_ + 1024) [[unlikely]]
        pruneNames();
    uint32_t clip = clipId(voice.clip ? voice.clip->name : noName());
    // A source that plays again under the same key has the same text: its number is known.
    uint32_t source = sourceHint_;
    if (!voice.sourceKey || voice.sourceKey != sourceKey_) [[unlikely]] {
        source = nameId(voice.source, sourceHint_);
        sourceKey_ = voice.sourceKey;
    }
    push({voice.oneShot ? AudioEvent::Kind::OneShot : AudioEvent::Kind::Play, voice.loop,
          voice.volume, clip, source, voice.id});
    live_.emplace_back(voice.id, clip);
    if (live_.size() > kLiveVoices) live_.pop_front();
}

void RecordingAudioOutput::stop(uint64_t voiceId) {
    uint32_t blank = nameId(noName(), noneHint_);
    uint32_t clip = blank;
    for (auto it = live_.begin(); it != live_.end(); ++it)
        if (it->first == voiceId) {
            clip = it->second;
            live_.erase(it);
            break;
        }
    push({AudioEvent::Kind::Stop, false, 0, clip, blank, voiceId});
}

const std::deque<AudioEvent>& RecordingAudioOutput::events() const {
    if (viewPushed_ == pushed_) return events_;
    uint64_t from = viewPushed_;
    if (capacity_ && pushed_ - from > capacity_) from = pushed_ - capacity_;
    for (uint64_t i = from; i < pushed_; ++i) {
        const Entry& e = entries_[static_cast<size_t>(i - dropped_)];
        if (capacity_ && events_.size() >= capacity_) {
            // Full: the oldest event leaves and its strings are reused for the new one.
            AudioEvent ev = std::move(events_.front());
            events_.pop_front();
            ev.kind = e.kind;
            ev.voice = e.voice;
            ev.clip.assign(names_[e.clip]);
            ev.source.assign(names_[e.source]);
            ev.volume = e.volume;
            ev.loop = e.loop;
            events_.push_back(std::move(ev));
        } else {
            events_.push_back(
                {e.kind, e.voice, names_[e.clip], names_[e.source], e.volume, e.loop});
        }
    }
    viewPushed_ = pushed_;
    return events_;
}

void RecordingAudioOutput::clear() {
    entries_.clear();
    dropped_ = pushed_;
    viewPushed_ = pushed_;
    events_.clear();
}

int RecordingAudioOutput::playCount(const std::string& clipName) const {
    int n = 0;
    for (auto& e : events())
        if (e.kind != AudioEvent::Kind::Stop && e.clip == clipName) ++n;
    return n;
}

RecordingAudioOutput* RecordingAudioOutput::of(Engine& engine) {
    auto* sys = engine.service<AudioSystem>();
    return sys ? dynamic_cast<RecordingAudioOutput*>(sys->output()) : nullptr;
}

// ---- Audio system ----

AudioSystem::AudioSystem() : output_(std::make_shared<RecordingAudioOutput>()) {}

void AudioSystem::setOutput(std::shared_ptr<AudioOutput> output) {
    output_ = std::move(output);
}

uint64_t AudioSystem::start(std::shared_ptr<const AudioClip> clip, float volume, bool loop,
                            bool oneShot, const std::string& source, uint64_t sourceKey) {
    uint64_t id = nextVoice_++;
    if (output_) {
        AudioVoice& v = voice_;
        v.id = id;
        v.clip = std::move(clip);
        v.volume = clampVolume(volume * masterVolume);
        v.loop = loop;
        v.oneShot = oneShot;
        // The same key as the last start: the voice holds that text already.
        if (!sourceKey || sourceKey != v.sourceKey) v.source.assign(source);
        v.sourceKey = sourceKey;
        output_->play(v);
        v.clip.reset();  // the device holds the clip as long as it needs it
    }
    return id;
}

void AudioSystem::stop(uint64_t voice) {
    if (output_ && voice) output_->stop(voice);
}

// ---- Sound source ----

namespace {
// One-shots a source keeps track of (to stop them with the source) before the oldest are let go,
// and the list length at which ended ones are first pruned.
constexpr size_t kOneShotsKept = 256;
constexpr size_t kOneShotsPrune = 16;
}  // namespace

AudioSource::AudioSource(const AudioSource& other)
    : Component(other),
      clip(other.clip),
      volume(other.volume),
      loop(other.loop),
      playOnAwake(other.playOnAwake),
      mute(other.mute) {}

const std::string& AudioSource::path() const {
    uint64_t structure = engine().structureVersion();
    uint64_t hierarchy = GameObject::hierarchyVersion();
    if (pathCache_.empty() || structure != pathStructure_ || hierarchy != pathHierarchy_)
        [[unlikely]]
        refreshPath(structure, hierarchy);
    return pathCache_;
}

void AudioSource::refreshPath(uint64_t structure, uint64_t hierarchy) const {
    pathCache_ = gameObject()->path();
    pathStructure_ = structure;
    pathHierarchy_ = hierarchy;
    pathKey_ = uniqueStamp();
}

AudioSystem* AudioSource::system() const {
    if (!gameObject()) return nullptr;
    return engine().service<AudioSystem>();
}

bool AudioSource::alive(const Playing& p) const {
    if (p.loop) return true;
    return engine().realtime() - p.startedAt < p.length;
}

void AudioSource::play() {
    auto* sys = system();
    if (!sys) return;
    if (mainVoice_) {
        sys->stop(mainVoice_);
        mainVoice_ = 0;
    }
    if (!clip || clip->samples.empty()) return;
    float v = mute ? 0.f : clampVolume(volume);
    const std::string& from = path();
    mainVoice_ = sys->start(clip, v, loop, false, from, pathKey_);
    mainStarted_ = engine().realtime();
    mainLength_ = clip->length();
    mainLoop_ = loop;
}

void AudioSource::stop() {
    if (!mainVoice_) return;
    if (auto* sys = system()) {
        // A sound that already ran out needs no stop on the device.
        Playing p{mainVoice_, mainStarted_, mainLength_, mainLoop_};
        if (alive(p)) sys->stop(mainVoice_);
    }
    mainVoice_ = 0;
}

void AudioSource::playOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
    auto* sys = system();
    if (!sys || !oneShot || oneShot->samples.empty()) return;
    float v = mute ? 0.f : clampVolume(volume * clampVolume(volumeScale));
    const std::string& from = path();
    uint64_t id = sys->start(oneShot, v, false, true, from, pathKey_);
    double now = engine().realtime();
    if (oneShots_.size() >= oneShotsPrune_) [[unlikely]]
        pruneOneShots(now);
    oneShots_.push_back({id, now, oneShot->length(), false});
}

void AudioSource::pruneOneShots(double now) {
    // Ended one-shots are dropped now and then rather than on every call: a source that fires
    // many sounds in one frame would otherwise scan its whole list for each. Past kOneShotsKept
    // still playing, the oldest are no longer tracked (no device plays that many at once).
    std::erase_if(oneShots_, [now](const Playing& p) {
        return !p.loop && !(now - p.startedAt < p.length);  // as !alive(p), at this moment
    });
    if (oneShots_.size() >= kOneShotsKept)
        oneShots_.erase(oneShots_.begin(), oneShots_.end() - static_cast<long>(kOneShotsKept / 2));
    oneShotsPrune_ = std::clamp(2 * oneShots_.size(), kOneShotsPrune, kOneShotsKept);
}

bool AudioSource::isPlaying() const {
    if (!mainVoice_ || !gameObject()) return false;
    return alive({mainVoice_, mainStarted_, mainLength_, mainLoop_});
}

float AudioSource::time() const {
    if (!isPlaying()) return 0;
    double t = engine().realtime() - mainStarted_;
    if (mainLoop_ && mainLength_ > 0) t = std::fmod(t, static_cast<double>(mainLength_));
    return static_cast<float>(t);
}

void AudioSource::stopAll() {
    stop();
    if (auto* sys = system())
        for (auto& p : oneShots_)
            if (alive(p)) sys->stop(p.voice);
    oneShots_.clear();
}

void AudioSource::onEnable() {
    if (playOnAwake) play();
}

void AudioSource::onDisable() {
    stopAll();
}

}  // namespace gp
