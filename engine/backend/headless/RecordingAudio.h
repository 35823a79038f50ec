#pragma once
// The headless audio backend: plays nothing. Effects that exist count as started and stay
// "playing" until stopped, so the engine's record shows exactly what the game asked for.
#include "engine/io/AudioEngine.h"

namespace engine {

class RecordingAudio : public AudioEngine {
protected:
    bool startEffect(int id, const std::string& fullPath, std::string* error) override;
    void haltEffect(int) override {}
    void applyMusicVolume(float) override {}
};

}  // namespace engine
