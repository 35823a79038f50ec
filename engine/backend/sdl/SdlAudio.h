#pragma once
// The window backend's audio: effects through SDL2_mixer, decoded once per file and kept.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/io/AudioEngine.h"

struct Mix_Chunk;

namespace engine {

class SdlAudio : public AudioEngine {
public:
    // Enough that a burst of effects all sound; when every channel is busy the oldest
    // effect gives way.
    static constexpr int kChannels = 32;

    // Opens the audio device; null (logged) when there is none, and the caller keeps the
    // silent backend.
    static std::unique_ptr<SdlAudio> create();
    ~SdlAudio() override;

protected:
    bool startEffect(int id, const std::string& fullPath, std::string* error) override;
    void haltEffect(int id) override;
    void applyMusicVolume(float volume) override;
    bool isStillPlaying(int id) override;
    void holdOutput(bool hold) override;

private:
    SdlAudio() = default;
    std::map<std::string, Mix_Chunk*> chunks_;  // null: the file did not decode
    std::map<int, int> channelOf_;              // effect id -> channel
    std::vector<int> idOnChannel_ = std::vector<int>(kChannels, 0);
};

}  // namespace engine
