#include "game/framework/BrixLocalManager.h"

#include "engine/io/KeyValueStore.h"
#include "game/framework/BrixSoundManager.h"
#include "game/framework/LanguageManager.h"
#include "game/framework/SavedKeys.h"

namespace game {

// The map steps, cards and trophies join here with their managers.
void BrixLocalManager::onReadLocal() {
    auto* store = engine::KeyValueStore::getInstance();
    LanguageManager::getInstance()->setLanguage(store->getInt(savedkeys::kLanguage, LANGUAGE_DEVICE));
    BrixSoundManager::getInstance()->setSoundFlag(store->getBool(savedkeys::kSoundFlag, true));
}

void BrixLocalManager::onWriteLocal() {
    auto* store = engine::KeyValueStore::getInstance();
    store->setInt(savedkeys::kLanguage, LanguageManager::getInstance()->getLanguage());
    store->setBool(savedkeys::kSoundFlag, BrixSoundManager::getInstance()->getSoundFlag());
}

}  // namespace game
