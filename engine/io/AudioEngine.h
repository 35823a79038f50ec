#pragma once
// Sound effects. The game plays effects by file name (found through the search paths), stops
// them all, and sets the background-music volume. The window backend installs the platform
// mixer at start-up; until then, and headless, this plays nothing: effects that exist count as
// started and stay "playing" until stopped. Either can keep a record of the effects started
// and stopped, stamped with game time, for tests to read: only while asked to (setRecordKept),
// and then only the newest kMaxRecord events, so a long day of play holds nothing that grows.
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace engine {

struct SoundEvent {
    enum class Kind { Started, Stopped };
    Kind kind;
    std::string name;  // as the game named it ("click_btn.mp3")
    int id;
    double time;  // game seconds
};

class AudioEngine {
public:
    static constexpr int kNoEffect = -1;
    static constexpr size_t kMaxRecord = 4096;

    // The backend set at start-up; a silent one until then.
    static AudioEngine* getInstance();
    // Takes ownership; null goes back to the silent one.
    static void setInstance(std::unique_ptr<AudioEngine> engine);

    virtual ~AudioEngine() = default;

    // Plays the file once (no loop, pitch 1, pan 0, gain 1). A missing or undecodable file
    // plays nothing and is logged once per name; the result is then kNoEffect.
    int playEffect(const std::string& name);
    void stopEffect(int id);
    void stopAllEffects();
    // The application is away (an activity paused): what sounds holds where it is and no new
    // effect starts until resume(), which lets the held ones go on. Each is idempotent.
    void pause();
    void resume();
    bool isPaused() const { return paused_; }
    // 0 ... 1.
    void setBackgroundMusicVolume(float volume);
    float getBackgroundMusicVolume() const { return musicVolume_; }

    // Whether every backend keeps its record from now on (off by default); turning it off
    // drops nothing already kept.
    static void setRecordKept(bool kept);
    static bool isRecordKept();
    const std::deque<SoundEvent>& getRecord() const { return record_; }
    void clearRecord() { record_.clear(); }
    // Ids started and neither stopped nor known to have finished, with their names.
    const std::map<int, std::string>& getPlaying();

protected:
    // What a backend does; silent here. Starts the sound at fullPath; false (with a reason)
    // when it cannot be played.
    virtual bool startEffect(int /*id*/, const std::string& /*fullPath*/, std::string* /*error*/) { return true; }
    virtual void haltEffect(int /*id*/) {}
    virtual void applyMusicVolume(float /*volume*/) {}
    // Whether an effect the backend started is still sounding (a silent backend cannot tell).
    virtual bool isStillPlaying(int id) { (void)id; return true; }
    // Holds (true) or lets go on (false) everything the backend plays.
    virtual void holdOutput(bool hold) { (void)hold; }

private:
    void logOnce(const std::string& name, const std::string& message);
    void addToRecord(SoundEvent event);

    int nextId_ = 1;
    float musicVolume_ = 1.0f;
    bool paused_ = false;
    std::map<int, std::string> playing_;
    std::set<std::string> reported_;
    std::deque<SoundEvent> record_;
};

}  // namespace engine
