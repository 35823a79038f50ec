#include "game/framework/BrixSoundManager.h"

#include "game/framework/BrixLocalManager.h"

namespace game {

// Playback goes through the engine's audio service once it is part of the engine.
void BrixSoundManager::onPlayEffect(const std::string& name) {
    if (!soundFlag_) return;
    (void)name;
}

void BrixSoundManager::onStopAllEffect() {}

void BrixSoundManager::onStopSound() {
    soundFlag_ = false;
    onStopAllEffect();
    BrixLocalManager::getInstance()->onWriteLocal();
}

void BrixSoundManager::onPlaySound() {
    soundFlag_ = true;
    BrixLocalManager::getInstance()->onWriteLocal();
}

void BrixSoundManager::onPlayBgSoundAD() {}

}  // namespace game
