/*
 * Gates effects by the sound switch and mutes or restores the music by volume; switching also
 * saves the whole lasting state.
 */
#include "game/framework/BrixSoundManager.h"

#include "engine/io/AudioEngine.h"
#include "game/framework/BrixLocalManager.h"

namespace game {

void BrixSoundManager::onPlayEffect(const std::string& name) {
    if (!soundFlag_) return;
    engine::AudioEngine::getInstance()->playEffect(name);
}

void BrixSoundManager::onStopAllEffect() { engine::AudioEngine::getInstance()->stopAllEffects(); }

void BrixSoundManager::onStopSound() {
    // Cleared before the save below, which reads the flag back through getSoundFlag().
    soundFlag_ = false;
    // The flag only blocks new effects, so ones already playing are stopped here.
    onStopAllEffect();
    engine::AudioEngine::getInstance()->setBackgroundMusicVolume(0);
    BrixLocalManager::getInstance()->onWriteLocal();
}

void BrixSoundManager::onPlaySound() {
    soundFlag_ = true;
    engine::AudioEngine::getInstance()->setBackgroundMusicVolume(1);
    BrixLocalManager::getInstance()->onWriteLocal();
}

void BrixSoundManager::onPlayBgSoundAD() {
    if (soundFlag_) engine::AudioEngine::getInstance()->setBackgroundMusicVolume(1);
}

}  // namespace game
