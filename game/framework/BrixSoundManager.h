#pragma once
// The one place the game plays sound through: one-shot effects under the sound switch, and
// the switch itself (saved as "sound_flag").
#include <string>

#include "game/framework/BrixSingleton.h"

namespace game {

class BrixSoundManager : public BrixManagerSingleton<BrixSoundManager> {
public:
    virtual bool getSoundFlag() const { return soundFlag_; }
    virtual void setSoundFlag(bool flag) { soundFlag_ = flag; }

    // Plays the effect file once while sound is on.
    void onPlayEffect(const std::string& name);
    void onStopAllEffect();
    // Sound off: flag cleared, effects stopped, music volume 0, saved state written.
    void onStopSound();
    // Sound on: flag set, music volume 1, saved state written.
    void onPlaySound();
    // After a full-screen advertisement: music back to full volume while sound is on.
    void onPlayBgSoundAD();

    virtual ~BrixSoundManager() = default;

private:
    friend class BrixManagerSingleton<BrixSoundManager>;
    BrixSoundManager() = default;

    bool soundFlag_ = true;
};

}  // namespace game
