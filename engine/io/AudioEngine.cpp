/*
 * Does the bookkeeping for sound effects (ids, what is playing, the optional record) and leaves
 * the sounding to virtual hooks that a backend overrides. playEffect resolves the name, calls
 * startEffect and only then files the id in playing_, from which the stop methods and getPlaying
 * remove it. The base hooks merely report success, so the bookkeeping works the same without a
 * device.
 */
#include "engine/io/AudioEngine.h"

#include <algorithm>

#include "engine/core/GameClock.h"
#include "engine/core/Log.h"
#include "engine/core/Records.h"
#include "engine/io/FileUtils.h"

namespace engine {

namespace {
std::unique_ptr<AudioEngine>& current() {
    static std::unique_ptr<AudioEngine> engine;
    return engine;
}
// Kept outside the engine object so the setting survives a change of instance.
bool g_recordKept = false;
}  // namespace

void AudioEngine::setRecordKept(bool kept) { g_recordKept = kept; }
bool AudioEngine::isRecordKept() { return g_recordKept; }

void AudioEngine::addToRecord(SoundEvent event) {
    if (!g_recordKept) return;
    record_.push_back(std::move(event));
    while (record_.size() > kMaxRecord) record_.pop_front();
}

AudioEngine* AudioEngine::getInstance() {
    auto& engine = current();
    // Also runs after setInstance(nullptr), so callers get a fresh silent engine, not null.
    if (!engine) engine = std::make_unique<AudioEngine>();
    return engine.get();
}

// The previous engine is destroyed along with its record and playing ids, so pointers taken from
// getInstance earlier must not be used afterwards.
void AudioEngine::setInstance(std::unique_ptr<AudioEngine> engine) { current() = std::move(engine); }

void AudioEngine::logOnce(const std::string& name, const std::string& message) {
    // Only the name is remembered, so a second, different failure of the same sound is not logged.
    if (reported_.insert(name).second) ENGINE_LOG_ERROR("sound '%s': %s", name.c_str(), message.c_str());
}

void AudioEngine::pause() {
    if (paused_) return;
    paused_ = true;
    holdOutput(true);
}

void AudioEngine::resume() {
    if (!paused_) return;
    paused_ = false;
    holdOutput(false);
}

int AudioEngine::playEffect(const std::string& name) {
    // Nothing starts while the application is away: it would sound behind another app.
    if (paused_) return kNoEffect;
    std::string path = FileUtils::getInstance()->fullPathForFilename(name);
    if (path.empty()) {
        logOnce(name, "not found");
        return kNoEffect;
    }
    // An id is spent even if the start fails: when 1 fails, the next attempt gets 2.
    int id = nextId_++;
    std::string error;
    if (!startEffect(id, path, &error)) {
        logOnce(name, error.empty() ? std::string("cannot be played") : error);
        return kNoEffect;
    }
    playing_[id] = name;
    addToRecord({SoundEvent::Kind::Started, name, id, GameClock::getInstance()->now()});
    records::soundPlayed(name);
    return id;
}

void AudioEngine::stopEffect(int id) {
    auto it = playing_.find(id);
    if (it == playing_.end()) return;
    // The entry is erased last because the record still needs its name.
    haltEffect(id);
    addToRecord({SoundEvent::Kind::Stopped, it->second, id, GameClock::getInstance()->now()});
    playing_.erase(it);
}

void AudioEngine::stopAllEffects() {
    double now = GameClock::getInstance()->now();
    // getPlaying first drops effects that have finished by themselves, so they are not recorded as
    // stopped.
    for (const auto& [id, name] : getPlaying()) {
        haltEffect(id);
        addToRecord({SoundEvent::Kind::Stopped, name, id, now});
    }
    playing_.clear();
}

void AudioEngine::setBackgroundMusicVolume(float volume) {
    musicVolume_ = std::clamp(volume, 0.0f, 1.0f);
    applyMusicVolume(musicVolume_);
}

const std::map<int, std::string>& AudioEngine::getPlaying() {
    // erase returns the following entry, which keeps the loop valid while it removes. The result
    // is the live map, so later plays and stops show through it.
    for (auto it = playing_.begin(); it != playing_.end();)
        it = isStillPlaying(it->first) ? std::next(it) : playing_.erase(it);
    return playing_;
}

}  // namespace engine
