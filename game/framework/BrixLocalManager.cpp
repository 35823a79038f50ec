/*
 * Copies state between the managers that own it and the key-value store, with the same key
 * builders serving both directions so that names cannot drift apart. onReadLocal() pushes stored
 * values into the managers, and onWriteLocal() collects the managers' current values. Reading must
 * come before the first write of a run, or the managers' starting values would replace what was
 * saved.
 */
#include "game/framework/BrixLocalManager.h"

#include "engine/io/KeyValueStore.h"
#include "game/framework/BrixSoundManager.h"
#include "game/framework/CollectionManager.h"
#include "game/framework/LanguageManager.h"
#include "game/framework/MapManager.h"
#include "game/framework/SavedKeys.h"
#include "game/framework/TrophyManager.h"

namespace game {

std::string BrixLocalManager::mapOpenKey(int32_t id) { return "map" + std::to_string(id) + "_open"; }
std::string BrixLocalManager::collectionOpenKey(int32_t id) { return "collection" + std::to_string(id) + "_open"; }
std::string BrixLocalManager::trophyXKey(int32_t id) { return "trophy" + std::to_string(id) + "_x"; }
std::string BrixLocalManager::trophyYKey(int32_t id) { return "trophy" + std::to_string(id) + "_y"; }
std::string BrixLocalManager::trophyOpenKey(int32_t id) { return "trophy" + std::to_string(id) + "_open"; }

void BrixLocalManager::onReadLocal() {
    using savedkeys::readBool;
    using savedkeys::readInt;
    // A language outside the table would load no texts: it reads as "follow the device".
    LanguageManager::getInstance()->setLanguage(
        readInt(savedkeys::kLanguage, LANGUAGE_DEVICE, LANGUAGE_DEVICE, LANGUAGE_TAIYU));
    // Sets the bare flag on purpose of order: onStopSound() and onPlaySound() also write the saved
    // state, which here would store cards and trophies that have not been read yet.
    BrixSoundManager::getInstance()->setSoundFlag(readBool(savedkeys::kSoundFlag, true));
    // Every step is open from the first start, whatever was saved.
    MapManager* maps = MapManager::getInstance();
    for (const auto& m : maps->getMapList()) maps->setMapOpen(m.id, true);
    CollectionManager* cards = CollectionManager::getInstance();
    for (const auto& c : cards->getCollectList())
        cards->setCollectOpen(c.id, readBool(collectionOpenKey(c.id), false));
    TrophyManager* trophies = TrophyManager::getInstance();
    // Positions accept the full int32 range, so no stored coordinate is rejected; a trophy without
    // an entry starts at (0, 0), not opened.
    for (const auto& t : trophies->getTrophyList())
        trophies->setTrophyState(t.id, readInt(trophyXKey(t.id), 0, INT32_MIN, INT32_MAX),
                                 readInt(trophyYKey(t.id), 0, INT32_MIN, INT32_MAX),
                                 readBool(trophyOpenKey(t.id), false));
}

void BrixLocalManager::onWriteLocal() {
    auto* store = engine::KeyValueStore::getInstance();
    // LanguageManager never keeps 0 as its language, so after a launch that followed the device
    // this stores the number actually in use, and later launches read that number instead of
    // asking the host.
    store->setInt(savedkeys::kLanguage, LanguageManager::getInstance()->getLanguage());
    store->setBool(savedkeys::kSoundFlag, BrixSoundManager::getInstance()->getSoundFlag());
    for (const auto& m : MapManager::getInstance()->getMapList()) store->setBool(mapOpenKey(m.id), m.open);
    for (const auto& c : CollectionManager::getInstance()->getCollectList())
        store->setBool(collectionOpenKey(c.id), c.open);
    for (const auto& t : TrophyManager::getInstance()->getTrophyList()) {
        store->setInt(trophyXKey(t.id), t.x);
        store->setInt(trophyYKey(t.id), t.y);
        store->setBool(trophyOpenKey(t.id), t.open);
    }
}

}  // namespace game
